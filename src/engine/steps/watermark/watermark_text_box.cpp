#include "engine/steps/watermark/watermark_text_box.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/steps/surface_bitmap.h"
#include "platform/drawing_surface.h"
#include "platform/text_layout.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kLineMarker = "%eol%";
// Multi-line texts are at least this wide and their lines at least this high.
constexpr int64_t kMinLineExtent = 10;

Rgba WithAlpha(Rgb color, uint8_t alpha) { return {color.red, color.green, color.blue, alpha}; }

// `text` cut to kMaxWatermarkTextBytes without splitting a UTF-8 character.
std::string_view Capped(std::string_view text) {
  if (text.size() <= kMaxWatermarkTextBytes) return text;
  size_t end = kMaxWatermarkTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Where the lines go in the box, from their raster measurements.
struct BoxLayout {
  int64_t width = 0;
  int64_t height = 0;
  int64_t padding = 0;
  int64_t lineStep = 0;
  bool multiLine = false;
};

BoxLayout MeasureBox(const std::vector<TextLine>& lines, const TextBoxOptions& options) {
  BoxLayout box;
  box.padding = options.padding;
  box.multiLine = lines.size() > 1;
  int64_t textWidth = 0;
  int64_t textHeight = 0;
  if (box.multiLine) {
    int64_t lineHeight = 0;
    for (const TextLine& line : lines) {
      textWidth = std::max(textWidth, static_cast<int64_t>(line.Width()));
      lineHeight = std::max(lineHeight, static_cast<int64_t>(line.Height()));
    }
    textWidth = std::max(textWidth, kMinLineExtent);
    lineHeight = std::max(lineHeight, kMinLineExtent);
    box.lineStep = lineHeight + options.leading;
    textHeight = lineHeight + static_cast<int64_t>(lines.size() - 1) * box.lineStep;
  } else {
    textWidth = static_cast<int64_t>(lines.front().Width());
    textHeight = static_cast<int64_t>(lines.front().Height());
  }
  box.width = textWidth + 2 * box.padding;
  box.height = textHeight + 2 * box.padding;
  return box;
}

// The x of a line of a multi-line text; halves of the centred gap round away from 0.
int64_t LineX(const BoxLayout& box, int64_t lineWidth, TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Left: return box.padding;
    case TextAlignment::Center: return std::llround(static_cast<double>(box.width - lineWidth) / 2);
    case TextAlignment::Right: return box.width - lineWidth - box.padding;
  }
  return box.padding;
}

// Calls draw(index, x, y) for each line that reaches into the drawn part of the box,
// `lineWidth(index)` giving the width that places it. Skipping the others also keeps
// the coordinates handed to the drawing layer small.
template <typename LineWidth, typename Draw>
void ForEachVisibleLine(const BoxLayout& box, size_t count, TextAlignment alignment,
                        int visibleWidth, int visibleHeight, double lineHeight,
                        LineWidth lineWidth, Draw draw) {
  for (size_t i = 0; i < count; ++i) {
    const int64_t y = box.padding + static_cast<int64_t>(i) * box.lineStep;
    if (y >= visibleHeight || y + lineHeight <= 0) continue;
    const int64_t width = lineWidth(i);
    const int64_t x = box.multiLine ? LineX(box, width, alignment) : box.padding;
    if (x >= visibleWidth || x + width <= 0) continue;
    draw(i, static_cast<double>(x), static_cast<double>(y));
  }
}

}  // namespace

std::vector<std::string> SplitWatermarkLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t found = FindIgnoringCase(text, kLineMarker); found != std::string_view::npos;
       found = FindIgnoringCase(text, kLineMarker, start)) {
    lines.emplace_back(text.substr(start, found - start));
    start = found + kLineMarker.size();
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

ImageHandle BuildWatermarkTextBox(const WatermarkFont& font, std::string_view text,
                                  const TextBoxOptions& options, int64_t maxWidth,
                                  int64_t maxHeight) {
  // Files render on several threads, each laying out its text with a font map of its
  // own (Pango's default font map is one per thread) and drawing on a surface of its
  // own, so text boxes are drawn on every render thread at once.
  const FontFace& face = font.Face();
  const std::vector<std::string> texts = SplitWatermarkLines(Capped(text));
  std::vector<TextLine> rasterLines;
  rasterLines.reserve(texts.size());
  for (const std::string& lineText : texts) {
    std::optional<TextLine> line = TextLine::Create(face, lineText, TextRendering::Raster);
    if (!line) return {};
    rasterLines.push_back(std::move(*line));
  }
  const BoxLayout box = MeasureBox(rasterLines, options);
  if (box.width <= 0 || box.height <= 0) return {};
  const int64_t visibleWidth = std::min({box.width, maxWidth, int64_t{DrawingSurface::kMaxSide}});
  const int64_t visibleHeight =
      std::min({box.height, maxHeight, int64_t{DrawingSurface::kMaxSide}});
  if (visibleWidth <= 0 || visibleHeight <= 0) return {};
  const auto width = static_cast<int>(visibleWidth);
  const auto height = static_cast<int>(visibleHeight);

  const TextAlignment alignment = options.alignment;
  double tallestLine = 0;
  for (const TextLine& line : rasterLines) tallestLine = std::max(tallestLine, line.Height());

  auto result = DrawingSurface::Create(width, height);
  if (!result) return {};
  if (!options.antialiasing) {
    // Raster text writes its colour and alpha straight over the background.
    result->Fill(WithAlpha(options.backColor, options.backOpacity));
    const Rgba color = WithAlpha(options.fontColor, options.textOpacity);
    ForEachVisibleLine(
        box, rasterLines.size(), alignment, width, height, tallestLine,
        [&](size_t i) { return static_cast<int64_t>(rasterLines[i].Width()); },
        [&](size_t i, double x, double y) {
          result->DrawText(rasterLines[i], x, y, color, Compositing::Replace);
        });
    return BitmapFromSurface(*result);
  }

  // Anti-aliased text: background and text are drawn opaque on layers of their own and
  // then laid on the box, each with its opacity.
  auto background = DrawingSurface::Create(width, height);
  auto textLayer = DrawingSurface::Create(width, height);
  if (!background || !textLayer) return {};
  background->Fill(WithAlpha(options.backColor, 255));
  const Rgba color = WithAlpha(options.fontColor, 255);
  std::vector<std::optional<TextLine>> vectorLines(texts.size());
  const auto vectorLine = [&](size_t i) -> std::optional<TextLine>& {
    if (!vectorLines[i]) vectorLines[i] = TextLine::Create(face, texts[i], TextRendering::Vector);
    return vectorLines[i];
  };
  ForEachVisibleLine(
      box, texts.size(), alignment, width, height, tallestLine,
      [&](size_t i) {
        return vectorLine(i) ? static_cast<int64_t>(std::llround(vectorLine(i)->Width())) : 0;
      },
      [&](size_t i, double x, double y) {
        if (vectorLine(i)) textLayer->DrawText(*vectorLine(i), x, y, color, Compositing::Blend);
      });
  result->DrawSurface(*background, 0, 0, options.backOpacity);
  result->DrawSurface(*textLayer, 0, 0, options.textOpacity);
  return BitmapFromSurface(*result);
}

}  // namespace tolvane

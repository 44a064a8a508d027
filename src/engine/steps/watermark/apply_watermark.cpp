#include "engine/steps/watermark/apply_watermark.h"

#include <algorithm>
#include <cstdint>

#include "engine/steps/name_tokens.h"
#include "platform/drawing_surface.h"
#include "settings/setting_table.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

struct Area {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// The whole image, or with the "FRAME" boundary and a frame drawn, the part inside it.
Area AreaOf(const WatermarkStep::Options& watermark, int width, int height) {
  if (watermark.frame.kind == FrameKind::Solid && watermark.boundary == Boundary::Frame) {
    const FrameBands bands = FrameBandWidths(watermark.frame, width, height);
    return {bands.left, bands.top, int64_t{width} - bands.left - bands.right,
            int64_t{height} - bands.top - bands.bottom};
  }
  return {0, 0, width, height};
}

bool Rotates(int32_t angle) { return angle > 0 && angle < 360; }

// Largest side of a text box drawn for a rotation that is not a quarter turn: such a
// rotation makes the canvas hold the box's diagonal in both directions.
constexpr int64_t kMaxObliqueSide = 2048;

// The stamp, rotated. Unrotated, only the part that survives the crop to the area is
// made; a box to be rotated is drawn whole, up to a size that can be drawn and turned.
// The run's picture was rotated when it was loaded.
ImageHandle BuildStamp(const WatermarkStep::Options& watermark, const StepContext& context,
                       const Area& area) {
  const int64_t fitWidth = area.width - watermark.xOffset;
  const int64_t fitHeight = area.height - watermark.yOffset;
  if (watermark.kind == WatermarkKind::Text && watermark.font) {
    const std::string text = WatermarkText(watermark, context);
    if (!Rotates(watermark.rotation))
      return BuildWatermarkTextBox(*watermark.font, text, watermark.box, fitWidth, fitHeight);
    const int64_t side =
        watermark.rotation % 90 == 0 ? int64_t{DrawingSurface::kMaxSide} : kMaxObliqueSide;
    return RotateWatermark(BuildWatermarkTextBox(*watermark.font, text, watermark.box, side, side),
                           watermark.rotation);
  }
  if (watermark.kind == WatermarkKind::Picture && watermark.picture) {
    return watermark.picture->Copy(fitWidth, fitHeight);
  }
  return {};
}

// The top-left corner of a width × height stamp in the area, before the area's origin
// is added. Offsets count from the chosen edges and do not apply along a centred axis.
void Position(const WatermarkStep::Options& watermark, const Area& area, int64_t width,
              int64_t height, int64_t& x, int64_t& y) {
  const int position = static_cast<int>(watermark.position);
  switch (position % 3) {
    case 0: x = watermark.xOffset; break;
    case 1: x = (area.width - width) / 2; break;
    default: x = area.width - width - watermark.xOffset; break;
  }
  switch (position / 3) {
    case 0: y = watermark.yOffset; break;
    case 1: y = (area.height - height) / 2; break;
    default: y = area.height - height - watermark.yOffset; break;
  }
}

// Lays the stamp with its top-left corner at (x, y) over the 24-bit image; the parts
// of the stamp outside the image are cut off. Only the region under the stamp is
// composited and written back, so that a large image is not copied whole. The image is
// left as it was when nothing of the stamp lands on it or a library call fails.
ImageHandle Composite(ImageHandle image, ImageHandle stamp, int64_t x, int64_t y, int width,
                      int height) {
  const int64_t stampWidth = stamp.width();
  const int64_t stampHeight = stamp.height();
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(x + stampWidth, width);
  const int64_t bottom = std::min<int64_t>(y + stampHeight, height);
  if (right <= left || bottom <= top) return image;
  // From here on every bound lies within the image.
  if (left != x || top != y || right - left != stampWidth || bottom - top != stampHeight) {
    FIBITMAP* part = FreeImage_Copy(stamp.get(), static_cast<int>(left - x),
                                    static_cast<int>(top - y), static_cast<int>(right - x),
                                    static_cast<int>(bottom - y));
    stamp = Replaced(std::move(stamp), part);
    if (!stamp) return image;
  }

  const ImageHandle under(FreeImage_Copy(image.get(), static_cast<int>(left),
                                         static_cast<int>(top), static_cast<int>(right),
                                         static_cast<int>(bottom)));
  if (!under) return image;
  const ImageHandle stamped(FreeImage_Composite(stamp.get(), FALSE, nullptr, under.get()));
  if (!stamped) return image;
  // An alpha above 255 makes the paste a plain copy of the composited pixels.
  constexpr int kCopyPixels = 256;
  FreeImage_Paste(image.get(), stamped.get(), static_cast<int>(left), static_cast<int>(top),
                  kCopyPixels);
  return image;
}

const SettingDef& Row(std::string_view key) { return SettingRow("Watermark", key); }

// The placement lines of either kind, whose settings are "<kind> Boundary" and so on.
void EchoPlacement(const PlanEcho& echo, const WatermarkStep::Options& watermark,
                   const std::string& kind) {
  echo.KeywordLine("Watermark boundary: ", "Watermark", kind + " Boundary");
  echo.KeywordLine("Watermark position: ", "Watermark", kind + " Position");
  echo.Line("Watermark offset (x/y): ",
            std::to_string(watermark.xOffset) + "/" + std::to_string(watermark.yOffset));
  echo.Number("Watermark rotation: ", watermark.rotation);
  echo.KeywordLine("Watermark size/mode: ", "Watermark", kind + " Size");
}

uint8_t Opacity(int32_t value) { return static_cast<uint8_t>(std::clamp<int32_t>(value, 0, 255)); }

}  // namespace

WatermarkStep::Options WatermarkStep::From(const Settings& s) {
  Options watermark;
  watermark.kind = CodeAs<WatermarkKind>(Row("Do Watermark"), s.doWatermark).value_or(WatermarkKind::None);
  watermark.text = s.text;
  watermark.box = {.padding = s.textPadding,
                   .leading = s.fontLeading,
                   .alignment = CodeAs<TextAlignment>(Row("Text Alignment"), s.textAlignment)
                                    .value_or(TextAlignment::Left),
                   .antialiasing = s.textAntialiasing != 0,
                   .fontColor = ColorFromText(s.fontColor),
                   .textOpacity = Opacity(s.textOpacity),
                   .backColor = ColorFromText(s.backColor),
                   .backOpacity = Opacity(s.backOpacity)};
  const bool text = watermark.kind == WatermarkKind::Text;
  watermark.boundary = CodeAs<Boundary>(Row(text ? "Text Boundary" : "Image Boundary"),
                                        text ? s.textBoundary : s.imageBoundary)
                           .value_or(Boundary::Image);
  watermark.position = CodeAs<StampPosition>(Row(text ? "Text Position" : "Image Position"),
                                             text ? s.textPosition : s.imagePosition)
                           .value_or(StampPosition::TopLeft);
  watermark.xOffset = text ? s.textXOffset : s.imageXOffset;
  watermark.yOffset = text ? s.textYOffset : s.imageYOffset;
  watermark.rotation = text ? s.textRotation : s.watermarkImageRotation;
  watermark.frame = FrameStep::From(s);
  if (text) {
    watermark.font = LoadWatermarkFont(FontOptionsFrom(s));
  } else if (watermark.kind == WatermarkKind::Picture) {
    watermark.picturePath = s.image;
    // A picture that does not decode fails the plan, instead of every file being
    // converted without the watermark it asked for.
    watermark.picture = LoadWatermarkPicture(PictureOptionsFrom(s));
  }
  return watermark;
}

WatermarkFontOptions FontOptionsFrom(const Settings& s) {
  return {.family = s.font,
          .points = s.fontSize,
          .style = CodeAs<FontStyle>(Row("Font Style"), s.fontStyle),
          .effect = CodeAs<FontEffect>(Row("Font Effect"), s.fontEffect)};
}

WatermarkPictureOptions PictureOptionsFrom(const Settings& s) {
  return {.path = s.image,
          .opacity = Opacity(s.imageOpacity),
          .greyscale = s.imageGreyscale != 0,
          .rotation = s.watermarkImageRotation};
}

PlanProblem WatermarkStep::Plan(const Settings& s, const Options& watermark, const PlanEcho& echo) {
  echo.KeywordLine("Watermark: ", "Watermark", "Do Watermark");
  if (watermark.kind == WatermarkKind::Text) {
    echo.Line("Watermark text: ", s.text);
    echo.Line("Watermark font: ", s.font);
    echo.Number("Watermark font size: ", s.fontSize);
    echo.Number("Watermark font leading: ", s.fontLeading);
    echo.Line("Watermark font color: ", s.fontColor);
    echo.KeywordLine("Watermark font style: ", "Watermark", "Font Style");
    echo.KeywordLine("Watermark font effect: ", "Watermark", "Font Effect");
    echo.Number("Watermark text antialiasing: ", s.textAntialiasing);
    echo.KeywordLine("Watermark text alignment: ", "Watermark", "Text Alignment");
    echo.Number("Watermark text padding: ", s.textPadding);
    echo.Number("Watermark text opacity: ", s.textOpacity);
    echo.Line("Watermark background color: ", s.backColor);
    echo.Number("Watermark background opacity: ", s.backOpacity);
    EchoPlacement(echo, watermark, "Text");
    return watermark.font ? PlanProblem::None : PlanProblem::WatermarkFont;
  }
  if (watermark.kind == WatermarkKind::Picture) {
    echo.Line("Watermark image: ", s.image);
    echo.Number("Watermark greyscale: ", s.imageGreyscale);
    echo.Number("Watermark opacity: ", s.imageOpacity);
    EchoPlacement(echo, watermark, "Image");
    if (s.image.empty()) return PlanProblem::EmptyWatermarkImage;
    return watermark.picture ? PlanProblem::None : PlanProblem::WatermarkImage;
  }
  return PlanProblem::None;
}

std::string WatermarkText(const WatermarkStep::Options& watermark, const StepContext& context) {
  if (std::ranges::count(watermark.text, '%') <= 1) return watermark.text;
  return ReplaceTokens(watermark.text, context, TokenScan::Original);
}

bool UsesCounters(const WatermarkStep::Options& watermark) {
  const std::string text = AsciiLower(watermark.text);
  return watermark.kind == WatermarkKind::Text && std::ranges::count(text, '%') > 1 &&
         (text.find("%n%") != std::string::npos || text.find("%rnd%") != std::string::npos);
}

ImageHandle WatermarkStep::Apply(ImageHandle image, const Options& watermark,
                                 const StepContext& context) {
  if (watermark.kind == WatermarkKind::None || !image) return image;
  image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp == 24; });
  if (!image) return image;
  const int width = context.outputWidth;
  const int height = context.outputHeight;
  if (width <= 0 || height <= 0) return image;

  const Area area = AreaOf(watermark, width, height);
  ImageHandle stamp = BuildStamp(watermark, context, area);
  if (!stamp) return image;

  // Cut the stamp to what fits in the area past its offsets.
  int64_t stampWidth = stamp.width();
  int64_t stampHeight = stamp.height();
  const int64_t fitWidth = area.width - watermark.xOffset;
  const int64_t fitHeight = area.height - watermark.yOffset;
  if (fitWidth < stampWidth || fitHeight < stampHeight) {
    stampWidth = std::min(stampWidth, fitWidth);
    stampHeight = std::min(stampHeight, fitHeight);
    if (stampWidth <= 0 || stampHeight <= 0) return image;
    FIBITMAP* cropped = FreeImage_Copy(stamp.get(), 0, 0, static_cast<int>(stampWidth),
                                       static_cast<int>(stampHeight));
    stamp = Replaced(std::move(stamp), cropped);
    if (!stamp) return image;
  }

  int64_t x = 0;
  int64_t y = 0;
  Position(watermark, area, stampWidth, stampHeight, x, y);
  return Composite(std::move(image), std::move(stamp), x + area.x, y + area.y, width, height);
}

}  // namespace tolvane

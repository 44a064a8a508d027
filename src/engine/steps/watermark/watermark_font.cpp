/*
 * Builds a font request from the Watermark font settings, converting points to pixels, and wraps
 * the loaded face so every image of the run can share it.
 */
#include "engine/steps/watermark/watermark_font.h"

namespace tolvane {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

std::shared_ptr<const WatermarkFont> LoadWatermarkFont(const WatermarkFontOptions& options) {
  FontRequest request;
  request.family = options.family;
  // Points become pixels at 96 per inch, so 12 points × 96 / 72 = 16 pixels.
  request.pixelSize = options.points * kPixelsPerPoint;
  request.bold = options.style == FontStyle::Bold || options.style == FontStyle::BoldItalic;
  request.italic = options.style == FontStyle::Italic || options.style == FontStyle::BoldItalic;
  request.underline = options.effect == FontEffect::Underline;
  request.strikeOut = options.effect == FontEffect::StrikeOut;
  std::optional<FontFace> face = LoadFontFace(request);
  if (!face) return nullptr;
  return std::make_shared<const WatermarkFont>(std::move(*face));
}

}  // namespace tolvane

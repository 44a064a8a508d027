#include "engine/steps/watermark/watermark_font.h"

namespace tolvane {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

std::shared_ptr<const WatermarkFont> LoadWatermarkFont(const Settings& settings) {
  FontRequest request;
  request.family = settings.font;
  request.pixelSize = settings.fontSize * kPixelsPerPoint;
  request.bold = settings.fontStyle == 1 || settings.fontStyle == 3;
  request.italic = settings.fontStyle == 2 || settings.fontStyle == 3;
  request.underline = settings.fontEffect == 1;
  request.strikeOut = settings.fontEffect == 2;
  std::optional<FontFace> face = LoadFontFace(request);
  if (!face) return nullptr;
  return std::make_shared<const WatermarkFont>(std::move(*face));
}

}  // namespace tolvane

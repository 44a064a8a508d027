#include "engine/steps/watermark/apply_watermark.h"

#include <algorithm>
#include <cstdint>

#include "engine/steps/apply_frame.h"
#include "engine/run/output_naming.h"
#include "engine/steps/watermark/watermark_font.h"
#include "engine/steps/watermark/watermark_picture.h"
#include "engine/steps/watermark/watermark_text_box.h"
#include "platform/drawing_surface.h"

namespace tolvane {
namespace {

struct Area {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// The whole image, or with the "FRAME" boundary and a frame drawn, the part inside it.
Area AreaOf(const StepOptions& steps, int width, int height) {
  if (steps.frame.kind == FrameKind::Solid && steps.watermark.boundary == Boundary::Frame) {
    const FrameBands bands = FrameBandWidths(steps.frame, width, height);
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
ImageHandle BuildStamp(const FileContext& file, const Area& area) {
  const WatermarkOptions& watermark = file.plan.steps.watermark;
  const RunDescription& output = file.plan.output;
  const int64_t fitWidth = area.width - watermark.xOffset;
  const int64_t fitHeight = area.height - watermark.yOffset;
  if (watermark.kind == WatermarkKind::Text && output.watermarkFont) {
    if (!Rotates(watermark.rotation)) {
      return BuildWatermarkTextBox(*output.watermarkFont, WatermarkText(file), watermark.box,
                                   fitWidth, fitHeight);
    }
    const int64_t side =
        watermark.rotation % 90 == 0 ? int64_t{DrawingSurface::kMaxSide} : kMaxObliqueSide;
    return RotateWatermark(BuildWatermarkTextBox(*output.watermarkFont, WatermarkText(file),
                                                 watermark.box, side, side),
                           watermark.rotation);
  }
  if (watermark.kind == WatermarkKind::Picture && output.watermarkPicture) {
    return output.watermarkPicture->Copy(fitWidth, fitHeight);
  }
  return {};
}

// The top-left corner of a width × height stamp in the area, before the area's origin
// is added. Offsets count from the chosen edges and do not apply along a centred axis.
void Position(const WatermarkOptions& watermark, const Area& area, int64_t width,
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

}  // namespace

ImageHandle RotateWatermark(ImageHandle stamp, int32_t angle) {
  if (!stamp || !Rotates(angle)) return stamp;
  FIBITMAP* rotated = FreeImage_Rotate(stamp.get(), angle, nullptr);
  return Replaced(std::move(stamp), rotated);
}

ImageHandle ApplyWatermark(ImageHandle image, const FileContext& file, int width, int height) {
  const WatermarkOptions& watermark = file.plan.steps.watermark;
  if (watermark.kind == WatermarkKind::None || !image) return image;
  if (image.bpp() != 24) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  if (width <= 0 || height <= 0) return image;

  const Area area = AreaOf(file.plan.steps, width, height);
  ImageHandle stamp = BuildStamp(file, area);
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

#include "engine/apply_watermark.h"

#include <algorithm>
#include <cstdint>

#include "engine/apply_frame.h"
#include "engine/output_naming.h"
#include "engine/watermark_font.h"
#include "engine/watermark_picture.h"
#include "engine/watermark_text_box.h"
#include "platform/drawing_surface.h"

namespace tolvane {
namespace {

constexpr int8_t kTextWatermark = 1;
constexpr int8_t kPictureWatermark = 2;

// The settings of the chosen kind that place the watermark.
struct StampPlacement {
  int boundary = 0;
  int position = 0;
  int64_t xOffset = 0;
  int64_t yOffset = 0;
  int32_t rotation = 0;
};

StampPlacement PlacementOf(const Settings& settings) {
  if (settings.doWatermark == kTextWatermark) {
    return {settings.textBoundary, settings.textPosition, settings.textXOffset,
            settings.textYOffset, settings.textRotation};
  }
  return {settings.imageBoundary, settings.imagePosition, settings.imageXOffset,
          settings.imageYOffset, settings.watermarkImageRotation};
}

struct Area {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// The whole image, or with the "FRAME" boundary and a frame drawn, the part inside it.
Area AreaOf(const Settings& settings, int boundary, int width, int height) {
  if (settings.doFrame == 1 && boundary == 1) {
    const FrameBands bands = FrameBandWidths(settings, width, height);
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
ImageHandle BuildStamp(const FileContext& file, const StampPlacement& placement,
                       const Area& area) {
  const Settings& settings = file.settings;
  const int64_t fitWidth = area.width - placement.xOffset;
  const int64_t fitHeight = area.height - placement.yOffset;
  if (settings.doWatermark == kTextWatermark && file.run.watermarkFont) {
    if (!Rotates(placement.rotation)) {
      return BuildWatermarkTextBox(*file.run.watermarkFont, WatermarkText(file), settings,
                                   fitWidth, fitHeight);
    }
    const int64_t side =
        placement.rotation % 90 == 0 ? int64_t{DrawingSurface::kMaxSide} : kMaxObliqueSide;
    return RotateWatermark(
        BuildWatermarkTextBox(*file.run.watermarkFont, WatermarkText(file), settings, side, side),
        placement.rotation);
  }
  if (settings.doWatermark == kPictureWatermark && file.run.watermarkPicture) {
    return file.run.watermarkPicture->Copy(fitWidth, fitHeight);
  }
  return {};
}

// The top-left corner of a width × height stamp in the area, before the area's origin
// is added. Offsets count from the chosen edges and do not apply along a centred axis.
void Position(int position, const Area& area, int64_t width, int64_t height,
              const StampPlacement& placement, int64_t& x, int64_t& y) {
  if (position < 0 || position > 8) {
    x = y = 0;
    return;
  }
  switch (position % 3) {
    case 0: x = placement.xOffset; break;
    case 1: x = (area.width - width) / 2; break;
    default: x = area.width - width - placement.xOffset; break;
  }
  switch (position / 3) {
    case 0: y = placement.yOffset; break;
    case 1: y = (area.height - height) / 2; break;
    default: y = area.height - height - placement.yOffset; break;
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
  const Settings& settings = file.settings;
  if (settings.doWatermark == 0 || !image) return image;
  if (image.bpp() != 24) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  if (width <= 0 || height <= 0) return image;

  const StampPlacement placement = PlacementOf(settings);
  const Area area = AreaOf(settings, placement.boundary, width, height);
  ImageHandle stamp = BuildStamp(file, placement, area);
  if (!stamp) return image;

  // Cut the stamp to what fits in the area past its offsets.
  int64_t stampWidth = stamp.width();
  int64_t stampHeight = stamp.height();
  const int64_t fitWidth = area.width - placement.xOffset;
  const int64_t fitHeight = area.height - placement.yOffset;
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
  Position(placement.position, area, stampWidth, stampHeight, placement, x, y);
  return Composite(std::move(image), std::move(stamp), x + area.x, y + area.y, width, height);
}

}  // namespace tolvane

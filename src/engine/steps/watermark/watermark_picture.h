// The picture of the picture watermark, decoded once per run and shared by every image
// of the run.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/image_handle.h"
#include "settings/settings.h"

namespace tolvane {

class WatermarkPicture {
 public:
  // Pictures larger than this are refused: the file in bytes, the image in pixels (a
  // picture is copied for every image and may be rotated, which enlarges it).
  static constexpr int64_t kMaxFileBytes = int64_t{64} * 1024 * 1024;
  static constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;

  // `stamp` is 32 bits deep and already carries greyscale, opacity and rotation.
  explicit WatermarkPicture(ImageHandle stamp) : stamp_(std::move(stamp)) {}

  // A copy of the top-left part, at most maxWidth × maxHeight pixels, of the picture as
  // it is stamped; empty for a limit below 1 or when memory runs out.
  ImageHandle Copy(int64_t maxWidth, int64_t maxHeight) const;

 private:
  ImageHandle stamp_;
};

// The picture of the picture watermark as the Watermark settings name it.
struct WatermarkPictureOptions {
  std::string path;         // `Image`
  uint8_t opacity = 255;    // `Image Opacity`
  bool greyscale = false;   // `Image Greyscale`
  int32_t rotation = 0;     // the Watermark group's `Image Rotation`, in degrees
};

// Decodes the PNG, BMP (any Windows header, v5 included) or JPEG file and prepares it
// for stamping: 32 bits per pixel, every alpha (255 for pictures without alpha, and for
// 32-bit bitmaps whose alpha is 0 throughout) scaled by opacity / 255, with greyscale
// every pixel turned grey, and turned by the rotation. Nullptr when the file is
// missing, too large, of another kind or cannot be decoded.
std::shared_ptr<const WatermarkPicture> LoadWatermarkPicture(const WatermarkPictureOptions& options);

// The stamp turned by `angle` degrees when 0 < angle < 360, on a canvas grown to hold
// it with transparent corners; any other angle leaves it as it is. Empty when the
// library call fails.
ImageHandle RotateWatermark(ImageHandle stamp, int32_t angle);

}  // namespace tolvane

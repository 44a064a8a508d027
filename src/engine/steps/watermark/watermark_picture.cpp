/*
 * Reads a picture file within a byte limit and decodes PNG, BMP or JPEG, checking the header's
 * pixel count before decoding any pixels. It then converts the picture to 32 bits, applies opacity
 * and greyscale to each pixel, and rotates it once for the whole run. The result is held in a
 * WatermarkPicture, whose Copy gives each image a whole clone or a cropped top-left part of the
 * prepared stamp.
 */
#include "engine/steps/watermark/watermark_picture.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/input/bmp_reading.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

struct MemoryRelease {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryRelease>;

bool IsPictureFormat(FREE_IMAGE_FORMAT format) {
  return format == FIF_PNG || format == FIF_BMP || format == FIF_JPEG;
}

// Decodes the bytes when they hold a PNG, BMP or JPEG picture of a size worth stamping;
// the header is read first, so that a picture claiming an absurd size is never
// allocated.
ImageHandle DecodePicture(std::string& bytes) {
  ShortenBmpInfoHeader(bytes);
  MemoryPtr memory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()),
                                        static_cast<DWORD>(bytes.size())));
  if (!memory) return {};
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
  if (!IsPictureFormat(format)) return {};
  {
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    // FIF_LOAD_NOPIXELS reads only the header, so the size limit is checked before any pixel
    // buffer is allocated. The stream is rewound before each load because type detection and
    // loading move its position.
    ImageHandle header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header) return {};
    const int64_t pixels = int64_t{header.width()} * header.height();
    if (pixels <= 0 || pixels > WatermarkPicture::kMaxPixels) return {};
  }
  FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
  ImageHandle picture(FreeImage_LoadFromMemory(format, memory.get(), 0));
  if (!picture || !FreeImage_HasPixels(picture.get())) return {};
  // The decoded size is checked again against the same limit after the full load.
  const int64_t pixels = int64_t{picture.width()} * picture.height();
  if (pixels <= 0 || pixels > WatermarkPicture::kMaxPixels) return {};
  // Only BMP pictures take this step, which keeps a 32-bit bitmap whose alpha is 0 throughout from
  // stamping as invisible.
  if (format == FIF_BMP) MakeUnusedAlphaOpaque(picture.get());
  return picture;
}

ImageHandle To32Bits(ImageHandle picture) {
  // Image types other than FIT_BITMAP are first converted to a standard type. An empty handle
  // after that conversion ends the work here.
  if (FreeImage_GetImageType(picture.get()) != FIT_BITMAP) {
    FIBITMAP* standard = FreeImage_ConvertToStandardType(picture.get(), TRUE);
    picture = Replaced(std::move(picture), standard);
    if (!picture) return picture;
  }
  if (picture.bpp() == 32) return picture;
  FIBITMAP* converted = FreeImage_ConvertTo32Bits(picture.get());
  return Replaced(std::move(picture), converted);
}

// Scales each alpha by opacity / 255 and, when asked, writes each pixel as the grey
// (77 × red + 150 × green + 29 × blue) / 256.
void PrepareStamp(FIBITMAP* picture, int opacity, bool greyscale) {
  const unsigned width = FreeImage_GetWidth(picture);
  const unsigned height = FreeImage_GetHeight(picture);
  for (unsigned y = 0; y < height; ++y) {
    BYTE* pixel = FreeImage_GetScanLine(picture, y);
    for (unsigned x = 0; x < width; ++x, pixel += 4) {
      if (greyscale) {
        // The weights sum to 256, so white (255, 255, 255) gives (77 + 150 + 29) × 255 >> 8 = 255.
        const unsigned grey = (77u * pixel[FI_RGBA_RED] + 150u * pixel[FI_RGBA_GREEN] +
                               29u * pixel[FI_RGBA_BLUE]) >> 8;
        pixel[FI_RGBA_RED] = pixel[FI_RGBA_GREEN] = pixel[FI_RGBA_BLUE] =
            static_cast<BYTE>(grey);
      }
      // The result is rounded to the nearest value: alpha 200 at opacity 128 gives (25600 + 127) /
      // 255 = 100.
      pixel[FI_RGBA_ALPHA] =
          static_cast<BYTE>((pixel[FI_RGBA_ALPHA] * static_cast<unsigned>(opacity) + 127) / 255);
    }
  }
}

}  // namespace

ImageHandle WatermarkPicture::Copy(int64_t maxWidth, int64_t maxHeight) const {
  // Cropping keeps the top-left corner. A request at least as large as the stamp clones it instead
  // of copying a region.
  const int64_t width = std::min<int64_t>(stamp_.width(), maxWidth);
  const int64_t height = std::min<int64_t>(stamp_.height(), maxHeight);
  if (width <= 0 || height <= 0) return {};
  if (width == stamp_.width() && height == stamp_.height()) {
    return ImageHandle(FreeImage_Clone(stamp_.get()));
  }
  return ImageHandle(FreeImage_Copy(stamp_.get(), 0, 0, static_cast<int>(width),
                                    static_cast<int>(height)));
}

ImageHandle RotateWatermark(ImageHandle stamp, int32_t angle) {
  // Angles of 0, negative angles and angles of 360 or more return the stamp untouched.
  if (!stamp || angle <= 0 || angle >= 360) return stamp;
  FIBITMAP* rotated = FreeImage_Rotate(stamp.get(), angle, nullptr);
  return Replaced(std::move(stamp), rotated);
}

std::shared_ptr<const WatermarkPicture> LoadWatermarkPicture(const WatermarkPictureOptions& options) {
  if (options.path.empty()) return nullptr;
  const long long size = RegularFileSize(options.path);
  // The size is checked before reading so that an oversized file is never loaded, and the read
  // itself is also capped at kMaxFileBytes.
  if (size <= 0 || size > WatermarkPicture::kMaxFileBytes) return nullptr;
  std::optional<std::string> bytes =
      ReadFileBytes(options.path, static_cast<size_t>(WatermarkPicture::kMaxFileBytes));
  if (!bytes || bytes->empty()) return nullptr;

  ImageHandle picture = DecodePicture(*bytes);
  if (!picture) return nullptr;
  picture = To32Bits(std::move(picture));
  if (!picture) return nullptr;
  PrepareStamp(picture.get(), options.opacity, options.greyscale);
  // The angle is the same for every image of the run: turn the picture once.
  picture = RotateWatermark(std::move(picture), options.rotation);
  if (!picture) return nullptr;
  return std::make_shared<const WatermarkPicture>(std::move(picture));
}

}  // namespace tolvane

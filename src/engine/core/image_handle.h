// Move-only owner of a FreeImage bitmap. Every image step takes one and returns the
// one to go on with; the bitmap is released when its last owner goes away.
#pragma once

#include <FreeImage.h>

#include <utility>

namespace tolvane {

class ImageHandle {
 public:
  ImageHandle() = default;
  explicit ImageHandle(FIBITMAP* bitmap) : bitmap_(bitmap) {}
  ImageHandle(ImageHandle&& other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}
  ImageHandle& operator=(ImageHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.bitmap_, nullptr));
    return *this;
  }
  ImageHandle(const ImageHandle&) = delete;
  ImageHandle& operator=(const ImageHandle&) = delete;
  ~ImageHandle() { reset(); }

  FIBITMAP* get() const { return bitmap_; }
  explicit operator bool() const { return bitmap_ != nullptr; }

  // Gives up ownership without releasing the bitmap.
  FIBITMAP* release() { return std::exchange(bitmap_, nullptr); }

  void reset(FIBITMAP* bitmap = nullptr) {
    if (bitmap_ && bitmap_ != bitmap) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
  }

  unsigned width() const { return bitmap_ ? FreeImage_GetWidth(bitmap_) : 0; }
  unsigned height() const { return bitmap_ ? FreeImage_GetHeight(bitmap_) : 0; }
  unsigned bpp() const { return bitmap_ ? FreeImage_GetBPP(bitmap_) : 0; }

 private:
  FIBITMAP* bitmap_ = nullptr;
};

// Replaces `image` with the result of a FreeImage call that made a new bitmap from it.
// When the call gave nothing, the image is released and stays empty, so that the
// following steps pass the missing image on and its save fails.
inline ImageHandle Replaced(ImageHandle image, FIBITMAP* result) {
  (void)image;  // released here, after `result` was made from it
  return ImageHandle(result);
}

}  // namespace tolvane

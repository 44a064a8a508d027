#include "engine/writers/bmp_rle_repair.h"

#include <string_view>

#include "engine/core/library_messages.h"
#include "platform/byte_order.h"

namespace tolvane {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kFileSizeField = 2;
constexpr size_t kPixelOffsetField = 10;
constexpr size_t kWidthField = 18;
constexpr size_t kHeightField = 22;
constexpr size_t kCompressionField = 30;
constexpr size_t kImageSizeField = 34;
constexpr uint32_t kRle8 = 1;

struct RleEnd {
  size_t endOfBitmap = 0;    // where the end-of-bitmap marker starts
  bool lastLineEnded = false;  // an end-of-line marker stands right before it
};

// Walks an RLE8 stream from `at` and finds its end-of-bitmap marker. The stream must
// stay inside the image: no row wider than `width`, no more than `height` rows.
Checked<RleEnd> FindRleEnd(std::string_view bytes, size_t at, uint32_t width, uint32_t height) {
  uint64_t x = 0;
  uint64_t row = 0;
  size_t previous = std::string_view::npos;  // where the marker before this one started
  while (at + 2 <= bytes.size()) {
    const auto count = static_cast<uint8_t>(bytes[at]);
    const auto code = static_cast<uint8_t>(bytes[at + 1]);
    const size_t start = at;
    at += 2;
    if (count > 0) {
      x += count;
    } else if (code == 0) {
      ++row;
      x = 0;
    } else if (code == 1) {
      return RleEnd{start, previous != std::string_view::npos && start >= 2 && previous == start - 2 &&
                               bytes[start - 2] == 0 && bytes[start - 1] == 0};
    } else if (code == 2) {
      if (at + 2 > bytes.size()) break;
      x += static_cast<uint8_t>(bytes[at]);
      row += static_cast<uint8_t>(bytes[at + 1]);
      at += 2;
    } else {
      at += code + (code & 1);  // absolute run, padded to a 16-bit boundary
      x += code;
    }
    if (x > width || row > height) return Refusal{"the RLE8 pixel data runs outside the image"};
    previous = start;
  }
  return Refusal{"the RLE8 pixel data has no end-of-bitmap marker"};
}

}  // namespace

Outcome RepairBmpRle(EncodedBytes& file) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || bytes.substr(0, 2) != "BM")
    return Refusal{"not a bitmap file"};
  if (ReadU32(bytes, kCompressionField) != kRle8) return Done{};
  const uint32_t pixelOffset = ReadU32(bytes, kPixelOffsetField);
  const auto width = static_cast<int32_t>(ReadU32(bytes, kWidthField));
  const auto height = static_cast<int32_t>(ReadU32(bytes, kHeightField));
  // RLE bitmaps are always stored bottom-up, so the height is positive.
  if (pixelOffset < kFileHeaderBytes + kInfoHeaderBytes || pixelOffset > bytes.size() ||
      width <= 0 || height <= 0)
    return Refusal{"the bitmap header is malformed"};
  const Checked<RleEnd> end =
      FindRleEnd(bytes, pixelOffset, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (!end) return end.refusal();
  // The end-of-bitmap marker closes the last row itself; keep nothing after it.
  const size_t markerAt = end->lastLineEnded ? end->endOfBitmap - 2 : end->endOfBitmap;
  file.resize(markerAt);
  file.push_back(0);
  file.push_back(1);
  PutU32(file, kFileSizeField, static_cast<uint32_t>(file.size()));
  PutU32(file, kImageSizeField, static_cast<uint32_t>(file.size() - pixelOffset));
  return Done{};
}

Outcome WriteBmp(const ImageHandle& image, int saveFlags, std::FILE* out) {
  if (!image) return Refusal{"no image to write"};
  LibraryMessageCapture capture;
  std::optional<EncodedBytes> encoded = EncodeWithFreeImage(FIF_BMP, image.get(), saveFlags);
  if (!encoded) {
    Refusal refusal{ReasonWithMessages("FreeImage cannot encode the bitmap", capture)};
    capture.PassOn();
    return refusal;
  }
  capture.PassOn();
  if (Outcome repaired = RepairBmpRle(*encoded); !repaired) return repaired;
  return WriteEncodedBytes(out, *encoded);
}

}  // namespace tolvane

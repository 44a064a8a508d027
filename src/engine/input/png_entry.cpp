#include "engine/input/png_entry.h"

#include <emmintrin.h>
#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr size_t kChunkFrameBytes = 12;  // length, type and checksum around the data
constexpr uint32_t kMostSide = 65535;    // larger images go the general way
// Deflate cannot expand a byte into more than 1 032: a stream that claims more is
// refused before anything is allocated for it.
constexpr size_t kMostInflation = 1032;

uint32_t BigEndian32(const unsigned char* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// What the chunks say, when every one is a chunk this path takes.
struct Layout {
  uint32_t width = 0;
  uint32_t height = 0;
  unsigned channels = 0;  // 4 for RGBA, 3 for RGB
  bool resolutionSeen = false;
  bool significantBitsSeen = false;
  std::optional<std::pair<uint32_t, uint32_t>> dotsPerMeter;  // given in pixels per metre
  std::vector<std::string_view> compressed;                   // the IDAT chunks' data, in order
};

// Walks the chunks: IHDR first, an optional pHYs and sBIT before the image data, the
// IDAT chunks one after the other, then IEND; every checksum right.
std::optional<Layout> ReadLayout(std::string_view png) {
  if (!png.starts_with(kSignature)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
  Layout layout;
  bool idatSeen = false;
  for (size_t at = kSignature.size(); at + kChunkFrameBytes <= png.size();) {
    const uint32_t length = BigEndian32(bytes + at);
    if (length > png.size() - at - kChunkFrameBytes) return std::nullopt;
    const std::string_view type = png.substr(at + 4, 4);
    const unsigned char* data = bytes + at + 8;
    const uint32_t stored = BigEndian32(data + length);
    if (libdeflate_crc32(0, bytes + at + 4, length + 4) != stored) return std::nullopt;
    const bool first = at == kSignature.size();
    at += kChunkFrameBytes + length;
    if (first != (type == "IHDR")) return std::nullopt;
    if (type == "IHDR") {
      // 8 bits per sample, RGB or RGBA, standard compression and filters, not interlaced.
      if (length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] != 0 ||
          data[11] != 0 || data[12] != 0)
        return std::nullopt;
      layout.width = BigEndian32(data);
      layout.height = BigEndian32(data + 4);
      if (layout.width > kMostSide || layout.height > kMostSide) return std::nullopt;
      layout.channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      idatSeen = true;
      layout.compressed.push_back(png.substr(at - 4 - length, length));
    } else if (type == "pHYs") {
      if (length != 9 || idatSeen || layout.resolutionSeen) return std::nullopt;
      layout.resolutionSeen = true;
      // Only a resolution in pixels per metre says anything; FreeImage keeps its own
      // default otherwise.
      if (data[8] == 1) layout.dotsPerMeter = std::pair{BigEndian32(data), BigEndian32(data + 4)};
    } else if (type == "sBIT") {
      // The samples' significant bits, which FreeImage does not read: the samples are
      // taken as they are stored.
      if (length != layout.channels || idatSeen || layout.significantBitsSeen) return std::nullopt;
      layout.significantBitsSeen = true;
    } else if (type == "IEND") {
      if (length != 0 || !idatSeen || layout.width == 0 || layout.height == 0) return std::nullopt;
      return layout;
    } else {
      // Any other chunk may change the pixels or what comes with them. After the image
      // data only more of it or the end is taken, so that the data is one run of chunks.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// One pixel's samples in the low four 16-bit lanes of a vector register, so that its
// channels are filtered side by side; a pixel of three channels leaves the fourth 0.
template <unsigned kChannels>
__m128i LoadPixel(const uint8_t* samples) {
  int32_t packed = 0;
  std::memcpy(&packed, samples, kChannels);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), _mm_setzero_si128());
}

template <unsigned kChannels>
void StorePixel(uint8_t* samples, __m128i lanes) {
  const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes));
  std::memcpy(samples, &packed, kChannels);
}

[[gnu::always_inline]] inline __m128i Absolute(__m128i lanes) {
  return _mm_max_epi16(lanes, _mm_sub_epi16(_mm_setzero_si128(), lanes));
}

[[gnu::always_inline]] inline __m128i Choose(__m128i where, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(where, yes), _mm_andnot_si128(where, no));
}

// Paeth's predictor: of left, above and upper left, the one nearest to left + above -
// upper left, ties going to left, then above.
[[gnu::always_inline]] inline __m128i Paeth(__m128i left, __m128i above, __m128i upperLeft) {
  const __m128i fromLeft = _mm_sub_epi16(above, upperLeft);
  const __m128i fromAbove = _mm_sub_epi16(left, upperLeft);
  const __m128i toLeft = Absolute(fromLeft);
  const __m128i toAbove = Absolute(fromAbove);
  const __m128i toUpperLeft = Absolute(_mm_add_epi16(fromLeft, fromAbove));
  const __m128i nearest = _mm_min_epi16(toUpperLeft, _mm_min_epi16(toLeft, toAbove));
  return Choose(_mm_cmpeq_epi16(nearest, toLeft), left,
                Choose(_mm_cmpeq_epi16(nearest, toAbove), above, upperLeft));
}

// Adds the prediction to the pixel at `i` of `row`, in place, and writes the pixel to
// `target` as well, in FreeImage's channel order: blue, green, red, alpha.
template <unsigned kChannels>
[[gnu::always_inline]] inline __m128i UndoPixel(uint8_t* row, BYTE* target, size_t i,
                                                __m128i predicted) {
  static_assert(FI_RGBA_RED == 2 && FI_RGBA_BLUE == 0);
  const __m128i pixel =
      _mm_and_si128(_mm_add_epi16(LoadPixel<kChannels>(row + i), predicted), _mm_set1_epi16(0xFF));
  StorePixel<kChannels>(row + i, pixel);
  StorePixel<kChannels>(target + i, _mm_shufflelo_epi16(pixel, _MM_SHUFFLE(3, 0, 1, 2)));
  return pixel;
}

// Undoes the filter of one row in place, pixel by pixel (`above` is the row above,
// already undone; zeros for the first), and writes each pixel to `target` in
// FreeImage's channel order as well.
template <unsigned kChannels, uint8_t kFilter>
void UndoRow(uint8_t* row, const uint8_t* above, BYTE* target, size_t rowBytes) {
  __m128i left = _mm_setzero_si128();
  __m128i upperLeft = _mm_setzero_si128();
  for (size_t i = 0; i < rowBytes; i += kChannels) {
    const __m128i up = LoadPixel<kChannels>(above + i);
    __m128i predicted = _mm_setzero_si128();
    if constexpr (kFilter == 1) predicted = left;
    if constexpr (kFilter == 2) predicted = up;
    if constexpr (kFilter == 3) predicted = _mm_srli_epi16(_mm_add_epi16(left, up), 1);
    if constexpr (kFilter == 4) predicted = Paeth(left, up, upperLeft);
    left = UndoPixel<kChannels>(row, target, i, predicted);
    upperLeft = up;
  }
}

// Two rows of Paeth filtering undone side by side: `second`, the row below `first`,
// runs one pixel behind it, so that the two pixels of each step depend only on earlier
// steps and the processor overlaps their long chains of dependent operations.
template <unsigned kChannels>
void UndoPaethPair(uint8_t* first, uint8_t* second, const uint8_t* above, BYTE* firstTarget,
                   BYTE* secondTarget, size_t rowBytes) {
  const __m128i zero = _mm_setzero_si128();
  __m128i upperLeft = LoadPixel<kChannels>(above);
  __m128i left = UndoPixel<kChannels>(first, firstTarget, 0, Paeth(zero, upperLeft, zero));
  __m128i leftOfLeft = zero;  // the first row's pixel before `left`
  __m128i secondLeft = zero;
  for (size_t i = kChannels; i < rowBytes; i += kChannels) {
    secondLeft = UndoPixel<kChannels>(second, secondTarget, i - kChannels,
                                      Paeth(secondLeft, left, leftOfLeft));
    const __m128i up = LoadPixel<kChannels>(above + i);
    leftOfLeft = left;
    left = UndoPixel<kChannels>(first, firstTarget, i, Paeth(left, up, upperLeft));
    upperLeft = up;
  }
  UndoPixel<kChannels>(second, secondTarget, rowBytes - kChannels,
                       Paeth(secondLeft, left, leftOfLeft));
}

// Undoes every row's filter and copies the rows into `image`, bottom-up. False for a
// filter type PNG does not define.
template <unsigned kChannels>
bool Expand(uint8_t* filtered, const Layout& layout, FIBITMAP* image) {
  const size_t rowBytes = size_t{layout.width} * kChannels;
  const size_t lineBytes = rowBytes + 1;  // the filter type, then the row
  const std::vector<uint8_t> zeros(rowBytes, 0);
  const uint8_t* above = zeros.data();
  const auto target = [&](uint32_t y) {
    return FreeImage_GetScanLine(image, static_cast<int>(layout.height - 1 - y));
  };
  for (uint32_t y = 0; y < layout.height; ++y) {
    uint8_t* line = filtered + y * lineBytes;
    uint8_t* row = line + 1;
    if (line[0] == 4 && y + 1 < layout.height && line[lineBytes] == 4) {
      UndoPaethPair<kChannels>(row, row + lineBytes, above, target(y), target(y + 1), rowBytes);
      above = row + lineBytes;
      ++y;
      continue;
    }
    switch (line[0]) {
      case 0: UndoRow<kChannels, 0>(row, above, target(y), rowBytes); break;
      case 1: UndoRow<kChannels, 1>(row, above, target(y), rowBytes); break;
      case 2: UndoRow<kChannels, 2>(row, above, target(y), rowBytes); break;
      case 3: UndoRow<kChannels, 3>(row, above, target(y), rowBytes); break;
      case 4: UndoRow<kChannels, 4>(row, above, target(y), rowBytes); break;
      default: return false;
    }
    above = row;
  }
  return true;
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// One decompressor per thread, made on first use.
libdeflate_decompressor* ThreadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

}  // namespace

ImageHandle DecodeCommonPng(std::string_view png) {
  const std::optional<Layout> layout = ReadLayout(png);
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  if (!layout || !decompressor) return {};
  // A single IDAT chunk, the usual case, is inflated where it lies.
  std::string joined;
  std::string_view compressed = layout->compressed.front();
  if (layout->compressed.size() > 1) {
    for (const std::string_view part : layout->compressed) joined += part;
    compressed = joined;
  }
  const size_t filteredBytes =
      size_t{layout->height} * (size_t{layout->width} * layout->channels + 1);
  if (filteredBytes / kMostInflation > compressed.size()) return {};
  const auto filtered = std::make_unique_for_overwrite<uint8_t[]>(filteredBytes);
  size_t inflatedBytes = 0;
  size_t readBytes = 0;
  // The stream must hold the image exactly: FreeImage's reader decides what any other
  // length means.
  if (libdeflate_zlib_decompress_ex(decompressor, compressed.data(), compressed.size(),
                                    filtered.get(), filteredBytes, &readBytes,
                                    &inflatedBytes) != LIBDEFLATE_SUCCESS ||
      inflatedBytes != filteredBytes || readBytes != compressed.size())
    return {};
  const unsigned depth = layout->channels * 8;
  ImageHandle image(FreeImage_Allocate(static_cast<int>(layout->width),
                                       static_cast<int>(layout->height), static_cast<int>(depth),
                                       FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
  if (!image) return {};
  const bool expanded = layout->channels == 4 ? Expand<4>(filtered.get(), *layout, image.get())
                                              : Expand<3>(filtered.get(), *layout, image.get());
  if (!expanded) return {};
  if (layout->dotsPerMeter) {
    FreeImage_SetDotsPerMeterX(image.get(), layout->dotsPerMeter->first);
    FreeImage_SetDotsPerMeterY(image.get(), layout->dotsPerMeter->second);
  }
  return image;
}

}  // namespace tolvane

// libFuzzer target for the fast path of icons' PNG images, against FreeImage: the input
// gives the size, layout and filtered rows of an image, the target makes a PNG of them
// (compressed, its data split over IDAT chunks, sometimes with a resolution, significant
// bits, a broken checksum or bytes after the compressed stream) and decodes it both
// ways. Whatever the fast path decodes must be exactly what FreeImage reads; a
// well-formed image must not be left to FreeImage.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/input/png_entry.h"

namespace {

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data,
                 bool breakChecksum) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  out += typed;
  AppendBigEndian(out, libdeflate_crc32(0, typed.data(), typed.size()) ^ (breakChecksum ? 1u : 0u));
}

tolvane::ImageHandle DecodeWithFreeImage(const std::string& png) {
  FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                          static_cast<DWORD>(png.size()));
  tolvane::ImageHandle image(FreeImage_LoadFromMemory(FIF_PNG, memory, PNG_DEFAULT));
  FreeImage_CloseMemory(memory);
  return image;
}

bool SameBitmaps(const tolvane::ImageHandle& a, const tolvane::ImageHandle& b) {
  if (!a || !b || a.width() != b.width() || a.height() != b.height() || a.bpp() != b.bpp() ||
      FreeImage_GetDotsPerMeterX(a.get()) != FreeImage_GetDotsPerMeterX(b.get()) ||
      FreeImage_GetDotsPerMeterY(a.get()) != FreeImage_GetDotsPerMeterY(b.get()))
    return false;
  const unsigned rowBytes = a.width() * a.bpp() / 8;
  for (unsigned y = 0; y < a.height(); ++y)
    if (std::memcmp(FreeImage_GetScanLine(a.get(), static_cast<int>(y)),
                    FreeImage_GetScanLine(b.get(), static_cast<int>(y)), rowBytes) != 0)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t width = data[0] % 64 + 1;
  const uint32_t height = data[1] % 64 + 1;
  const uint8_t flags = data[2];
  const int level = data[3] % 12 + 1;
  const bool alpha = flags & 1;
  const bool resolution = flags & 2;
  const size_t idatBytes = size_t{1} << (2 + ((flags >> 2) & 7));  // 4 to 512 bytes per chunk
  const bool brokenChecksum = flags & 32;
  const bool trailingBytes = flags & 64;
  const bool significantBits = flags & 128;
  const unsigned channels = alpha ? 4 : 3;

  // The rows as given, filter types taken modulo 6 so that an undefined one turns up.
  const size_t lineBytes = size_t{width} * channels + 1;
  std::string filtered(reinterpret_cast<const char*>(data + 4), size - 4);
  filtered.resize(lineBytes * height, '\0');
  bool filtersDefined = true;
  for (size_t at = 0; at < filtered.size(); at += lineBytes) {
    filtered[at] = static_cast<char>(static_cast<uint8_t>(filtered[at]) % 6);
    filtersDefined &= filtered[at] != 5;
  }
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  std::string compressed(libdeflate_zlib_compress_bound(compressor, filtered.size()), '\0');
  compressed.resize(libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(),
                                             compressed.data(), compressed.size()));
  libdeflate_free_compressor(compressor);
  if (trailingBytes) compressed += "tail";

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  header += std::string{'\x08', static_cast<char>(alpha ? 6 : 2), '\0', '\0', '\0'};
  AppendChunk(png, "IHDR", header, false);
  if (resolution) {
    std::string physical;
    AppendBigEndian(physical, 3780);
    AppendBigEndian(physical, 2835);
    physical.push_back(1);
    AppendChunk(png, "pHYs", physical, false);
  }
  if (significantBits) AppendChunk(png, "sBIT", std::string(channels, '\x05'), false);
  for (size_t at = 0; at < compressed.size(); at += idatBytes)
    AppendChunk(png, "IDAT", std::string_view(compressed).substr(at, idatBytes),
                brokenChecksum && at == 0);
  AppendChunk(png, "IEND", {}, false);

  const tolvane::ImageHandle ours = tolvane::DecodeCommonPng(png);
  if (ours && !SameBitmaps(ours, DecodeWithFreeImage(png))) std::abort();
  if (!ours && filtersDefined && !brokenChecksum && !trailingBytes) std::abort();
  return 0;
}

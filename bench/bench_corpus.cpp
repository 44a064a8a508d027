/*
 * Builds synthetic multi-image icons in memory and writes a corpus of them. PixelAt gives one ARGB
 * colour per pixel. BitmapEntry encodes those pixels as an icon bitmap with an AND mask, and
 * PngEntry encodes them as a PNG through FreeImage. MakeBenchIcon puts seven such entries behind a
 * directory of one 16-byte record each, and MakeBenchCorpus writes only the files not already on
 * disk.
 */
#include "bench_corpus.h"

#include <FreeImage.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/byte_order.h"

namespace tolvane::bench {
namespace {

// A soft disc with a gradient, transparent outside: what icons usually look like.
uint32_t PixelAt(int x, int y, int side, int seed) {
  const double c = (side - 1) / 2.0;
  const double r = std::hypot(x - c, y - c) / (side / 2.0);
  // Alpha is full inside 0.9 of the radius and falls linearly to 0 at the edge; at r = 0.95 it is
  // 0.05 * 2550, which truncates to 127.
  const auto alpha = static_cast<uint32_t>(r < 0.9 ? 255 : r < 1.0 ? (1.0 - r) * 2550 : 0);
  const auto red = static_cast<uint32_t>((x * 255 / side + seed * 37) & 0xFF);
  const auto green = static_cast<uint32_t>((y * 255 / side + seed * 11) & 0xFF);
  const auto blue = static_cast<uint32_t>(((x + y) * 127 / side + seed * 5) & 0xFF);
  return alpha << 24 | red << 16 | green << 8 | blue;
}

std::string BitmapEntry(int side, int bpp, int seed) {
  std::string data;
  AppendU32(data, 40);
  AppendU32(data, static_cast<uint32_t>(side));
  // The height is twice the side, because an icon bitmap counts the colour rows and the mask rows
  // together.
  AppendU32(data, static_cast<uint32_t>(side * 2));
  AppendU16(data, 1);
  AppendU16(data, static_cast<uint32_t>(bpp));
  for (int i = 0; i < 6; ++i) AppendU32(data, 0);
  const int colours = bpp <= 8 ? 1 << bpp : 0;
  // This is a grey palette: at 8 bpp each step is 255/255 = 1 per channel, and at 4 bpp it is
  // 255/15 = 17.
  for (int i = 0; i < colours; ++i) AppendU32(data, static_cast<uint32_t>(i * 0x010101 * (255 / (colours - 1))));
  // Rows are padded to 4 bytes: 16 pixels at 4 bpp make 64 bits, so 8 bytes.
  const size_t row = (static_cast<size_t>(side) * bpp + 31) / 32 * 4;
  for (int y = side - 1; y >= 0; --y) {
    std::string line(row, '\0');
    for (int x = 0; x < side; ++x) {
      const uint32_t p = PixelAt(x, y, side, seed);
      if (bpp == 32) {
        for (int b = 0; b < 4; ++b) line[x * 4 + b] = static_cast<char>((p >> (8 * b)) & 0xFF);
      } else {
        // The green channel is scaled to a palette index and packed from the high bits; at 4 bpp,
        // pixel 1 starts at bit 4 and is shifted by 8 - 4 - 4 = 0.
        const unsigned level = ((p >> 8) & 0xFF) * static_cast<unsigned>(colours - 1) / 255;
        const size_t bit = static_cast<size_t>(x) * bpp;
        line[bit / 8] = static_cast<char>(line[bit / 8] | level << (8 - bpp - bit % 8));
      }
    }
    data += line;
  }
  // The mask has one bit per pixel, set where alpha is below 128.
  const size_t maskRow = (static_cast<size_t>(side) + 31) / 32 * 4;
  for (int y = side - 1; y >= 0; --y) {
    std::string line(maskRow, '\0');
    for (int x = 0; x < side; ++x)
      if ((PixelAt(x, y, side, seed) >> 24) < 128) line[x / 8] = static_cast<char>(line[x / 8] | 0x80 >> (x % 8));
    data += line;
  }
  return data;
}

std::string PngEntry(int side, int seed) {
  FIBITMAP* image = FreeImage_Allocate(side, side, 32);
  for (int y = 0; y < side; ++y) {
    // FreeImage stores scanlines bottom-up, so row y goes to scanline side-1-y.
    auto* line = reinterpret_cast<uint32_t*>(FreeImage_GetScanLine(image, side - 1 - y));
    for (int x = 0; x < side; ++x) line[x] = PixelAt(x, y, side, seed);
  }
  FIMEMORY* stream = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_PNG, image, stream, PNG_Z_DEFAULT_COMPRESSION);
  BYTE* bytes = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(stream, &bytes, &size);
  std::string data(reinterpret_cast<const char*>(bytes), size);
  FreeImage_CloseMemory(stream);
  FreeImage_Unload(image);
  return data;
}

}  // namespace

std::string MakeBenchIcon(int seed) {
  struct Entry {
    int side, bpp;
    std::string data;
  };
  std::vector<Entry> entries;
  for (int side : {16, 24, 32, 48}) entries.push_back({side, 32, BitmapEntry(side, 32, seed)});
  entries.push_back({32, 8, BitmapEntry(32, 8, seed)});
  entries.push_back({16, 4, BitmapEntry(16, 4, seed)});
  entries.push_back({256, 32, PngEntry(256, seed)});
  std::string file;
  AppendU16(file, 0);
  AppendU16(file, 1);
  AppendU16(file, static_cast<uint32_t>(entries.size()));
  // The first image data starts after the 6-byte header and seven records: 6 + 112 = 118.
  size_t at = 6 + 16 * entries.size();
  for (const Entry& e : entries) {
    // For the 256-pixel entry, 256 & 0xFF gives 0, which the icon format reads as 256.
    file.push_back(static_cast<char>(e.side & 0xFF));
    file.push_back(static_cast<char>(e.side & 0xFF));
    file.push_back(0);
    file.push_back(0);
    AppendU16(file, 1);
    AppendU16(file, static_cast<uint32_t>(e.bpp));
    AppendU32(file, static_cast<uint32_t>(e.data.size()));
    AppendU32(file, static_cast<uint32_t>(at));
    at += e.data.size();
  }
  for (const Entry& e : entries) file += e.data;
  return file;
}

std::vector<std::string> MakeBenchCorpus(const std::string& folder, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    // Icons are spread over ten subfolders: icon 23 goes to set3/icon23.ico.
    const std::string sub = folder + "/set" + std::to_string(i % 10) + "/";
    const std::string path = sub + "icon" + std::to_string(i) + ".ico";
    if (!std::filesystem::exists(path)) {
      std::filesystem::create_directories(sub);
      std::ofstream(path, std::ios::binary) << MakeBenchIcon(i);
    }
    paths.push_back(path);
  }
  return paths;
}

}  // namespace tolvane::bench

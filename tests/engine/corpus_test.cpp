// Converts the shared corpus of real icon and cursor files, where it exists beside the
// project: every well-formed one gives one PNG per image with the image's own pixels,
// every malformed one fails on its own without stopping the batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/run/conversion_worker.h"
#include "engine/run/render_file.h"
#include "engine/input/input_import.h"
#include "platform/byte_order.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::Rgba;

const std::string kCorpus = TOLVANE_CORPUS_DIR;

struct ManifestRow {
  std::string file;
  std::vector<std::pair<int, int>> sizes;  // per image, in directory order
  bool malformed = false;
  std::string notes;
};

// The bytes an uncompressed bitmap entry takes as its header gives them: header, colour
// table, pixel rows and mask rows; 0 for anything else.
size_t BitmapBytes(std::string_view data) {
  if (data.size() < 40 || data.starts_with("\x89PNG") || ReadU32(data, 16) != 0) return 0;
  const size_t width = ReadU32(data, 4);
  const size_t height = ReadU32(data, 8) / 2;
  const int bpp = static_cast<uint8_t>(data[14]);
  const uint32_t used = ReadU32(data, 32);
  const size_t tableSize = bpp <= 8 ? ((used > 0 && used < (1u << bpp)) ? used : 1u << bpp) : 0;
  return ReadU32(data, 0) + tableSize * 4 + (width * bpp + 31) / 32 * 4 * height +
         (width + 31) / 32 * 4 * height;
}

// Files whose first directory entry declares fewer bytes than its bitmap takes, which
// the manifest counts as malformed, are read as the bitmap's header gives them where
// the bitmap lies wholly inside the file.
bool ReadDespiteItsDirectory(const ManifestRow& row) {
  const std::string file = testing::ReadFile(kCorpus + "/" + row.file);
  if (!row.malformed || file.size() < 22) return false;
  const std::string_view data = std::string_view(file).substr(std::min<size_t>(ReadU32(file, 18), file.size()));
  const size_t bytes = BitmapBytes(data);
  return bytes > ReadU32(file, 14) && bytes <= data.size();
}

std::vector<ManifestRow> ReadManifest() {
  std::vector<ManifestRow> rows;
  std::ifstream in(kCorpus + "/manifest.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 8) continue;
    ManifestRow row{cells[0], {}, cells[7] == "y", cells.size() > 8 ? cells[8] : ""};
    std::stringstream images(cells[5]);
    for (std::string image; images >> image;) {
      int width = 0, height = 0;
      if (std::sscanf(image.c_str(), "%dx%d", &width, &height) == 2)
        row.sizes.emplace_back(width, height);
    }
    rows.push_back(row);
  }
  return rows;
}

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Rgba> rgba;  // top row first
};

bool IsPng(std::string_view data) { return data.starts_with("\x89PNG"); }

Pixels ReadPng(const std::string& data) {
  Pixels out;
  FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                          static_cast<DWORD>(data.size()));
  ImageHandle png(FreeImage_LoadFromMemory(FIF_PNG, memory, 0));
  FreeImage_CloseMemory(memory);
  ImageHandle rgba(FreeImage_ConvertTo32Bits(png.get()));
  out.width = static_cast<int>(rgba.width());
  out.height = static_cast<int>(rgba.height());
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.rgba.push_back(testing::GetPixel(rgba.get(), x, y));
  return out;
}

// A plain reading of one icon image, independent of the converter's own decoding: the
// bitmap header as the entry gives it (its own size, its own colour count, whatever size
// the directory declares), the mask as transparency below 32 bits, and for 32 bits the
// mask where the alpha is all 0.
Pixels ReadEntry(const std::string& file, int index) {
  const size_t at = 6 + 16 * static_cast<size_t>(index);
  const uint32_t offset = ReadU32(file, at + 12);
  const std::string data = file.substr(offset);
  if (IsPng(data)) return ReadPng(data.substr(0, ReadU32(file, at + 8)));
  Pixels out;
  const uint32_t headerBytes = ReadU32(data, 0);
  out.width = static_cast<int>(ReadU32(data, 4));
  out.height = static_cast<int>(ReadU32(data, 8)) / 2;
  const int bpp = static_cast<uint8_t>(data[14]);
  const uint32_t used = ReadU32(data, 32);
  const size_t tableSize = bpp <= 8 ? ((used > 0 && used < (1u << bpp)) ? used : 1u << bpp) : 0;
  const size_t pixelsAt = headerBytes + tableSize * 4;
  const size_t row = (static_cast<size_t>(out.width) * bpp + 31) / 32 * 4;
  const size_t maskRow = (static_cast<size_t>(out.width) + 31) / 32 * 4;
  const size_t maskAt = pixelsAt + row * out.height;
  auto byte = [&](size_t i) { return i < data.size() ? static_cast<uint8_t>(data[i]) : uint8_t{0}; };
  bool anyAlpha = false;
  std::vector<bool> masked;
  for (int y = 0; y < out.height; ++y) {
    const size_t line = pixelsAt + row * static_cast<size_t>(out.height - 1 - y);
    const size_t maskLine = maskAt + maskRow * static_cast<size_t>(out.height - 1 - y);
    for (int x = 0; x < out.width; ++x) {
      Rgba c;
      if (bpp == 32 || bpp == 24) {
        const size_t p = line + static_cast<size_t>(x) * (bpp / 8);
        c = {byte(p + 2), byte(p + 1), byte(p), bpp == 32 ? byte(p + 3) : uint8_t{255}};
        anyAlpha |= bpp == 32 && c.alpha != 0;
      } else if (bpp == 16) {
        const unsigned v = byte(line + x * 2) | byte(line + x * 2 + 1) << 8;
        c = {static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31),
             static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31), static_cast<uint8_t>((v & 31) * 255 / 31), 255};
      } else {
        const size_t bit = static_cast<size_t>(x) * bpp;
        const unsigned index = (byte(line + bit / 8) >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        const size_t entry = headerBytes + index * 4;
        c = {byte(entry + 2), byte(entry + 1), byte(entry), 255};
      }
      out.rgba.push_back(c);
      masked.push_back(byte(maskLine + x / 8) & (0x80 >> (x % 8)));
    }
  }
  if (bpp < 32 || !anyAlpha)
    for (size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i].alpha = masked[i] ? 0 : 255;
  return out;
}

// The first pixel where the written file differs from the source image; empty if none.
std::string Mismatch(const std::string& written, const Pixels& source) {
  ImageHandle loaded(FreeImage_Load(FIF_PNG, written.c_str(), 0));
  ImageHandle rgba(FreeImage_ConvertTo32Bits(loaded.get()));
  if (!rgba) return "unreadable output";
  if (static_cast<int>(rgba.width()) != source.width || static_cast<int>(rgba.height()) != source.height)
    return "size " + std::to_string(rgba.width()) + "x" + std::to_string(rgba.height());
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) {
      const Rgba want = source.rgba[static_cast<size_t>(y * source.width + x)];
      const Rgba got = testing::GetPixel(rgba.get(), x, y);
      const bool colourMatters = want.alpha != 0;
      if (got.alpha != want.alpha ||
          (colourMatters && (std::abs(got.red - want.red) > 1 || std::abs(got.green - want.green) > 1 ||
                             std::abs(got.blue - want.blue) > 1)))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

class CorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCorpus + "/manifest.tsv"))
      GTEST_SKIP() << "skipped: no icon corpus at " << kCorpus;
    ResetSettings(settings_, true);
  }

  // Converts one file of the corpus to PNG: a well-formed one gives one PNG per image
  // with the image's own pixels, and so does a PNG image under an icon's name (one
  // image); a malformed one fails. Returns the failure.
  std::string ConvertAndCompare(const ManifestRow& row) {
    const std::string folder = dir_ / (row.file + "/");
    std::filesystem::create_directories(folder);
    const std::shared_ptr<const ConversionPlan> plan =
        PlanConversion(settings_, {.outputFolder = folder, .outputExtension = "png"}).plan;
    const InputEntry input{kCorpus + "/" + row.file, ""};
    const RenderedFile file = RenderFile(*plan, {.entry = input});
    const std::string bytes = testing::ReadFile(input.path);
    if (IsPng(bytes)) {
      EXPECT_EQ(file.failure, "");
      EXPECT_EQ(file.readAs, "one-image icon");
      if (file.images.size() != 1) return file.failure;
      EXPECT_EQ(Mismatch(file.images[0].file.path(), ReadPng(bytes)), "");
      return file.failure;
    }
    if (row.malformed && !ReadDespiteItsDirectory(row)) {
      EXPECT_FALSE(file.failure.empty());
      EXPECT_TRUE(file.images.empty());
      return file.failure;
    }
    EXPECT_EQ(file.failure, "");
    const size_t count = row.sizes.empty() ? ReadU16(bytes, 4) : row.sizes.size();
    EXPECT_EQ(file.images.size(), count);
    if (file.images.size() != count) return file.failure;
    for (size_t i = 0; i < count; ++i) {
      const Pixels source = ReadEntry(bytes, static_cast<int>(i));
      if (!row.sizes.empty()) {
        EXPECT_EQ(source.width, row.sizes[i].first);
      }
      EXPECT_EQ(Mismatch(file.images[i].file.path(), source), "") << "image " << i + 1;
    }
    return file.failure;
  }

  Settings settings_;
  testing::TempDir dir_;
};

TEST_F(CorpusTest, WellFormedIconsConvertImageByImageAndMalformedOnesFail) {
  for (const ManifestRow& row : ReadManifest()) {
    if (!row.file.ends_with(".ico")) continue;
    SCOPED_TRACE(row.file);
    ConvertAndCompare(row);
  }
}

// What the reader says for each fault that the manifest notes of a malformed cursor.
constexpr std::pair<std::string_view, std::string_view> kCursorFaults[] = {
    {"directory lists 0 images", "the icon directory lists 0 images"},
};

TEST_F(CorpusTest, CursorsReadLikeIconsAndMalformedOnesFailWithTheirReason) {
  int wellFormed = 0;
  int malformed = 0;
  for (const ManifestRow& row : ReadManifest()) {
    if (!row.file.ends_with(".cur")) continue;
    SCOPED_TRACE(row.file);
    const std::string failure = ConvertAndCompare(row);
    const bool read = !row.malformed || ReadDespiteItsDirectory(row);
    (read ? wellFormed : malformed) += 1;
    if (read) continue;
    const auto fault = std::ranges::find_if(kCursorFaults, [&](const auto& known) {
      return row.notes.find(known.first) != std::string::npos;
    });
    ASSERT_NE(fault, std::end(kCursorFaults)) << "no reason known for: " << row.notes;
    EXPECT_NE(failure.find(fault->second), std::string::npos) << failure;
  }
  EXPECT_EQ(wellFormed, 12);
  EXPECT_EQ(malformed, 1);
}

TEST_F(CorpusTest, OneBatchOverTheWholeCorpusCountsEveryFile) {
  ConversionRun run;
  ResetRunState(run, "/");
  run.baseFolder = kCorpus + "/";
  StartImport(run, FolderImportWorker).join();
  size_t wellFormed = 0;
  size_t inputs = 0;
  for (const ManifestRow& row : ReadManifest())
    if (row.file.ends_with(".ico") || row.file.ends_with(".cur"))
      ++inputs, wellFormed += row.malformed && !IsPng(testing::ReadFile(kCorpus + "/" + row.file)) &&
                                      !ReadDespiteItsDirectory(row)
                                  ? 0
                                  : 1;
  EXPECT_EQ(run.inputList.Size(), inputs);  // icons and cursors
  run.plan = PlanConversion(settings_, {.outputFolder = dir_.path(), .outputExtension = "png"}).plan;
  StartRun(run).join();
  EXPECT_EQ(static_cast<size_t>(ReadProgress(run).doneCount), wellFormed);
}

}  // namespace
}  // namespace tolvane

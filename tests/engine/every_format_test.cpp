// Every output format, written through the whole conversion from the icon sizes that
// matter and from images at the edges of what a format holds, at "Auto" and at every
// depth the format allows, then read back through a library other than the one that
// wrote it wherever one reads the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/run/commit_file.h"
#include "engine/run/conversion_worker.h"
#include "engine/steps/convert_depth.h"
#include "engine/core/format_catalogue.h"
#include "engine/run/render_file.h"
#include "platform/byte_order.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "support/recording_observer.h"
#include "support/icon_writer.h"
#include "support/read_back.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::BitmapEntrySpec;
using testing::Picture;
using testing::Rgba;

// A settings variant of a format whose files take another way through its writer.
struct Variant {
  std::string_view extension;
  std::string_view label;
  std::function<void(Settings&)> configure = [](Settings&) {};
};

std::vector<Variant> Variants() {
  std::vector<Variant> variants;
  for (const OutputFormat& format : OutputFormats()) variants.push_back({format.extension, ""});
  variants.push_back({"bmp", "RLE", [](Settings& s) { s.bmpCompression = 1; }});
  variants.push_back({"bmp", "exact palette", [](Settings& s) { s.bmpColorTable = 1; }});
  variants.push_back({"bmp", "exact palette with RLE", [](Settings& s) {
                        s.bmpColorTable = 1;
                        s.bmpCompression = 1;
                      }});
  return variants;
}

// An icon of one image, and what its pixels are.
struct Source {
  std::string name;
  BitmapEntrySpec entry;
};

// Levels that each depth holds exactly: a grey ramp for palettes (16 levels at 4 bits),
// the 32 levels of 5-bit channels at 16 bits, and for 32 bits colours whose alpha runs
// through 255, 128 and 0, with the icon's mask set where alpha is 0.
Rgba SourcePixel(int width, int bpp, int x, int y) {
  const int step = x + y * width;
  if (bpp == 1) {
    const uint8_t level = (x + y) % 2 ? 255 : 0;
    return {level, level, level, 255};
  }
  if (bpp == 4 || bpp == 8) {
    const int steps = bpp == 4 ? 15 : 255;
    const auto level = static_cast<uint8_t>(step % (steps + 1) * 255 / steps);
    return {level, level, level, 255};
  }
  if (bpp == 16) {
    const auto five = [](int level) { return static_cast<uint8_t>(level % 32 * 255 / 31); };
    return {five(step), five(31 - step % 32), five(y * 3), 255};
  }
  static constexpr uint8_t kAlphas[] = {255, 128, 0};
  return {static_cast<uint8_t>(step % 256), static_cast<uint8_t>(255 - step % 256),
          static_cast<uint8_t>(y * 20 % 256), kAlphas[(x + y) % 3]};
}

Source MakeSource(std::string name, int width, int height, int bpp) {
  BitmapEntrySpec entry{.width = width, .height = height, .bpp = bpp,
                        .pixel = [=](int x, int y) { return SourcePixel(width, bpp, x, y); }};
  if (bpp == 32)
    entry.masked = [=](int x, int y) { return SourcePixel(width, bpp, x, y).alpha == 0; };
  return {std::move(name), std::move(entry)};
}

std::string SizeName(int width, int height, int bpp) {
  return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(bpp) +
         " bits";
}

// Converts a single-image icon in a folder of its own, which lives as long as this.
class Conversion {
 public:
  Conversion(const Source& source, const Variant& variant, int depthSetting) {
    const std::string outputFolder = dir_ / "out/";
    std::filesystem::create_directories(outputFolder);
    testing::WriteFile(dir_ / "in/icon.ico", testing::IconOf({source.entry}));
    Settings settings;
    ResetSettings(settings, true);
    variant.configure(settings);
    SetNumericSetting(settings, *FindSetting("Output", std::string(variant.extension) + " BPP"),
                      depthSetting);
    const std::shared_ptr<const ConversionPlan> plan =
        PlanConversion(settings, {.outputFolder = outputFolder,
                                  .outputExtension = std::string(variant.extension)})
            .plan;
    if (!plan) {
      reason = "the conversion was not planned";
      return;
    }
    ConversionRun run;
    ResetRunState(run, "/");
    const InputEntry input{dir_ / "in/icon.ico", ""};
    const auto render = [&](const RenderJob& job) { return RenderFile(*plan, job); };
    RenderedFile rendered = render({.entry = input, .counters = run.counters});
    if (!rendered.images.empty()) depth = rendered.images.front().depth;
    testing::RecordingObserver outcomes;
    RunCommitter committer(run, *plan, {input}, &outcomes);
    ok = committer.CommitFile(std::move(rendered), render);
    if (!outcomes.outcomes.empty()) {
      reason = outcomes.outcomes.back().reason;
      path = outcomes.outcomes.back().outputPath;
    }

    // Whatever happened, the folder holds the output alone or nothing: no temporary
    // file, no broken file under the final name.
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(outputFolder))
      names.push_back(file.path().string());
    EXPECT_EQ(names, ok ? std::vector<std::string>{path} : std::vector<std::string>{});
  }

  bool ok = false;
  std::string reason;
  std::string path;   // of the output
  int32_t depth = 0;  // the depth the image was written with

 private:
  testing::TempDir dir_;
};

// Where the format's writer keeps every pixel, once no colours had to be reduced.
bool IsLossless(std::string_view extension) {
  for (std::string_view lossless : {"bmp", "exr", "gif", "hdr", "ico", "jxr", "pcx", "pfm", "png",
                                    "ppm", "psd", "tga", "tiff", "webp", "xpm"})
    if (extension == lossless) return true;
  return false;
}

Rgba Flattened(Rgba c) {
  const auto over = [&](uint8_t value) {
    return static_cast<uint8_t>((value * c.alpha + 255 * (255 - c.alpha) + 127) / 255);
  };
  return {over(c.red), over(c.green), over(c.blue), 255};
}

int ChannelDistance(Rgba a, Rgba b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

Rgba FiveBitsOf(Rgba c) {
  return {static_cast<uint8_t>(c.red >> 3), static_cast<uint8_t>(c.green >> 3),
          static_cast<uint8_t>(c.blue >> 3), c.alpha};
}

// Where the pixels read back differ from the source's (flattened onto white where the
// format holds no transparency); empty when they all match.
std::string FirstPixelMismatch(const Picture& picture, const Source& source,
                               const OutputFormat& format, int depth) {
  const BitmapEntrySpec& entry = source.entry;
  const bool floats = format.extension == "hdr" || format.extension == "exr" ||
                      format.extension == "pfm";
  const bool flattens = !format.keepsTransparency;
  for (unsigned y = 0; y < picture.height; ++y) {
    for (unsigned x = 0; x < picture.width; ++x) {
      Rgba expected = entry.pixel(static_cast<int>(x), static_cast<int>(y));
      // Compositing and floating-point encodings may round either way.
      const int tolerance = floats ? 2 : flattens && expected.alpha < 255 ? 1 : 0;
      if (flattens) expected = Flattened(expected);
      if (depth != 32) expected.alpha = 255;
      const Rgba actual = picture.At(x, y);
      const bool invisible = expected.alpha == 0;
      // Readers widen 5-bit channels in their own ways; the top 5 bits are the same.
      const int distance = depth == 16 ? ChannelDistance(FiveBitsOf(actual), FiveBitsOf(expected))
                                       : ChannelDistance(actual, expected);
      if ((!invisible && distance > tolerance) ||
          actual.alpha != expected.alpha) {
        std::ostringstream where;
        where << "pixel " << x << "," << y << ": ";
        testing::PrintTo(actual, &where);
        where << " instead of ";
        testing::PrintTo(expected, &where);
        return where.str();
      }
    }
  }
  return "";
}

// Some readers pick their own depth: PNG and WebP store opaque 32-bit images without
// alpha, XPM comes back palettised when it has few colours, DDS as 24 or 32 bits.
bool StoredAs(std::string_view extension, int written, unsigned stored) {
  if (static_cast<int>(stored) == written) return true;
  if (extension == "png" || extension == "webp") return written == 32 && stored == 24;
  if (extension == "xpm") return stored == 8 || stored == 24;
  if (extension == "dds") return stored == 24 || stored == 32;
  return false;
}

// The header of a bitmap file states the sizes the file really has.
void ExpectBitmapHeaderFitsTheFile(const std::string& path) {
  const std::string bytes = testing::ReadFile(path);
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(ReadU32(bytes, 2), bytes.size()) << "file size field";
  const uint32_t pixelOffset = ReadU32(bytes, 10);
  ASSERT_LE(pixelOffset, bytes.size());
  const uint32_t imageSize = ReadU32(bytes, 34);
  // Uncompressed bitmaps may leave the image size 0; their rows then fill the rest.
  const auto width = static_cast<uint32_t>(ReadU32(bytes, 18));
  const auto height = static_cast<uint32_t>(ReadU32(bytes, 22));
  const uint32_t bpp = ReadU16(bytes, 28);
  const uint32_t compression = ReadU32(bytes, 30);
  if (compression != 1) {
    EXPECT_EQ(bytes.size() - pixelOffset, (width * bpp + 31) / 32 * 4 * height)
        << "pixel bytes of " << width << "x" << height << " at " << bpp << " bits";
  }
  if (compression == 1 || imageSize != 0) {
    EXPECT_EQ(imageSize, bytes.size() - pixelOffset) << "image size field";
  }
}

// The file was written as the format and depth ask, and reads back whole.
void ExpectWrittenFaithfully(const Conversion& file, const Source& source,
                             const OutputFormat& format, int depthSetting) {
  const BitmapEntrySpec& entry = source.entry;
  const int depth = depthSetting ? depthSetting : AutoDepth(format.extension, entry.bpp);
  EXPECT_EQ(file.depth, depth);
  const unsigned limit = format.squareLimit;
  const bool rescaled = limit != 0 && (static_cast<unsigned>(entry.width) > limit ||
                                       static_cast<unsigned>(entry.height) > limit);
  const unsigned width = rescaled ? limit : static_cast<unsigned>(entry.width);
  const unsigned height = rescaled ? limit : static_cast<unsigned>(entry.height);

  const testing::Reader reader = testing::ReaderOf(format, width, height, depth);
  SCOPED_TRACE(std::string("read back with ") + testing::ReaderName(reader));
  const std::optional<Picture> picture = testing::ReadBack(reader, file.path, format.extension);
  ASSERT_TRUE(picture) << "the file cannot be read back";
  EXPECT_EQ(picture->width, width);
  EXPECT_EQ(picture->height, height);
  // FreeImage reads every file back but the DevIL files for which ReaderOf chose DevIL.
  if (format.route != SaveRoute::DevIL || reader == testing::Reader::FreeImage) {
    const unsigned stored = testing::StoredDepth(file.path, format.extension);
    EXPECT_TRUE(StoredAs(format.extension, depth, stored)) << "stored with " << stored << " bits";
  }
  if (format.extension == "bmp") ExpectBitmapHeaderFitsTheFile(file.path);

  const bool reduced = depth < 24 && depth != entry.bpp;
  if (!IsLossless(format.extension) || reduced || rescaled || picture->width != width ||
      picture->height != height)
    return;
  EXPECT_EQ(FirstPixelMismatch(*picture, source, format, depth), "");
}

// An image a format cannot hold, and the reason its file fails with.
struct CannotHold {
  std::string_view source;     // the source's name
  std::string_view extension;  // the output format; empty for every format
  std::string_view reason;
};

// An icon's bitmap header names no bit fields (its compression is 0), so a 16-bit icon
// image is 5-5-5; one that states 5-6-5 bit fields is not an icon image, and every
// conversion of it fails with the icon reader's reason.
constexpr CannotHold kCannotHold[] = {
    {"16-bit 5-6-5", "", "compressed bitmap (compression 3)"},
};

// Converts `source` to every variant at "Auto" and every allowed depth; each must be
// written and read back, unless it is listed as one the format cannot hold, which must
// fail with its reason.
void ExpectEveryFormatWrites(const std::vector<Source>& sources) {
  for (const Variant& variant : Variants()) {
    const OutputFormat& format = *FindOutputFormat(variant.extension);
    std::vector<int> depths = AllowedDepths(format);
    depths.insert(depths.begin(), 0);
    for (const Source& source : sources) {
      for (int depth : depths) {
        SCOPED_TRACE(std::string(variant.extension) + (variant.label.empty() ? "" : " ") +
                     std::string(variant.label) + " from " + source.name + " at depth " +
                     std::to_string(depth));
        const Conversion file(source, variant, depth);
        const auto listed = std::ranges::find_if(kCannotHold, [&](const CannotHold& c) {
          return c.source == source.name &&
                 (c.extension.empty() || c.extension == variant.extension);
        });
        if (listed != std::end(kCannotHold)) {
          EXPECT_FALSE(file.ok);
          EXPECT_EQ(file.reason, listed->reason);
          continue;
        }
        EXPECT_TRUE(file.ok) << file.reason;
        if (file.ok) ExpectWrittenFaithfully(file, source, format, depth);
      }
    }
  }
}

TEST(EveryFormat, WritesEveryIconSizeAtEveryDepthAndReadsBack) {
  // Every size at 32 bits with alpha; the palette depths at two of the sizes, which shows
  // them at every output depth and keeps the table quick (quantising 256 x 256 palettes
  // for each 8-bit output would cost more than the rest of the table).
  std::vector<Source> sources;
  for (int side : {16, 24, 32, 48, 256})
    sources.push_back(MakeSource(SizeName(side, side, 32), side, side, 32));
  for (int side : {24, 48})
    for (int bpp : {8, 4}) sources.push_back(MakeSource(SizeName(side, side, bpp), side, side, bpp));
  ExpectEveryFormatWrites(sources);
}

TEST(EveryFormat, WritesImagesAtTheEdgesOfEachFormatOrFailsThemAlone) {
  std::vector<Source> sources = {
      MakeSource("1x1", 1, 1, 32),
      MakeSource("1x256", 1, 256, 32),
      MakeSource("256x1", 256, 1, 32),
      MakeSource("1-bit", 16, 16, 1),
      MakeSource("16-bit 5-5-5", 16, 16, 16),
  };
  Source transparent = MakeSource("fully transparent", 16, 16, 32);
  transparent.entry.pixel = [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 77, 0};
  };
  transparent.entry.masked = [](int, int) { return true; };
  sources.push_back(transparent);
  Source rgb565 = MakeSource("16-bit 5-6-5", 16, 16, 16);
  rgb565.entry.rgb565 = true;
  sources.push_back(rgb565);
  ExpectEveryFormatWrites(sources);
}

}  // namespace
}  // namespace tolvane

/*
 * Runs one icon file at a time through the whole conversion path. Fixture writes the icon as
 * in/tray.ico inside a fresh temporary folder, sets the output depth and gets a plan from
 * PlanConversion. It then renders the file with RenderFile and hands the result to
 * RunCommitter::CommitFile, whose last reported outcome gives the output path and reason. The
 * tests load or read the written files, or list the output folder, to check names, image choice,
 * sizes, transparency, palette bitmaps, replaced and failed files, and the reasons given for bad
 * input; ChooseImages is also called directly.
 */
#include "engine/run/render_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <tuple>

#include "engine/run/commit_file.h"
#include "engine/run/conversion_worker.h"
#include "engine/core/format_catalogue.h"
#include "platform/byte_order.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "support/recording_observer.h"
#include "support/icon_writer.h"
#include "support/scoped_limit.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::BitmapEntrySpec;
using testing::GetPixel;
using testing::IconOf;
using testing::Rgba;

// False only for the eight extensions listed, whose files are expected to keep a transparent
// corner; any other extension, such as jpg or bmp, is expected to turn it white.
bool Flattens(std::string_view extension) {
  for (std::string_view keeps : {"ico", "png", "jng", "jxr", "webp", "tga", "psd", "dds"})
    if (extension == keeps) return false;
  return true;
}

// What converting one file gave.
struct Converted {
  bool ok = false;
  std::string outputPath;  // of the last image, without image-number tag
  int32_t outputDepth = 0; // of the last image
  // The reason of the last reported outcome, empty if none was reported.
  std::string reason;
};

// Each Fixture gets its own temporary folder and fresh settings, so cases never see each other's
// files; `dir` is declared before `outputFolder`, which is initialised from its path.
struct Fixture {
  testing::TempDir dir;
  Settings settings;
  std::string outputFolder = dir.path() + "out/";

  Fixture() {
    ResetSettings(settings, true);
    std::filesystem::create_directories(outputFolder);
  }

  // Converts `icon` to `extension` at `depth`.
  Converted Convert(const std::string& icon, std::string_view extension, int depth) {
    // Every input is written to the same name, so outputs are named tray.<extension>, with [n]
    // tags when several images are written.
    WriteInput(icon);
    return ConvertInput(extension, depth);
  }

  void WriteInput(const std::string& icon) { testing::WriteFile(dir / "in/tray.ico", icon); }

  // Renders the input and commits it as the only file of a run.
  Converted ConvertInput(std::string_view extension, int depth) {
    // The depth is set through the setting table, in the group "Output" under the name
    // "<extension> BPP", such as "png BPP"; most tests pass 0.
    SetNumericSetting(settings, *FindSetting("Output", std::string(extension) + " BPP"), depth);
    const std::shared_ptr<const ConversionPlan> plan =
        PlanConversion(settings, {.outputFolder = outputFolder,
                                  .outputExtension = std::string(extension)})
            .plan;
    // EXPECT rather than ASSERT: a missing plan fails the test and returns a Converted with ok
    // false.
    EXPECT_TRUE(plan);
    if (!plan) return {};
    ConversionRun run;
    ResetRunState(run, "/");
    const InputEntry input{dir / "in/tray.ico", ""};
    // The same render function does the first rendering and is then handed to CommitFile.
    const auto render = [&](const RenderJob& job) { return RenderFile(*plan, job); };
    RenderedFile rendered = render({.entry = input, .counters = run.counters});
    Converted converted;
    // The depth of the last rendered image, left at 0 when no image was rendered.
    if (!rendered.images.empty()) converted.outputDepth = rendered.images.back().depth;
    testing::RecordingObserver outcomes;
    // The committer reports each outcome to `outcomes`; only the last one is read.
    RunCommitter committer(run, *plan, {input}, &outcomes);
    converted.ok = committer.CommitFile(std::move(rendered), render);
    if (!outcomes.outcomes.empty()) {
      converted.outputPath = outcomes.outcomes.back().outputPath;
      converted.reason = outcomes.outcomes.back().reason;
    }
    return converted;
  }
};

ImageHandle Load(const std::string& path) {
  // The format is found from the file's bytes first, and from its extension only when the bytes
  // give FIF_UNKNOWN.
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
  return ImageHandle(FreeImage_Load(format, path.c_str(), 0));
}

// 8 bits per channel, whatever the file held; float pixels are scaled from 0..1.
ImageHandle AsRgba(ImageHandle image) {
  if (!image) return image;
  // Float RGB is scaled by 255 with rounding and clamped: 0.5 gives 128.0, hence 128, and 1.2
  // gives 306.5, held at 255; alpha is set opaque because the type has none.
  if (FreeImage_GetImageType(image.get()) == FIT_RGBF) {
    ImageHandle bytes(FreeImage_Allocate(image.width(), image.height(), 32));
    for (unsigned y = 0; y < image.height(); ++y) {
      const auto* in = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(image.get(), y));
      BYTE* out = FreeImage_GetScanLine(bytes.get(), y);
      for (unsigned x = 0; x < image.width(); ++x) {
        const auto scale = [](float v) {
          return static_cast<BYTE>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
        };
        out[x * 4 + FI_RGBA_RED] = scale(in[x].red);
        out[x * 4 + FI_RGBA_GREEN] = scale(in[x].green);
        out[x * 4 + FI_RGBA_BLUE] = scale(in[x].blue);
        out[x * 4 + FI_RGBA_ALPHA] = 255;
      }
    }
    return bytes;
  }
  // Other non-bitmap types are brought to 24 bits first, which drops any alpha they had, and then
  // every image is made 32-bit.
  if (FreeImage_GetImageType(image.get()) != FIT_BITMAP)
    image = ImageHandle(FreeImage_ConvertTo24Bits(image.get()));
  return ImageHandle(FreeImage_ConvertTo32Bits(image.get()));
}

// A square 32-bit entry filled with one colour, opaque red by default.
BitmapEntrySpec Sized(int side, Rgba colour = Rgba{200, 10, 10, 255}) {
  return {.width = side, .height = side, .bpp = 32, .pixel = [=](int, int) { return colour; }};
}

TEST(RenderFile, FrameLoadingPicksImagesAndTagsThemWhenAllAreWritten) {
  const std::string four = IconOf({Sized(16), Sized(32), Sized(48), Sized(64)});
  struct Case {
    int32_t frameLoading;
    std::vector<std::string> names;
  };
  // Setting 0 writes every image with a [n] tag; settings 1, 2 and 3 each write one image without
  // a tag.
  const Case cases[] = {
      {0, {"tray[1].png", "tray[2].png", "tray[3].png", "tray[4].png"}},
      {1, {"tray.png"}},
      {2, {"tray.png"}},
      {3, {"tray.png"}},
  };
  for (const Case& c : cases) {
    Fixture fixture;
    fixture.settings.icoFrameLoading = c.frameLoading;
    fixture.Convert(four, "png", 0);
    EXPECT_EQ(testing::NamesIn(fixture.outputFolder), c.names) << c.frameLoading;
  }
  Fixture middle;
  middle.settings.icoFrameLoading = 2;
  const Converted file = middle.Convert(four, "png", 0);
  EXPECT_EQ(Load(file.outputPath).width(), 32u);  // image 1 of 0..3

  Fixture single;
  // With the default settings, a single image is written without a tag.
  single.Convert(IconOf({Sized(16)}), "png", 0);
  EXPECT_EQ(testing::NamesIn(single.outputFolder), std::vector<std::string>{"tray.png"});
}

TEST(RenderFile, ChoosesImagesByPlaceAndBySize) {
  // Middle picks index 1 of four equal ranks and 2 of five, a single image is chosen by every
  // mode, and for Random the third argument gives the index, 3 of 5 here.
  const auto same = [](int count) { return std::vector<ImageRank>(static_cast<size_t>(count), {256, 32}); };
  EXPECT_EQ(ChooseImages(FrameLoading::Middle, same(4), 0), std::vector<int>{1});
  EXPECT_EQ(ChooseImages(FrameLoading::Middle, same(5), 0), std::vector<int>{2});
  EXPECT_EQ(ChooseImages(FrameLoading::Middle, same(1), 0), std::vector<int>{0});
  EXPECT_EQ(ChooseImages(FrameLoading::Last, same(1), 0), std::vector<int>{0});
  EXPECT_EQ(ChooseImages(FrameLoading::Random, same(1), 0), std::vector<int>{0});
  EXPECT_EQ(ChooseImages(FrameLoading::Random, same(5), 3), std::vector<int>{3});
  EXPECT_EQ(ChooseImages(FrameLoading::All, same(0), 0), std::vector<int>{});
  // Ties go to the deeper image, then to the first; a malformed image (no pixels) only
  // when all are.
  const std::vector<ImageRank> mixed = {{256, 8}, {0, 0}, {1024, 4}, {1024, 32}, {256, 32}};
  // Largest: entries 2 and 3 tie at 1024, and 3 wins as the deeper (32 over 4). Smallest skips {0,
  // 0}, then 0 and 4 tie at 256 and 4 wins at depth 32. Among equal ranks the first, 0, wins, and
  // two default ranks are both malformed, so the first is still chosen.
  EXPECT_EQ(ChooseImages(FrameLoading::Largest, mixed, 0), std::vector<int>{3});
  EXPECT_EQ(ChooseImages(FrameLoading::Smallest, mixed, 0), std::vector<int>{4});
  EXPECT_EQ(ChooseImages(FrameLoading::Smallest, same(3), 0), std::vector<int>{0});
  EXPECT_EQ(ChooseImages(FrameLoading::Largest, std::vector<ImageRank>(2), 0), std::vector<int>{0});
}

TEST(RenderFile, IconsAreLimitedTo128PixelsASide) {
  // Each case expects a 128 x 128 result, including the 256 x 64 source and the one already at
  // 128.
  for (auto [width, height, expected] : {std::tuple{256, 256, 128u}, {256, 64, 128u}, {128, 128, 128u}}) {
    ImageHandle source = testing::MakeImage(width, height, 32, Rgba{1, 2, 3, 255});
    const std::string icon = testing::IconBytes(
        {.entries = {{testing::PngEntryData(source), width % 256, height % 256, 32}}});
    Fixture fixture;
    const Converted file = fixture.Convert(icon, "ico", 0);
    ImageHandle written = Load(file.outputPath);
    EXPECT_EQ(written.width(), expected);
    EXPECT_EQ(written.height(), expected);
  }
}

TEST(RenderFile, TransparentCornersTurnWhiteOnlyWhereTheFormatCannotKeepThem) {
  // The 4 x 4 corner where x and y are below 4 is fully transparent; the rest is opaque blue.
  BitmapEntrySpec entry{.width = 32, .height = 32, .bpp = 32, .pixel = [](int x, int y) {
    return (x < 4 && y < 4) ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 255, 255};
  }};
  const std::string icon = IconOf({entry});
  for (std::string_view extension : {"jpg", "bmp", "png", "tga", "webp", "ico"}) {
    Fixture fixture;
    const Converted file = fixture.Convert(icon, extension, 0);
    // AsRgba brings every format to 8-bit RGBA, so one pixel read serves all six.
    ImageHandle written = AsRgba(Load(file.outputPath));
    const Rgba corner = GetPixel(written.get(), 0, 0);
    // Flattening formats must show near-white, each channel above 240, where the corner was; the
    // others must keep alpha 0.
    if (Flattens(extension))
      EXPECT_GT(std::min({corner.red, corner.green, corner.blue}), 240) << extension;
    else
      EXPECT_EQ(corner.alpha, 0) << extension;
  }
}

TEST(RenderFile, ExactPaletteBitmapsHoldOnlyTheColoursInUse) {
  BitmapEntrySpec entry{.width = 16, .height = 16, .bpp = 8,
                       .pixel = [](int x, int) { return Rgba{static_cast<uint8_t>(x * 17), 0, 0, 255}; }};
  entry.palette = testing::GreyPalette(8);
  for (int i = 0; i < 16; ++i) entry.palette[i] = Rgba{static_cast<uint8_t>(i * 17), 0, 0, 255};
  Fixture fixture;
  // With bmpColorTable at 1, the file is expected to carry a table of just the 16 colours in use.
  fixture.settings.bmpColorTable = 1;
  const Converted file = fixture.Convert(IconOf({entry}), "bmp", 8);
  const std::string bytes = testing::ReadFile(file.outputPath);
  const auto u32 = [&](size_t at) { return ReadU32(bytes, at); };
  // 118 is 14 bytes of file header, 40 of info header and 16 x 4 of colour table, and the pixel
  // data starts there; 16 rows of 16 one-byte pixels (already a multiple of 4) add 256, 374 in
  // all. Offset 2 holds the file size and offset 10 the data offset.
  ASSERT_GT(bytes.size(), 118u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), bytes.size());
  EXPECT_EQ(u32(10), 118u);
  EXPECT_EQ(u32(46), 16u);  // colours used
  EXPECT_EQ(u32(50), 16u);  // colours important
  EXPECT_EQ(bytes.size(), 118u + 16 * 16);
  ImageHandle written = Load(file.outputPath);
  EXPECT_EQ(written.bpp(), 8u);
  EXPECT_EQ(GetPixel(written.get(), 15, 0), (Rgba{255, 0, 0, 255}));
}

TEST(RenderFile, DevilFormatsReplaceAReadOnlyFileAndDdsHasMipmaps) {
  // Each format must replace a read-only file holding "old" with the new 32-pixel image and leave
  // no other file behind.
  for (std::string_view extension : {"dds", "psd", "pcx"}) {
    Fixture fixture;
    const std::string target = fixture.outputFolder + "tray." + std::string(extension);
    testing::WriteFile(target, "old");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    const Converted file = fixture.Convert(IconOf({Sized(32)}), extension, 0);
    ImageHandle written = Load(file.outputPath);
    ASSERT_TRUE(written) << extension;
    EXPECT_EQ(written.width(), 32u);
    EXPECT_EQ(testing::NamesIn(fixture.outputFolder).size(), 1u) << extension;
    if (extension == "dds") {
      const std::string bytes = testing::ReadFile(file.outputPath);
      // In a DDS file the 4-byte magic is followed by the header, whose mipmap count sits 24 bytes
      // in, at byte 28; reading one byte takes the low byte of the little-endian count.
      EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 6);  // 32, 16, 8, 4, 2, 1
    }
  }
}

TEST(RenderFile, AFailedSaveLeavesNeitherAPartialFileNorATemporaryOne) {
  Fixture fixture;
  // A folder stands where the output file would go: the file cannot be written.
  std::filesystem::create_directories(fixture.outputFolder + "tray.png");
  Converted file = fixture.Convert(IconOf({Sized(16)}), "png", 0);
  EXPECT_FALSE(file.ok);
  // The reason carries the path and the system's error text for writing onto a folder.
  EXPECT_EQ(file.reason, "cannot write " + fixture.outputFolder + "tray.png: Is a directory");
  EXPECT_EQ(testing::NamesIn(fixture.outputFolder), std::vector<std::string>{"tray.png"});

  // The second image cannot reach its name: the first, already in place, is taken back.
  Fixture second;
  std::filesystem::create_directories(second.outputFolder + "tray[2].png");
  file = second.Convert(IconOf({Sized(16), Sized(32)}), "png", 0);
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.reason, "cannot write " + second.outputFolder + "tray[2].png: Is a directory");
  // Only the blocking folder is left: tray[1].png had already been written, and it has been taken
  // away again.
  EXPECT_EQ(testing::NamesIn(second.outputFolder), std::vector<std::string>{"tray[2].png"});

  Fixture vanished;
  // With the output folder gone, the reason names the folder rather than a file.
  std::filesystem::remove_all(vanished.outputFolder);
  file = vanished.Convert(IconOf({Sized(16)}), "png", 0);
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.reason,
            "cannot open the output folder " + vanished.outputFolder + ": No such file or directory");
}

TEST(RenderFile, AFullDiskLeavesTheOldFileWholeOnEverySaveRoute) {
  // Noise, so that no format can compress the image below the limit.
  BitmapEntrySpec entry{.width = 128, .height = 128, .bpp = 8, .pixel = [](int x, int y) {
    // Each level is 0..250; a 128 x 128 image of one byte per pixel is 16384 bytes before
    // compression, far over the limit.
    const auto level = static_cast<uint8_t>((x * 7919 + y * 104729) % 251);
    return Rgba{level, level, level, 255};
  }};
  // Eight save routes, BMP among them both with an exact palette and at 24 bits, each starting
  // with a file holding "old" at the target.
  for (auto [extension, depth, exactPalette] :
       {std::tuple{"png", 0, false}, {"psd", 0, false}, {"pcx", 0, false}, {"bmp", 8, true},
        {"bmp", 24, false}, {"jxr", 0, false}, {"j2k", 24, false}, {"ico", 0, false}}) {
    Fixture fixture;
    fixture.settings.bmpColorTable = exactPalette ? 1 : 0;
    const std::string target = fixture.outputFolder + "tray." + extension;
    testing::WriteFile(target, "old");
    fixture.WriteInput(IconOf({entry}));
    Converted file;
    {
      // Files may grow only to 1500 bytes, as on a disk that is full.
      std::signal(SIGXFSZ, SIG_IGN);
      const testing::ScopedLimit full(RLIMIT_FSIZE, 1500);
      file = fixture.ConvertInput(extension, depth);
    }
    EXPECT_FALSE(file.ok) << extension;
    EXPECT_EQ(file.reason, "cannot write the file: File too large") << extension;
    // The old file must stay whole and no temporary file may be left, so the folder holds one
    // name.
    EXPECT_EQ(testing::ReadFile(target), "old") << extension;
    EXPECT_EQ(testing::NamesIn(fixture.outputFolder).size(), 1u) << extension;
  }
}

TEST(RenderFile, FilesThatAreNotIconsFailWithTheirReason) {
  // A GIF header is not an icon header; a PNG signature followed by junk is taken as PNG and fails
  // as cut short. Neither case leaves a file.
  for (const auto& [bytes, reason] :
       {std::pair{"GIF89a and more", "not an icon file: its first bytes are not an icon header"},
        {"\x89PNG\r\n\x1A\n and more", "PNG image cut short"}}) {
    Fixture fixture;
    const Converted file = fixture.Convert(bytes, "png", 0);
    EXPECT_FALSE(file.ok);
    EXPECT_EQ(file.reason, reason);
    EXPECT_TRUE(testing::NamesIn(fixture.outputFolder).empty());
  }
}

TEST(RenderFile, AFailingMiddleImageFailsTheFileAndLeavesNothingOfIt) {
  BitmapEntrySpec broken = Sized(32);
  // A bitmap entry with compression 1 is refused; as image 2 of 3 it fails the whole file, and
  // image 1, which did render, is not written either.
  broken.compression = 1;
  Fixture fixture;
  const Converted file = fixture.Convert(IconOf({Sized(16), broken, Sized(48)}), "png", 0);
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.reason, "image 2 of 3: compressed bitmap (compression 1)");
  EXPECT_TRUE(testing::NamesIn(fixture.outputFolder).empty());

  // The other images alone convert.
  fixture.settings.icoFrameLoading = 3;
  // The input written before is converted again with setting 3, which writes one untagged image.
  EXPECT_TRUE(fixture.ConvertInput("png", 0).ok);
  EXPECT_EQ(testing::NamesIn(fixture.outputFolder), std::vector<std::string>{"tray.png"});
}

TEST(RenderFile, ASizeTheFormatCannotStoreFailsWithTheSize) {
  Fixture fixture;
  // Resizing to 17000 x 4 exceeds webp's 16383-pixel side, so the reason gives both the asked size
  // and the limit.
  fixture.settings.doImageResize = 1;
  fixture.settings.imageWidth = 17000;
  fixture.settings.imageHeight = 4;
  const Converted file = fixture.Convert(IconOf({Sized(16)}), "webp", 0);
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.reason, "17000x4 pixels is larger than webp can store (16383 a side)");
}

}  // namespace
}  // namespace tolvane

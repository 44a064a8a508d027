/*
 * Checks the output and input format catalogues against the settings and the image libraries they
 * feed. Format settings become library save flags through FormatOptionsFrom and then SaveFlagsFor,
 * and each case compares the whole flag word. Other cases hold the catalogues to the setting
 * table: the first rows are the setting defaults, and each named quality key is a ranged setting.
 * They also pin a fixed format order, fixed save routes and ascending depths. Lookups accept only
 * exact lower-case extensions.
 */
#include "engine/core/format_catalogue.h"

#include <FreeImage.h>
#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "settings/setting_table.h"

namespace tolvane {
namespace {

// One row of the flags table: an extension, a change to default settings, and the exact flag word
// expected. The plain function pointer takes only captureless lambdas.
struct FlagsCase {
  std::string_view extension;
  void (*configure)(Settings&);
  int32_t flags;
};

TEST(SaveFlagsFor, FollowTheFormatSettings) {
  // The jpg rows OR quality with the subsampling and save-as flags; for example, 85 with chroma 2
  // and save-as 3 gives 85 | 4:2:0 | progressive. WebP quality 100 gives the lossless flag in
  // place of the number 100, while 99 stays the bare number.
  const FlagsCase cases[] = {
      {"jpg", [](Settings& s) { s.jpgQuality = 85, s.jpgChroma = 2, s.jpgSaveAs = 3; },
       85 | JPEG_SUBSAMPLING_420 | JPEG_PROGRESSIVE},
      {"jpg", [](Settings& s) { s.jpgQuality = 95, s.jpgChroma = 0, s.jpgSaveAs = 1; },
       95 | JPEG_SUBSAMPLING_444 | JPEG_BASELINE},
      // A code that no keyword names adds no flag.
      {"jpg", [](Settings& s) { s.jpgQuality = 50, s.jpgChroma = 9, s.jpgSaveAs = 2; }, 50 | JPEG_OPTIMIZE},
      {"webp", [](Settings& s) { s.webpQuality = 100; }, WEBP_LOSSLESS},
      {"webp", [](Settings& s) { s.webpQuality = 99; }, 99},
      {"png", [](Settings& s) { s.pngCompression = 0, s.pngInterlaced = 1; },
       PNG_Z_NO_COMPRESSION | PNG_INTERLACED},
      {"png", [](Settings& s) { s.pngCompression = 2; }, PNG_Z_DEFAULT_COMPRESSION},
      {"png", [](Settings& s) { s.pngCompression = 7; }, 0},
      {"tiff", [](Settings& s) { s.tiffCompression = 6, s.tiffColorMode = 1; }, TIFF_LZW | TIFF_CMYK},
      {"tiff", [](Settings& s) { s.tiffCompression = 0, s.tiffColorMode = 2; }, TIFF_NONE},
      {"exr", [](Settings& s) { s.exrCompression = 2; }, EXR_PIZ},
      {"exr", [](Settings& s) { s.exrCompression = 5; }, 0},
      {"bmp", [](Settings& s) { s.bmpCompression = 1; }, BMP_SAVE_RLE},
      {"tga", [](Settings& s) { s.tgaCompression = 1; }, TARGA_SAVE_RLE},
      {"jxr", [](Settings&) {}, JXR_LOSSLESS},
      {"gif", [](Settings&) {}, 0},
  };
  // Settings are reset to defaults for each row, so one row's changes never carry into the next.
  for (const FlagsCase& c : cases) {
    Settings settings;
    ResetSettings(settings, true);
    c.configure(settings);
    EXPECT_EQ(SaveFlagsFor(c.extension, FormatOptionsFrom(settings)), c.flags) << c.extension;
  }
}

// The settings' defaults name the first rows of the catalogues.
TEST(FormatCatalogue, FirstRowsAreTheDefaultFormats) {
  EXPECT_EQ(SettingRow("Output", "Format").textDefault, OutputFormats().front().extension);
  EXPECT_EQ(SettingRow("Input", "Format").textDefault, InputKinds().front());
}

// Every quality a format names is a setting with a range.
TEST(FormatCatalogue, QualitySettingsHaveRanges) {
  // Formats with an empty quality key are skipped, so SettingRow is asked only for keys the
  // catalogue names.
  for (const OutputFormat& format : OutputFormats()) {
    if (format.qualityKey.empty()) continue;
    const SettingDef& quality = SettingRow("Output", format.qualityKey);
    EXPECT_LT(quality.minimum, quality.maximum) << format.extension;
  }
}

TEST(FormatCatalogue, ListsTheOutputFormatsInOrderWithAscendingDepths) {
  std::string order;
  for (const OutputFormat& format : OutputFormats()) {
    order += std::string(format.extension) + " ";
    const std::vector<int> depths = AllowedDepths(format);
    ASSERT_FALSE(depths.empty()) << format.extension;
    // is_sorted accepts equal neighbours, so this checks ascending order, not uniqueness.
    EXPECT_TRUE(std::ranges::is_sorted(depths)) << format.extension;
  }
  // Every format not named here is FreeImage's.
  const std::map<std::string_view, SaveRoute> ownRoutes = {
      {"bmp", SaveRoute::Bitmap},   {"dds", SaveRoute::DevIL},    {"ico", SaveRoute::Icon},
      {"j2k", SaveRoute::Jpeg2000}, {"jp2", SaveRoute::Jpeg2000}, {"jxr", SaveRoute::JpegXr},
      {"pcx", SaveRoute::DevIL},    {"png", SaveRoute::Png},      {"psd", SaveRoute::DevIL},
      {"xpm", SaveRoute::Xpm}};
  // Each route must match the map entry or, when the extension is absent from it, the FreeImage
  // route. A new format with its own writer therefore needs a map entry here.
  for (const OutputFormat& format : OutputFormats()) {
    const auto own = ownRoutes.find(format.extension);
    EXPECT_EQ(format.route, own == ownRoutes.end() ? SaveRoute::FreeImage : own->second)
        << format.extension;
  }
  // The trailing space comes from appending one after every extension.
  EXPECT_EQ(order, "bmp dds exr gif hdr ico j2k jng jp2 jpg jxr pbm pcx pfm pgm png ppm psd tga tiff "
                   "wbmp webp xpm ");
  // The id holds the library's own format constant: DevIL's for dds and FreeImage's for tga.
  EXPECT_EQ(FindOutputFormat("dds")->id, IL_DDS);
  EXPECT_EQ(FindOutputFormat("tga")->id, FIF_TARGA);
}

TEST(FormatCatalogue, AcceptsExactExtensionsAndTheirDepths) {
  EXPECT_TRUE(IsOutputFormat("jpg"));
  // Matching is case-sensitive and takes no aliases, so both JPG and jpeg are refused.
  EXPECT_FALSE(IsOutputFormat("JPG"));
  EXPECT_FALSE(IsOutputFormat("jpeg"));
  // Depth 0 stands for "Auto" and is accepted. Png allows 48 but not 16, and an unknown extension
  // fails at any depth.
  EXPECT_TRUE(IsAllowedBitDepth("png", 0));
  EXPECT_TRUE(IsAllowedBitDepth("png", 48));
  EXPECT_FALSE(IsAllowedBitDepth("png", 16));
  EXPECT_FALSE(IsAllowedBitDepth("jpeg", 8));
  EXPECT_EQ(RebuildInputExtensions(), (std::vector<std::string>{"ico", "cur", "exe", "dll", "icl",
                                                                 "ocx", "cpl", "scr", "ani"}));
  EXPECT_EQ(InputCatalogue().front().description, "Windows Icon");
  EXPECT_EQ(InputCatalogue().back().description, "Windows Animated Cursor");
  // Icon-bearing kinds such as cur, exe and ani are all read as ico.
  for (std::string_view kind : {"ico", "cur", "exe", "ani"}) EXPECT_EQ(ReadsAs(kind), "ico");
}

}  // namespace
}  // namespace tolvane

/*
 * Checks the settings table and the value helpers around it: row lookup by group and key, keyword
 * text to numeric code and back, colour text, console and windowed defaults from ResetSettings,
 * and how option values are parsed and stored. Def fetches a row through FindSetting and records a
 * missing row as a test failure. The last test walks every row of SettingTable and checks its
 * dialog columns. The labels and items must be texts that LanguageTable knows, the linked names
 * must be rows FindSetting finds, and the panels must be formats FindOutputFormat knows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/format_catalogue.h"
#include "settings/color_text.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

const SettingDef& Def(std::string_view group, std::string_view key) {
  const SettingDef* def = FindSetting(group, key);
  // EXPECT_NE records a missing row with its group and key as a non-fatal failure, so the test
  // goes on.
  EXPECT_NE(def, nullptr) << group << "/" << key;
  return *def;
}

// One lookup: the row whose input keyword list is searched, the text to read and the code
// expected.
struct KeywordCase {
  std::string_view group, key, text;
  int32_t code;
};

TEST(KeywordToCode, ReadsKeywordsThroughTheSettingsInputList) {
  // Matching ignores case but not spaces or spelling, so 'bayer 8' and 'LANCZO' fall to 0, like
  // 'nonsense'. Font Effect accepts only the spelling 'strikethrought'. Several rows share one
  // compression list, which is why PNG reads 'rle' and 'zlib9'.
  const KeywordCase cases[] = {
      {"Adjustment", "Image Dither Algorithm", "bayer8", 2},
      {"Adjustment", "Image Dither Algorithm", "bayer 8", 0},
      {"Adjustment", "Image Dither Algorithm", "CLUSTER16", 6},
      {"Output", "TIFF Compression", "PIZ", 2},      // shared compression list
      {"Output", "PNG Compression", "rle", 1},       // RLE selects zlib level 1 for PNG
      {"Output", "PNG Compression", "ZLIB9", 3},
      {"Output", "EXR Compression", "LOGLUV", 8},
      {"Output", "BMP Compression", "adobedeflate", 5},
      {"Output", "TIFF Compression", "nonsense", 0},
      {"Transform", "Image Resize Algorithm", "LANCZO", 0},
      {"Watermark", "Font Effect", "strikethrought", 2},
      {"Watermark", "Font Effect", "STRIKETHROUGH", 0},
      {"Watermark", "Image Position", "middlecenter", 4},
      {"Transform", "Image Height Unit", "Percent", 1},
      {"Advanced", "File Timestamp", "CUSTOM", 2},
  };
  for (const KeywordCase& c : cases)
    EXPECT_EQ(KeywordToCode(Def(c.group, c.key).inputKeywords, c.text), c.code)
        << c.key << " " << c.text;
}

// CodeToKeyword takes the whole row and answers with that row's own keyword in lower case. A code
// past the end of the list, such as 4 for PNG, or a negative code gives an empty string.
TEST(CodeToKeyword, EchoesThroughTheSettingsOwnListInLowerCase) {
  EXPECT_EQ(CodeToKeyword(Def("Output", "TIFF Compression"), 2), "ccittfax4");
  EXPECT_EQ(CodeToKeyword(Def("Output", "PNG Compression"), 2), "zlib6");
  EXPECT_EQ(CodeToKeyword(Def("Output", "EXR Compression"), 2), "piz");
  EXPECT_EQ(CodeToKeyword(Def("Frame", "Do Frame"), 1), "solid");
  EXPECT_EQ(CodeToKeyword(Def("Watermark", "Do Watermark"), 2), "image");
  EXPECT_EQ(CodeToKeyword(Def("Output", "PNG Compression"), 4), "");
  EXPECT_EQ(CodeToKeyword(Def("Output", "PNG Compression"), -1), "");
}

// Image Rotation exists in both Watermark and Transform, and Format in both Input and Output, so
// the group decides which Settings member a key names. Lower-case names find the same rows, and an
// unknown key yields nullptr.
TEST(SettingTable, GroupAndKeyLookUpIgnoresCaseAndTellsDuplicateKeysApartByGroup) {
  EXPECT_EQ(FindSetting("watermark", "image rotation")->field,
            SettingField(&Settings::watermarkImageRotation));
  EXPECT_EQ(FindSetting("Transform", "Image Rotation")->field,
            SettingField(&Settings::imageRotation));
  EXPECT_EQ(FindSetting("Output", "Format")->field, SettingField(&Settings::outputFormat));
  EXPECT_EQ(FindSetting("Input", "Format")->field, SettingField(&Settings::inputFormat));
  EXPECT_EQ(FindSetting("Output", "Nothing"), nullptr);
}

// Colour text is read as three hex pairs, and reading a pair stops at a non-hex digit, so '1Z'
// gives 1 and 'ZZ' gives 0. Text that is not exactly six characters long, here four or seven,
// gives black. Writing uses upper-case pairs.
TEST(ColorText, ReadsPairsAndWritesUpperCase) {
  EXPECT_EQ(ColorFromText("ff8000"), (Rgb{255, 128, 0}));
  EXPECT_EQ(ColorFromText("1Z00ZZ"), (Rgb{1, 0, 0}));
  EXPECT_EQ(ColorFromText("FFFF"), (Rgb{0, 0, 0}));
  EXPECT_EQ(ColorFromText("FFFFFF0"), (Rgb{0, 0, 0}));
  EXPECT_EQ(ColorToText({10, 0, 255}), "0A00FF");
}

// Passing true gives the console defaults and false the window ones; only the window defaults keep
// the aspect ratio.
TEST(ResetSettings, GivesTheDefaultsOfEachFace) {
  Settings console;
  ResetSettings(console, true);
  EXPECT_EQ(console.keepAspectRatio, 0);
  EXPECT_EQ(console.cfg, 19);
  EXPECT_EQ(console.jpgQuality, 95);
  EXPECT_EQ(console.imageGamma, 1.0f);
  EXPECT_EQ(console.imageResizeAlgorithm, 3);
  EXPECT_EQ(console.outputFormat, "bmp");
  EXPECT_EQ(console.inputFormat, "ico");
  EXPECT_EQ(console.filenameMask, "%filename%.%ext%");
  EXPECT_EQ(console.fontColors, console.backColors);
  EXPECT_EQ(console.textPosition, 8);
  // updateDate comes from the clock at reset, so only a lower bound can be checked, and
  // customTimestamp starts equal to it.
  EXPECT_GT(console.updateDate, 1'700'000'000);
  EXPECT_EQ(console.customTimestamp, console.updateDate);

  Settings window;
  ResetSettings(window, false, DisplaySize{1920, 1080});
  EXPECT_EQ(window.keepAspectRatio, 1);
  // Given a display, the 510-by-330 window is centred: (1920-510)/2 = 705 and (1080-330)/2 = 375.
  EXPECT_EQ(window.x, (1920 - 510) / 2);
  EXPECT_EQ(window.y, (1080 - 330) / 2);
  // This display is no wider than the window, so x takes the fallback 100, while the one spare row
  // still centres y to (331-330)/2 = 0. With no display size given, both coordinates are 100.
  ResetSettings(window, false, DisplaySize{510, 331});
  EXPECT_EQ(window.x, 100);
  EXPECT_EQ(window.y, 0);
  ResetSettings(window, false);
  EXPECT_EQ(window.x, 100);
  EXPECT_EQ(window.y, 100);
}

// The settings file path is set at run time and is not one of the defaults, so a reset keeps it.
TEST(ResetSettings, LeavesRuntimeFieldsAlone) {
  Settings settings;
  settings.settingsFilePath = "/tmp/x/config.ini";
  ResetSettings(settings, false);
  EXPECT_EQ(settings.settingsFilePath, "/tmp/x/config.ini");
}

// The flag is derived from the other fields and is only refreshed by UpdateColorCorrectionFlag. A
// gamma of 1.01 alone, or invert alone, turns it on.
TEST(ColorCorrectionFlag, FollowsBrightnessContrastGammaAndInvert) {
  Settings settings;
  ResetSettings(settings, true);
  UpdateColorCorrectionFlag(settings);
  EXPECT_EQ(settings.doImageColorCorrection, 0);
  settings.imageGamma = 1.01f;
  UpdateColorCorrectionFlag(settings);
  EXPECT_EQ(settings.doImageColorCorrection, 1);
  settings.imageGamma = 1.0f;
  settings.imageInvert = 1;
  UpdateColorCorrectionFlag(settings);
  EXPECT_EQ(settings.doImageColorCorrection, 1);
}

// BitDepthSetting maps an extension to its BPP member. An extension with no depth key, such as
// jpeg here, gives 0.
TEST(BitDepthSetting, FindsTheDepthKeyOfAnExtension) {
  Settings settings;
  ResetSettings(settings, true);
  settings.tiffBpp = 48;
  settings.pngBpp = 4;
  EXPECT_EQ(BitDepthSetting(settings, "tiff"), 48);
  EXPECT_EQ(BitDepthSetting(settings, "png"), 4);
  EXPECT_EQ(BitDepthSetting(settings, "jpeg"), 0);
}

struct ValueCase {
  std::string_view text;
  int32_t value;
};

TEST(ValueReading, IntegersReadLikeAtoiAndConsoleIntegersTakeHexAndBinary) {
  // ReadIntegerValue follows atoi: leading space and a sign are taken, reading stops at the first
  // non-digit, and no digits give 0. The text '4294967297' is 2^32 + 1, which wraps to 1.
  const ValueCase atoiCases[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3}, {"x5", 0}, {"", 0},
                                 {"95%", 95}, {"4294967297", 1}};
  for (const ValueCase& c : atoiCases) EXPECT_EQ(ReadIntegerValue(c.text), c.value) << c.text;
  // ReadConsoleInteger adds a '$' prefix for hex and '%' for binary after an optional minus: '$ff'
  // is 255, '-$10' is -16 and '%101' is 5. A prefix with no valid digits after it gives 0, and so
  // does plain text.
  const ValueCase consoleCases[] = {{"$ff", 255}, {"-$10", -16}, {"%101", 5}, {"\t12", 12},
                                    {"$", 0},     {"abc", 0},    {"%2", 0}};
  for (const ValueCase& c : consoleCases) EXPECT_EQ(ReadConsoleInteger(c.text), c.value) << c.text;
}

TEST(ValueReading, FloatsTakeTheSpecialWordsAndAPointInAnyLocale) {
  EXPECT_FLOAT_EQ(ReadFloatValue("1.5"), 1.5f);
  // A comma is not a decimal point here: '2,5' stops at the comma and reads 2. FormatFloatValue
  // writes six decimals, and the words Infinity and NaN for special values.
  EXPECT_FLOAT_EQ(ReadFloatValue("2,5"), 2.0f);
  EXPECT_FLOAT_EQ(ReadFloatValue("abc"), 0.0f);
  EXPECT_TRUE(std::isinf(ReadFloatValue("+INFINITY")));
  EXPECT_LT(ReadFloatValue("-infinity"), 0);
  EXPECT_TRUE(std::isnan(ReadFloatValue("nan")));
  EXPECT_EQ(FormatFloatValue(1.5f), "1.500000");
  EXPECT_EQ(FormatFloatValue(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(FormatFloatValue(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

// ApplyOptionValue parses a value by the option's kind and also sets the matching do-switch. '$5A'
// is hex for 90. --WM-TEXT and --WM-IMAGE set doWatermark to 1 and 2. --INVERT sets imageInvert to
// 1 even for the value '0' and refreshes the colour correction flag. --DITHER trims spaces before
// its keyword lookup.
TEST(ApplyOptionValue, StoresTheValueAndTurnsOnTheOptionsSwitch) {
  Settings settings;
  ResetSettings(settings, true);
  ApplyOptionValue(settings, *FindOption("--ROTATION"), "$5A");
  EXPECT_EQ(settings.imageRotation, 90);
  EXPECT_EQ(settings.doImageRotation, 1);
  ApplyOptionValue(settings, *FindOption("--WM-TEXT"), "hello");
  EXPECT_EQ(settings.doWatermark, 1);
  ApplyOptionValue(settings, *FindOption("--WM-IMAGE"), "logo.png");
  EXPECT_EQ(settings.doWatermark, 2);
  EXPECT_EQ(settings.image, "logo.png");
  ApplyOptionValue(settings, *FindOption("--INVERT"), "0");
  EXPECT_EQ(settings.imageInvert, 1);
  EXPECT_EQ(settings.doImageColorCorrection, 1);
  ApplyOptionValue(settings, *FindOption("--NO-SUBFOLDERS"), "");
  EXPECT_EQ(settings.keepSubfolders, 0);
  ApplyOptionValue(settings, *FindOption("--DITHER"), " bayer16 ");
  EXPECT_EQ(settings.imageDitherAlgorithm, 3);
  EXPECT_EQ(settings.doImageDither, 1);
  ApplyOptionValue(settings, *FindOption("--GAMMA"), "2.25");
  EXPECT_FLOAT_EQ(settings.imageGamma, 2.25f);
  ApplyOptionValue(settings, *FindOption("--FR-SOLID-TOP-COLOR"), "FF0000");
  EXPECT_EQ(settings.doFrame, 0);  // colours do not switch the frame on
  ApplyOptionValue(settings, *FindOption("--FR-SOLID-TOP"), "3");
  EXPECT_EQ(settings.doFrame, 1);
  EXPECT_EQ(FindOption("--PROFILE"), nullptr);
  EXPECT_EQ(FindOption("--bmp-bpp"), nullptr);  // callers upper-case first
}

// The dialog columns name interface texts and other rows; a typo there would show
// "%NO_STRING_ERROR%" or leave a row that nothing enables.
TEST(SettingTable, DialogColumnsNameExistingTextsRowsRangesAndFormats) {
  LanguageTable texts;
  // With the built-in texts loaded, kMissingText from LookupText means the name has no text at
  // all.
  texts.LoadBuiltinTexts();
  const auto rows = SettingTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    const SettingDef& def = rows[i];
    const DialogRow& dialog = def.dialog;
    const std::string where = std::string(def.group) + "/" + std::string(def.key);
    if (dialog.control == DialogControl::None) continue;
    // A Unit row has no label of its own. It must follow a Number row whose dialog items match its
    // keywords one for one.
    if (dialog.control == DialogControl::Unit) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(rows[i - 1].dialog.control, DialogControl::Number) << where;
      EXPECT_EQ(rows[i - 1].dialog.items.size(), def.keywords.size()) << where;
    } else {
      EXPECT_NE(texts.LookupText("Preferences", dialog.label), kMissingText) << where;
    }
    for (std::string_view item : dialog.items)
      EXPECT_NE(texts.LookupText("Preferences", item), kMissingText) << where << ": " << item;
    // A choice may show fewer items than the row has keywords, never more.
    if (dialog.control == DialogControl::Choice && !def.keywords.empty()) {
      EXPECT_LE(dialog.items.size(), def.keywords.size()) << where;
    }
    // Sliders and gamma fields need a non-empty range that holds their default.
    if (dialog.control == DialogControl::Slider || dialog.control == DialogControl::Gamma) {
      EXPECT_LT(def.minimum, def.maximum) << where;
      EXPECT_GE(def.numberDefault, def.minimum) << where;
      EXPECT_LE(def.numberDefault, def.maximum) << where;
    }
    if (dialog.control == DialogControl::BitDepth) {
      // A bit-depth row's panel names an output format and is lower-cased before the lookup.
      EXPECT_NE(FindOutputFormat(AsciiLower(dialog.panel)), nullptr) << where;
    }
    // list and enabledBy name other rows of the same group; an empty name means none.
    for (std::string_view named : {dialog.list, dialog.enabledBy}) {
      if (!named.empty()) {
        EXPECT_NE(FindSetting(def.group, named), nullptr) << where << ": " << named;
      }
    }
  }
  // These are spot checks of the ranges themselves: JPG quality starts at 1 and gamma stops at
  // 9.99.
  EXPECT_EQ(FindSetting("Output", "JPG Quality")->minimum, 1);
  EXPECT_EQ(FindSetting("Adjustment", "Image Gamma")->maximum, 9.99);
}

}  // namespace
}  // namespace tolvane

/*
 * Checks reading and writing the settings file and applying profiles. SettingsFileTest gives each
 * test a fresh temporary folder. Its Load writes the given text to config.ini there, points a
 * fresh Settings at it and runs LoadSettingsFile, so each test states only file contents and the
 * fields expected. Saving is checked byte by byte, by a round trip, and by failures that must
 * leave no file behind. ProfileTest reuses the same path but runs LoadProfile on console defaults,
 * where only the [cli] group is applied.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Saved files begin with this prefix; on loading, its presence makes the text read as UTF-8.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

class SettingsFileTest : public ::testing::Test {
 protected:
  Settings Load(const std::string& content) {
    WriteFile(path_, content);
    Settings settings;
    settings.settingsFilePath = path_;
    LoadSettingsFile(settings);
    return settings;
  }

  TempDir dir_;
  // This member is declared after dir_, so the folder exists before the path is built from it.
  std::string path_ = dir_ / "config.ini";
};

TEST_F(SettingsFileTest, MissingFileGivesWindowedDefaultsCentredOnTheDisplay) {
  Settings settings;
  settings.settingsFilePath = dir_ / "none.ini";
  // With no file, the windowed defaults apply and the 510-by-330 window is centred: (1000-510)/2 =
  // 245 and (800-330)/2 = 235.
  LoadSettingsFile(settings, DisplaySize{1000, 800});
  EXPECT_EQ(settings.keepAspectRatio, 1);
  EXPECT_EQ(settings.cfg, 19);
  EXPECT_EQ(settings.x, 245);
  EXPECT_EQ(settings.y, 235);
}

// Lines end in CR LF, and the file starts with kBom and an empty line. Each group ends with a '; '
// line. With saveWindowPosition at 0, the Window group is still written but empty. Tabs in values
// stay raw, and no two LF bytes ever follow each other.
TEST_F(SettingsFileTest, SavedFileHasTheExactLayout) {
  Settings settings;
  ResetSettings(settings, false);
  settings.settingsFilePath = path_;
  settings.saveWindowPosition = 0;
  settings.imageGamma = 1.5f;
  settings.recentOutFolders = "/a/\t/b/";
  ASSERT_TRUE(SaveSettingsFile(settings));
  const std::string bytes = ReadFile(path_);
  EXPECT_TRUE(bytes.starts_with(std::string(kBom) + "\r\n[General]\r\nCFG = 19\r\nLanguage = en\r\n"));
  EXPECT_NE(bytes.find("Save Window Position = 0\r\n; \r\n[Window]\r\n; \r\n[Interface]\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("[Output]\r\nFormat = bmp\r\nBMP BPP = 0\r\nBMP Compression = 0\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("Image Gamma = 1.500000\r\n"), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("[File]\r\nRecent Out Folders = /a/\t/b/\r\n; \r\n"));
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
}

// Values of each kind survive a save and a load: integers, a float, UTF-8 text holding %eol%,
// colour text, and the two Image Rotation keys kept apart by group.
TEST_F(SettingsFileTest, RoundTripKeepsEveryValue) {
  Settings original;
  ResetSettings(original, false);
  original.settingsFilePath = path_;
  original.x = 12;
  original.width = 700;
  original.jpgQuality = 80;
  original.tiffColorMode = 1;
  original.imageGamma = 2.25f;
  original.text = "© Orvandel %eol% äöü";
  original.imageRotationBackColor = "FF8000";
  original.watermarkImageRotation = 45;
  original.imageRotation = 90;
  ASSERT_TRUE(SaveSettingsFile(original));
  Settings loaded = Load(ReadFile(path_));
  EXPECT_EQ(loaded.x, 12);
  EXPECT_EQ(loaded.width, 700);
  EXPECT_EQ(loaded.jpgQuality, 80);
  EXPECT_EQ(loaded.tiffColorMode, 1);
  EXPECT_FLOAT_EQ(loaded.imageGamma, 2.25f);
  EXPECT_EQ(loaded.text, original.text);
  EXPECT_EQ(loaded.imageRotationBackColor, "FF8000");
  EXPECT_EQ(loaded.watermarkImageRotation, 45);
  EXPECT_EQ(loaded.imageRotation, 90);
  EXPECT_EQ(loaded.updateDate, original.updateDate);
}

// A file that exists but lacks the window keys puts the window at 100,100 with the default width
// 510, rather than centring it.
TEST_F(SettingsFileTest, ExistingFileWithoutWindowKeysPlacesTheWindowAt100) {
  Settings settings = Load("[General]\r\nCFG = 19\r\n");
  EXPECT_EQ(settings.x, 100);
  EXPECT_EQ(settings.y, 100);
  EXPECT_EQ(settings.width, 510);
}

TEST_F(SettingsFileTest, KeysIgnoreCaseButNotTheirGroupAndTheFirstOccurrenceWins) {
  // Keys match without regard to case, and spaces around names and values are ignored. The first
  // of two equal keys wins (70, not 60). A key under the wrong group, here [Input], is ignored.
  Settings settings = Load(
      "[general]\nCFG=19\n[OUTPUT]\n  jpg quality =  70 \nJPG Quality = 60\n"
      "PNG BPP = 24\n[Input]\nJPG Quality = 10\n[Transform]\nImage Rotation = 33\n"
      "[Watermark]\nImage Rotation = 44\n");
  EXPECT_EQ(settings.jpgQuality, 70);
  EXPECT_EQ(settings.pngBpp, 24);
  EXPECT_EQ(settings.imageRotation, 33);
  EXPECT_EQ(settings.watermarkImageRotation, 44);
}

TEST_F(SettingsFileTest, DamagedValuesReadAsTheyParse) {
  // Each value is read as far as it parses: 'high' gives 0 and '24bit' gives 24. The format text
  // is kept as written, and -infinity is accepted for gamma.
  Settings settings = Load(
      "[General]\nCFG = 19\n[Output]\nFormat = jpeg2\nJPG Quality = high\nPNG BPP = 24bit\n"
      "[Adjustment]\nImage Gamma = -infinity\n");
  EXPECT_EQ(settings.jpgQuality, 0);
  EXPECT_EQ(settings.pngBpp, 24);
  EXPECT_EQ(settings.outputFormat, "jpeg2");
  EXPECT_TRUE(std::isinf(settings.imageGamma));
}

TEST_F(SettingsFileTest, Latin1AndUtf8FilesAreDecoded) {
  // Without kBom, the byte \xE9 is decoded as Latin-1 é; with kBom, the same word is taken as
  // UTF-8.
  EXPECT_EQ(Load("[Watermark]\nText = caf\xE9\n").text, "café");
  EXPECT_EQ(Load(std::string(kBom) + "[Watermark]\nText = café\n").text, "café");
}

struct MigrationCase {
  std::string file;
  std::string mask;
  int32_t tiffColorMode;
};

TEST_F(SettingsFileTest, OlderLayoutsAreMigrated) {
  // Migration depends on CFG. At 10, or with no CFG at all, '.%ext%' is added to the mask; at 11
  // it is not. The older 'TIFF Color Model' key is read with no CFG and at 18, where it wins over
  // 'TIFF Color Mode'. At 19 it is ignored.
  const MigrationCase cases[] = {
      {"[General]\nCFG = 10\n[Advanced]\nFilename Mask = %filename%\n", "%filename%.%ext%", 0},
      {"[General]\nCFG = 11\n[Advanced]\nFilename Mask = %filename%\n", "%filename%", 0},
      {"[Advanced]\nFilename Mask = x\n[Output]\nTIFF Color Model = 1\n", "x.%ext%", 1},
      {"[General]\nCFG = 18\n[Output]\nTIFF Color Mode = 0\nTIFF Color Model = 1\n",
       "%filename%.%ext%", 1},
      {"[General]\nCFG = 19\n[Output]\nTIFF Color Model = 1\n", "%filename%.%ext%", 0},
  };
  for (const MigrationCase& c : cases) {
    Settings settings = Load(c.file);
    EXPECT_EQ(settings.filenameMask, c.mask) << c.file;
    EXPECT_EQ(settings.tiffColorMode, c.tiffColorMode) << c.file;
  }
}

TEST_F(SettingsFileTest, GarbageLoadsAsDefaults) {
  std::string garbage;
  // 70000 bytes of a repeating pattern: nothing parses, so the fields keep their defaults and CFG
  // stays 0.
  for (int i = 0; i < 70000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  Settings settings = Load(garbage);
  EXPECT_EQ(settings.jpgQuality, 95);
  EXPECT_EQ(settings.cfg, 0);
}

TEST_F(SettingsFileTest, AFailedSaveLeavesNoTemporaryFileBehind) {
  // A folder where the file should be: the final rename fails whoever runs the test.
  mkdir(path_.c_str(), 0700);
  Settings settings;
  ResetSettings(settings, false);
  settings.settingsFilePath = path_;
  std::string reason;
  // The reason carries the system's message for the failed rename.
  EXPECT_FALSE(SaveSettingsFile(settings, &reason));
  EXPECT_EQ(reason, "Is a directory");  // what the system said of the rename
  // The folder standing in for config.ini stays empty, and the temporary folder holds just that
  // one entry, so no temporary file was left.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() + "config.ini"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderFailsWithTheReason) {
  Settings settings;
  ResetSettings(settings, false);
  settings.settingsFilePath = dir_ / "missing/config.ini";
  std::string reason;
  EXPECT_FALSE(SaveSettingsFile(settings, &reason));
  EXPECT_EQ(reason, "No such file or directory");
  // An empty path fails without a reason.
  settings.settingsFilePath.clear();  // nothing to save to: nothing to say either
  reason.clear();
  EXPECT_FALSE(SaveSettingsFile(settings, &reason));
  EXPECT_EQ(reason, "");
}

class ProfileTest : public SettingsFileTest {
 protected:
  // Profiles start from console defaults and must load; each test supplies only the file text.
  Settings Apply(const std::string& content) {
    WriteFile(path_, content);
    Settings settings;
    ResetSettings(settings, true);
    EXPECT_TRUE(LoadProfile(settings, path_));
    return settings;
  }
};

TEST_F(ProfileTest, AppliesTheCliGroupInFileOrder) {
  // Only [cli] lines apply, in file order and with option names of any case, so the later
  // --Jpg-Quality gives 60 and [Other] is ignored. Quotes stay in the watermark text but not in
  // the filename mask. An empty --dither value still turns dithering on, with code 0.
  Settings settings = Apply(
      "[cli]\n--jpg-quality = 50\n--Jpg-Quality = 60\n--invert = 0\n--unknown = 1\n"
      "--wm-text = \"quoted\"\n--filename-mask = \"%n%.%ext%\"\n--dither = \n--input = x.ico\n"
      "--RAW-WIDTH = 5\n[Other]\n--jpg-quality = 10\n");
  EXPECT_EQ(settings.jpgQuality, 60);
  EXPECT_EQ(settings.imageInvert, 1);
  EXPECT_EQ(settings.doImageColorCorrection, 1);
  EXPECT_EQ(settings.text, "\"quoted\"");
  EXPECT_EQ(settings.doWatermark, 1);
  EXPECT_EQ(settings.filenameMask, "%n%.%ext%");
  EXPECT_EQ(settings.imageDitherAlgorithm, 0);
  EXPECT_EQ(settings.doImageDither, 1);
}

TEST_F(ProfileTest, AFileWithoutTheGroupCountsAsLoadedAndChangesNothing) {
  Settings settings = Apply("[Output]\nJPG Quality = 5\n");
  EXPECT_EQ(settings.jpgQuality, 95);
}

// An empty name, a missing file and a folder are each refused.
TEST_F(ProfileTest, EmptyOrUnreadableNamesAreRefused) {
  Settings settings;
  ResetSettings(settings, true);
  EXPECT_FALSE(LoadProfile(settings, ""));
  EXPECT_FALSE(LoadProfile(settings, dir_ / "missing.ini"));
  EXPECT_FALSE(LoadProfile(settings, dir_.path()));
}

}  // namespace
}  // namespace tolvane

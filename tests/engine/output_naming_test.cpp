/*
 * Checks how an output name is built from the filename mask: tokens expanded with case modifiers,
 * five-digit counters, clock tokens, the watermark text, the subfolder kept or dropped, and the
 * checks that keep each name inside the output folder. The fixture plans a conversion from the
 * current settings on every Context call, so a test changes settings first and then asks for a
 * context. Tagged paths, numbered paths and temporary file names are checked on their own, without
 * a plan.
 */
#include "engine/run/output_naming.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "engine/run/conversion_plan.h"
#include "platform/clock.h"
#include "platform/path_text.h"
#include "engine/writers/temp_file.h"
#include "settings/settings.h"

namespace tolvane {
namespace {

class OutputNamingTest : public ::testing::Test {
 protected:
  // Settings start from the reset values, and each test changes only the fields it needs.
  OutputNamingTest() { ResetSettings(settings, true); }

  // A 32 x 32, 32-bit image of `inputPath` about to be saved as png, planned under the
  // settings as they are now.
  FileContext Context(const std::string& inputPath) {
    // Planned anew on each call, so the mask or subfolder setting just changed is the one used.
    plan = PlanConversion(settings, {.outputFolder = "/tmp/out/", .outputExtension = "png"}).plan;
    entry = {.path = inputPath, .subfolder = "icons/small/"};
    // plan, entry and counters are kept as fixture members, so they stay alive for the whole test.
    FileContext context = ContextOf(*plan, counters, entry);
    // Fixed here so the width, height and bpp tokens all expand to 32.
    context.image.outputDepth = context.image.outputWidth = context.image.outputHeight = 32;
    return context;
  }

  Settings settings;
  std::shared_ptr<const ConversionPlan> plan;
  InputEntry entry;
  NameCounters counters;
};

TEST(FileNameWithoutExtensionTest, DropsFolderAndLastExtension) {
  const struct {
    std::string path;
    std::string expected;
  } rows[] = {
      {"/in/tray.ico", "tray"},
      {"/in/archive.tar.gz", "archive.tar"},
      {"/in.d/tray", "tray"},
      {"/in/v1.0 final", "v1.0 final"},  // a blank after the last dot: no extension
      {"/in/my tray.ico", "my tray"},
      {"icons\\tray.ico", "icons\\tray"},  // "\\" is part of the name
      {"/in/back\\slash.ico", "back\\slash"},
      {"tray.", "tray"},
      {".ico", ""},
      {"tray", "tray"},
  };
  // Only the text after the last slash is kept, then everything from its last dot on is dropped,
  // so .ico leaves an empty name and tray. leaves tray.
  for (const auto& row : rows)
    EXPECT_EQ(FileNameWithoutExtension(row.path), row.expected) << row.path;
}

// An empty mask falls back to the file name with the png extension, and a token the expander does
// not know stays in the name unchanged.
TEST_F(OutputNamingTest, ExpandsMaskTokensInOrder) {
  const struct {
    std::string mask;
    std::string inputPath;
    std::string expected;
  } rows[] = {
      {"", "/in/tray.ico", "tray.png"},
      {"%FILENAME[U]%_%Width%x%HEIGHT%.%Ext%", "/in/tray.ico", "TRAY_32x32.png"},
      {"Copy of %filename%.%ext%", "/in/tray.ico", "copy of tray.png"},
      {"Écran %filename%.%ext%", "/in/tray.ico", "écran tray.png"},
      {"%filename%.%ext%", "/in/MyTray.ico", "MyTray.png"},
      {"%filename[t]%.%ext[t]%", "/in/MyTray.ico", "Mytray.Png"},
      {"%filename[l]%.%ext[u]%", "/in/MyTray.ico", "mytray.PNG"},
      {"%filename[u]%", "/in/écran.ico", "ÉCRAN"},
      {"%bpp%-%rnd%-%n%", "/in/tray.ico", "32-00042-00007"},
      {"%unknown%.%ext%", "/in/tray.ico", "%unknown%.png"},
      // The name's value meets the later tokens: %n% and %ext% are expanded in it...
      {"%filename%.%ext%", "/in/%n%.ico", "00007.png"},
      {"%filename%", "/in/%ext%.ico", "png"},
      // ...but earlier ones are not, and the presence test is exact on the lower-case text.
      {"%filename[l]%", "/in/%FileName%.ico", "%filename%"},
      {"%filename%.%ext%", "/in/%N%.ico", "%N%.png"},
  };
  // Fixed counters make %rnd% read 00042 and %n% read 00007 in every row.
  counters.randomNumber = 42;
  counters.sequenceNumber = 7;
  // Literal mask text comes out in lower case, while the file name keeps its own case unless a
  // modifier asks otherwise: [U] upper, [L] lower, [T] first letter capital and the rest lower, as
  // MyTray becomes Mytray.
  for (const auto& row : rows) {
    settings.filenameMask = row.mask;
    EXPECT_EQ(ExpandMask(Context(row.inputPath)), row.expected)
        << row.mask << " / " << row.inputPath;
  }
}

TEST_F(OutputNamingTest, CountersUseExactlyFiveDigits) {
  const struct {
    int32_t number;
    std::string expected;
  } rows[] = {{1, "00001"}, {2, "00002"}, {99999, "99999"}, {123456, "12345"}};
  // The separator between the two tokens shows that both counters are padded and cut the same way.
  settings.filenameMask = "%n%|%rnd%";
  for (const auto& row : rows) {
    // 123456 becomes 12345: a number of more than five digits keeps its first five, not its last
    // five.
    counters.sequenceNumber = row.number;
    counters.randomNumber = row.number;
    EXPECT_EQ(ExpandMask(Context("/in/tray.ico")), row.expected + "|" + row.expected);
  }
}

TEST_F(OutputNamingTest, DateTokensShowTheLocalClock) {
  // Formats the clock the way the mask does, so the two can be compared as text.
  const auto format = [](const std::tm& t) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(text);
  };
  settings.filenameMask = "%YYYY%-%mm%-%dd% %hh%:%ii%:%ss%";
  // Retry when the clock's second changes during the expansion.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string before = format(LocalNow());
    const std::string name = ExpandMask(Context("/in/tray.ico"));
    // The name is compared only when both readings fall in the same second, because the expansion
    // read the clock between them.
    if (before != format(LocalNow())) continue;
    EXPECT_EQ(name, before);
    return;
  }
  FAIL() << "the clock kept moving";
}

TEST_F(OutputNamingTest, WatermarkTestsTheSettingForTokens) {
  const struct {
    std::string text;
    std::string inputPath;
    std::string expected;
  } rows[] = {
      {"Made by %FileName% (%EXT[U]%)", "/in/tray.ico", "Made by tray (PNG)"},
      {"%filename%", "/in/%n%.ico", "%n%"},
      {"%filename%%n%", "/in/%n%.ico", "0000700007"},
      {"50% off", "/in/tray.ico", "50% off"},
      {"100% %n%", "/in/tray.ico", "100% 00007"},
      {"No tokens", "/in/tray.ico", "No tokens"},
  };
  counters.sequenceNumber = 7;
  // A token inside a file name is expanded only when the setting's own text holds that token. With
  // text %filename% the name %n% stays literal, but with %filename%%n% both become 00007. A
  // percent sign that starts no known token is kept.
  for (const auto& row : rows) {
    settings.text = row.text;
    EXPECT_EQ(WatermarkText(WatermarkStep::From(settings), Context(row.inputPath).image), row.expected)
        << row.text;
  }
}

TEST_F(OutputNamingTest, OutputPathKeepsSubfolderOnlyWhenAsked) {
  // With keepSubfolders on, the entry's subfolder icons/small/ goes between the output folder and
  // the name.
  settings.keepSubfolders = 1;
  EXPECT_EQ(BuildOutputPath(Context("/in/icons/small/tray.ico")), "/tmp/out/icons/small/tray.png");
  settings.keepSubfolders = 0;
  EXPECT_EQ(BuildOutputPath(Context("/in/icons/small/tray.ico")), "/tmp/out/tray.png");
}

TEST_F(OutputNamingTest, ImagesAreNamedInsideTheOutputFolderOrNotAtAll) {
  // Subfolders are off so that only folders written in the mask appear in the path.
  settings.keepSubfolders = 0;
  const struct {
    std::string mask;
    std::string inputPath;
    bool tagged;
    std::string wanted;  // empty: the file fails with `problem`
    std::string problem;
  } rows[] = {
      {"", "/in/tray.ico", true, "/tmp/out/tray[2].png", ""},
      {"", "/in/tray.ico", false, "/tmp/out/tray.png", ""},
      {"%filename%", "/in/tray.ico", true, "/tmp/out/tray[2]", ""},
      {"abcdefgh", "/in/tray.ico", true, "/tmp/out/abcdefgh[2]", ""},
      {"%filename%.%ext[u]%", "/in/tray.ico", true, "/tmp/out/tray[2].PNG", ""},
      {"%filename%.jpg", "/in/tray.ico", true, "/tmp/out/tray.jpg[2]", ""},
      {"Sub/%filename%.%ext%", "/in/tray.ico", true, "/tmp/out/sub/tray[2].png", ""},
      {"%ext%/%width%/%filename%.%ext%", "/in/tray.ico", false, "/tmp/out/png/32/tray.png", ""},
      {"%filename%.%ext%", "/in/back\\slash.ico", false, "/tmp/out/back\\slash.png", ""},
      // What a file's name brings into the mask is checked per file.
      {"%filename%", "/in/...ico", false, "",
       "its output name \"..\" would leave the output folder"},
      {"%filename%/x.png", "/in/.ico", false, "", "its output name \"/x.png\" is an absolute path"},
      {"a/%filename%/x.png", "/in/..ico", false, "",
       "its output name \"a/./x.png\" does not name a file"},
  };
  // With tagged on, image index 1 gets the tag [2]. The tag goes before a .png extension in any
  // case, and at the end of a name whose extension is not png or that has none. Literal Sub in the
  // mask becomes sub.
  for (const auto& row : rows) {
    settings.filenameMask = row.mask;
    const ImageNames names = NameImage(Context(row.inputPath), row.tagged, 1);
    EXPECT_EQ(names.wanted, row.wanted) << row.mask << " / " << row.inputPath;
    EXPECT_EQ(names.problem, row.problem) << row.mask << " / " << row.inputPath;
    // An untagged image is written under the wanted path itself.
    if (!row.tagged) {
      EXPECT_EQ(names.outputPath, names.wanted) << row.mask;
    }
  }
}

TEST(OutputPathsTest, MasksThatCannotNameAFileInsideTheOutputFolderAreRefused) {
  // A mask of 4095 characters is accepted and one of 4096 is refused. Backslashes and dots inside
  // a component are allowed, while absolute paths, empty, . or .. components and a trailing slash
  // are refused.
  for (const std::string& mask : std::vector<std::string>{"", "%filename%.%ext%", "sub/%filename%.%ext%", "%yyyy%/%mm%/%filename%.%ext%", "...x",
        ".hidden.%ext%", "a\\..\\b", std::string(4095, 'x')})
    EXPECT_TRUE(IsUsableMask(mask)) << mask;
  for (const std::string& mask : std::vector<std::string>{"/", "//", "/tmp/%filename%.%ext%", ".", "..", "../%filename%",
                                 "a/../../b", "a/./b", "a//b", "sub/", "./x", std::string(4096, 'x')})
    EXPECT_FALSE(IsUsableMask(mask)) << mask;
}

TEST(OutputPathsTest, TagsNumbersAndTemporaryNames) {
  const struct {
    std::string path;
    std::string tagged;
  } tags[] = {
      {"/o/tray.png", "/o/tray[2].png"},   {"/o/tray.PNG", "/o/tray[2].PNG"},
      {"/o/tray", "/o/tray[2]"},           {"/o/abcdefgh", "/o/abcdefgh[2]"},
      {"/o/png", "/o/png[2]"},             {"/o/tray.jpg", "/o/tray.jpg[2]"},
      {"/o/sub.png/x", "/o/sub.png/x[2]"}, {"/o/.png", "/o/[2].png"},
  };
  // The tag goes before the extension only when it matches png in any case; a bare .png counts as
  // an extension here, so it becomes [2].png.
  for (const auto& row : tags) EXPECT_EQ(TaggedPath(row.path, "png", 2), row.tagged) << row.path;
  const struct {
    std::string path;
    std::string expected;
  } numbered[] = {
      {"/o/tray.png", "/o/tray-2.png"},
      {"/o/tray[3].png", "/o/tray[3]-2.png"},
      {"/o/archive.tar.png", "/o/archive.tar-2.png"},
      {"/o.d/tray", "/o.d/tray-2"},
      {"/o/.png", "/o/.png-2"},
  };
  // NumberedPath puts -2 before the last extension of the file name itself. A dot in a folder name
  // is ignored, and a name whose only dot is its first character, like .png, is numbered at the
  // end.
  for (const auto& row : numbered) EXPECT_EQ(NumberedPath(row.path, 2), row.expected) << row.path;
  // The temporary name is hidden by its leading dot and carries the input's stem, a marker, the
  // given id and a .part ending.
  EXPECT_EQ(TemporaryName("/in/tray.ico", "aBcDeF"), ".tray.tolvane-aBcDeF.part");
  // A 300-character stem is cut so that the name is 221 characters: 200 of the stem plus 21 for
  // the leading dot, .tolvane-, the six-character id and .part.
  EXPECT_EQ(TemporaryName("/in/" + std::string(300, 'x') + ".ico", "uvwxyz").size(), 221u);
  // A stem that already starts with a dot still yields a name recognized as temporary.
  EXPECT_TRUE(IsTemporaryName(TemporaryName("/in/.hidden.ico", "aBcDeF")));
  // Each of these misses one part of the pattern: the marker and id, the leading dot, the sixth id
  // character, an id of letters only, or the .part ending.
  for (const std::string name : {".tray.part", "tray.tolvane-aBcDeF.part", ".tray.tolvane-aBcDe.part",
                                 ".tray.tolvane-aBcDe1.part", ".tray.tolvane-aBcDeF.png"})
    EXPECT_FALSE(IsTemporaryName(name)) << name;
}

}  // namespace
}  // namespace tolvane

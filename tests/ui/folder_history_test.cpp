/*
 * Tests the tab-separated history of recent output folders and the two combo boxes filled from
 * settings. AddFolderToHistory and HistoryEntries take outFoldersNumber as the length limit, while
 * FillOutputFolderBox and FillFormatBox build items from the settings and the built-in images.
 */
#include "ui/folder_history.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "ui/output_boxes.h"

namespace tolvane {
namespace {

// One table row: the history before (old), the length limit, the folder added, whether the call
// reports it taken, and the history after.
struct HistoryCase {
  const char* label;
  std::string old;
  int number;
  std::string folder;
  bool taken;
  std::string expected;
};

// Per these rows, a repeat is matched without case, non-ASCII letters included, and the new
// spelling replaces the old; with limit 2, adding /z/ to /x/ /y/ /z/ gives /z/ /x/, the new folder
// in front and the old entries cut to fill the limit.
const HistoryCase kCases[] = {
    {"first folder", "", 5, "/a/", true, "/a/"},
    {"newest first", "/b/\t/c/", 5, "/a/", true, "/a/\t/b/\t/c/"},
    {"same folder in another case moves to the front", "/x/\t/DATA/\t/y/", 5, "/data/", true,
     "/data/\t/x/\t/y/"},
    {"letters beyond ASCII compare without case", "/tmp/ÄPFEL/\t/b/", 5, "/tmp/äpfel/", true,
     "/tmp/äpfel/\t/b/"},
    {"empty entries are dropped", "/b/\t\t/c/", 5, "/a/", true, "/a/\t/b/\t/c/"},
    {"the history is cut to its length", "1\t2\t3\t4\t5\t6", 3, "x", true, "x\t1\t2"},
    {"one entry keeps only the newest", "/b/\t/c/", 1, "/a/", true, "/a/"},
    {"only the first entries of the old history count", "/x/\t/y/\t/z/", 2, "/z/", true,
     "/z/\t/x/"},
    {"an empty folder is not taken", "/b/\t/c/", 5, "", false, "/b/\t/c/"},
};

TEST(FolderHistoryTest, AddsNewestFirstWithoutRepeatingAFolder) {
  for (const HistoryCase& c : kCases) {
    Settings settings;
    settings.recentOutFolders = c.old;
    settings.outFoldersNumber = static_cast<int8_t>(c.number);
    EXPECT_EQ(AddFolderToHistory(settings, c.folder), c.taken) << c.label;
    EXPECT_EQ(settings.recentOutFolders, c.expected) << c.label;
  }
}

TEST(FolderHistoryTest, EntriesAreTrimmedNonEmptyAndLimited) {
  Settings settings;
  settings.outFoldersNumber = 3;
  settings.recentOutFolders = " /a/ \t\t/b/\t/c/";
  // Split on tabs this is " /a/ ", "", "/b/", "/c/"; the limit of three applies before empties are
  // dropped and entries are trimmed, so /c/ falls outside and two entries remain.
  EXPECT_EQ(HistoryEntries(settings), (std::vector<std::string>{"/a/", "/b/"}));
  settings.recentOutFolders.clear();
  EXPECT_TRUE(HistoryEntries(settings).empty());
}

TEST(FolderHistoryTest, FolderBoxSelectsTheCurrentFolder) {
  testing::EnsureGuiApplication();
  const ThemeImages images = LoadBuiltinImages();
  Settings settings;
  settings.outFoldersNumber = 5;
  // The duplicate /a/ is kept as its own item, giving three; the expected indices show the last
  // equal entry is selected, and item 0 when nothing matches.
  settings.recentOutFolders = "/a/\t/b/\t/a/";
  QComboBox box;
  FillOutputFolderBox(box, images, settings, "/b/");
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_FALSE(box.itemIcon(0).isNull());
  FillOutputFolderBox(box, images, settings, "/a/");
  EXPECT_EQ(box.currentIndex(), 2);  // the last of equal entries
  FillOutputFolderBox(box, images, settings, "/elsewhere/");
  EXPECT_EQ(box.currentIndex(), 0);

  settings.recentOutFolders.clear();
  FillOutputFolderBox(box, images, settings, "/a/");
  EXPECT_EQ(box.count(), 3);  // an empty history leaves the box alone
}

TEST(FolderHistoryTest, FormatBoxListsTheCatalogueAndSelectsTheFormat) {
  testing::EnsureGuiApplication();
  const ThemeImages images = LoadBuiltinImages();
  Settings settings;
  settings.outputFormat = "png";
  QComboBox box;
  FillFormatBox(box, images, settings, /*withDescriptions=*/true);
  ASSERT_EQ(box.count(), 23);
  EXPECT_EQ(box.itemText(0), "BMP (Windows or OS/2 Bitmap)");
  EXPECT_EQ(SelectedFormatExtension(box), "png");
  settings.outputFormat = "nope";
  FillFormatBox(box, images, settings, /*withDescriptions=*/false);
  EXPECT_EQ(box.itemText(22), "XPM");
  // An unknown format selects item 0, so SelectedFormatExtension returns bmp; without descriptions
  // the item text is the bare format name.
  EXPECT_EQ(SelectedFormatExtension(box), "bmp");
}

}  // namespace
}  // namespace tolvane

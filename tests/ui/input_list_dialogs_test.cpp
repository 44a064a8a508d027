/*
 * Tests the input-list commands of the main window through WindowFixture: adding files by chooser,
 * importing folders and list files, exporting the list, copying, deleting, selecting and dropping.
 * Each fixture test starts the window, prepares answers in the scripted choosers and boxes, runs a
 * command, then compares rows, run state, status text and what was asked. The export worker and
 * the list-file filters are also checked without a window.
 */
#include "ui/input_list_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/run/conversion_worker.h"
#include "engine/input/input_import.h"
#include "gui_fixture.h"
#include "ui/export_worker.h"
#include "ui/file_filters.h"
#include "ui/input_rows.h"

namespace tolvane {
namespace {

using testing::ReadFile;
using testing::WindowFixture;
using testing::WriteFile;

// Collects the top-level row numbers of the selection sorted ascending, so comparisons do not
// depend on the order selectedItems returns.
std::vector<int> SelectedRows(const QTreeWidget& list) {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : list.selectedItems()) rows.push_back(list.indexOfTopLevelItem(item));
  std::ranges::sort(rows);
  return rows;
}

class InputListDialogsTest : public ::testing::Test {
 protected:
  // Every fixture test runs against a started, active window.
  void SetUp() override { fixture.Start(); }

  // Five rows, p0.ico .. p4.ico.
  std::vector<std::string> AddFiveRows() {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) paths.push_back(fixture.WriteIcon("p" + std::to_string(i) + ".ico"));
    fixture.AddFiles(paths);
    return paths;
  }

  // Clears first so only the given rows end up selected; an empty vector leaves nothing selected.
  void Select(const std::vector<int>& rows) {
    QTreeWidget& list = *fixture.window().inputList();
    list.clearSelection();
    for (int row : rows) list.topLevelItem(row)->setSelected(true);
  }

  WindowFixture fixture;
};

TEST_F(InputListDialogsTest, FileChooserOffersTheInputTypesAndAddsInOrder) {
  const std::string a = fixture.WriteIcon("a.ico");
  const std::string b = fixture.WriteIcon("sub/B.ICO");
  WriteFile(fixture.dir / "empty.ico", "");
  fixture.run.currentInputPath = fixture.dir / "start.txt";
  // The chooser returns B.ICO twice and an empty file; only b and a are expected as rows, so
  // repeats and empty files are skipped and the chooser's order is kept.
  fixture.dialogs.filesToOpen = {b, fixture.dir / "empty.ico", a, b};
  SelectInputFiles(fixture.window());

  ASSERT_EQ(fixture.dialogs.asked.size(), 1u);
  const auto& asked = fixture.dialogs.asked[0];
  // currentInputPath is the chooser's start and is expected cleared afterwards, and the output
  // folder takes the folder of the first added file, sub/.
  EXPECT_EQ(asked.start, fixture.dir / "start.txt");
  ASSERT_EQ(asked.filters.size(), 6u);
  EXPECT_EQ(asked.filters[0].label, "All Supported Files");
  EXPECT_EQ(asked.filters[0].patterns,
            (std::vector<std::string>{"*.ico", "*.cur", "*.exe", "*.dll", "*.icl", "*.ocx", "*.cpl",
                                      "*.scr", "*.ani"}));
  EXPECT_EQ(asked.filters[1].label, "Windows Icon");
  EXPECT_EQ(asked.filters[2].label, "Windows Cursor");
  EXPECT_EQ(asked.filters[2].patterns, std::vector<std::string>{"*.cur"});
  // Extensions that share a description share an entry, a later one in front.
  EXPECT_EQ(asked.filters[3].label, "Windows Program or Library");
  EXPECT_EQ(asked.filters[3].patterns,
            (std::vector<std::string>{"*.scr", "*.cpl", "*.ocx", "*.icl", "*.dll", "*.exe"}));
  EXPECT_EQ(asked.filters[4].label, "Windows Animated Cursor");
  EXPECT_EQ(asked.filters[4].patterns, std::vector<std::string>{"*.ani"});
  EXPECT_EQ(asked.filters[5].label, "All Files");
  EXPECT_EQ(fixture.RowTexts(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(fixture.run.currentInputPath, "");
  EXPECT_EQ(fixture.window().OutputFolderText(), fixture.dir / "sub/");
}

TEST_F(InputListDialogsTest, FolderImportShowsRowsInOrderAndReportsTheCount) {
  const std::string a = fixture.WriteIcon("in/a.ico");
  const std::string b = fixture.WriteIcon("in/deep/b.ico");
  const std::string c = fixture.WriteIcon("in/z.ico");
  WriteFile(fixture.dir / "in/notes.txt", "x");
  WriteFile(fixture.dir / "in/empty.ico", "");
  fixture.dialogs.folder = fixture.dir / "in";
  SelectInputFolder(fixture.window());

  // baseFolder gains a trailing slash; rows are expected in path order across subfolders (a.ico,
  // deep/b.ico, z.ico), with the text file and the empty icon neither listed nor counted.
  EXPECT_EQ(fixture.run.baseFolder, fixture.dir / "in/");
  EXPECT_EQ(fixture.RowTexts(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(fixture.window().StatusText(), "Import complete, new files added: 3");
  // The imported folder is proposed as the output folder.
  EXPECT_EQ(fixture.window().OutputFolderText(), fixture.dir / "in/");
  const std::vector<InputEntry> entries = fixture.run.inputList.EntriesFrom(0);
  ASSERT_EQ(entries.size(), 3u);
  // Each entry keeps its folder relative to the base folder, ending in a slash.
  EXPECT_EQ(entries[1].subfolder, "deep/");
}

TEST_F(InputListDialogsTest, ListImportSkipsEmptyAndMissingLinesAndSurvivesGarbage) {
  const std::string icon = fixture.WriteIcon("a.ico");
  // The list starts with a UTF-8 byte order mark and ends lines with CRLF; the blank line and the
  // missing gone.ico are expected skipped, leaving one row.
  WriteFile(fixture.dir / "list.txt", "\xEF\xBB\xBF" + icon + "\r\n\r\n" + fixture.dir / "gone.ico" + "\r\n");
  fixture.dialogs.fileToOpen = fixture.dir / "list.txt";
  fixture.window().RunCommand(Command::kImportList);
  EXPECT_EQ(fixture.dialogs.asked.back().start, "list.txt");
  EXPECT_EQ(fixture.dialogs.asked.back().filters.front().patterns,
            (std::vector<std::string>{"*.txt", "*.lst"}));
  EXPECT_EQ(fixture.RowTexts(), std::vector<std::string>{icon});
  EXPECT_EQ(fixture.window().StatusText(), "Import complete, new files added: 1");

  std::string garbage;
  // Since 7919 is odd, i * 7919 mod 256 runs through every byte value in each run of 256, so the
  // 70000-byte file holds no usable path; importing it adds nothing yet still reports completion.
  for (int i = 0; i < 70000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  WriteFile(fixture.dir / "garbage.lst", garbage);
  fixture.dialogs.fileToOpen = fixture.dir / "garbage.lst";
  fixture.window().RunCommand(Command::kImportList);
  EXPECT_EQ(fixture.RowTexts(), std::vector<std::string>{icon});
  EXPECT_EQ(fixture.window().StatusText(), "Import complete, new files added: 0");
}

TEST_F(InputListDialogsTest, ExportWritesUtf8WithByteOrderMarkAndCrLf) {
  const std::string a = fixture.WriteIcon("ä b.ico");
  const std::string b = fixture.WriteIcon("c.ico");
  fixture.AddFiles({a, b});
  // A name without an extension is expected to get .txt, and currentInputPath then points at the
  // saved file.
  fixture.dialogs.fileToSave = fixture.dir / "saved";
  fixture.window().RunCommand(Command::kExportList);
  // A byte order mark, then each row followed by CRLF; the non-ASCII name checks that its bytes
  // pass through unchanged.
  EXPECT_EQ(ReadFile(fixture.dir / "saved.txt"), "\xEF\xBB\xBF" + a + "\r\n" + b + "\r\n");
  EXPECT_EQ(fixture.window().StatusText(), "Export complete, entries saved: 2");
  EXPECT_EQ(fixture.run.currentInputPath, fixture.dir / "saved.txt");
  EXPECT_TRUE(fixture.messages.shown.empty());

  // A non-empty file is replaced only after Yes; an empty one without asking.
  fixture.messages.answers = {false};
  WriteFile(fixture.dir / "keep.lst", "old");
  fixture.dialogs.fileToSave = fixture.dir / "keep.lst";
  fixture.window().RunCommand(Command::kExportList);
  EXPECT_EQ(ReadFile(fixture.dir / "keep.lst"), "old");
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].title, "Warning");
  EXPECT_EQ(fixture.messages.shown[0].text, "The file already exist. Do you want to overwrite it?");

  fixture.messages.answers = {true};
  fixture.window().RunCommand(Command::kExportList);
  // 3 bytes of byte order mark, both paths and two CRLF pairs, so the old content was replaced
  // rather than appended to.
  EXPECT_EQ(ReadFile(fixture.dir / "keep.lst").size(), 3 + a.size() + b.size() + 4);

  WriteFile(fixture.dir / "empty.txt", "");
  fixture.dialogs.fileToSave = fixture.dir / "empty.txt";
  fixture.window().RunCommand(Command::kExportList);
  // The count stays at the two boxes from keep.lst: an empty file is overwritten without a
  // question.
  EXPECT_EQ(fixture.messages.shown.size(), 2u);
  EXPECT_FALSE(ReadFile(fixture.dir / "empty.txt").empty());

  // A target in a folder that does not exist is expected to report zero entries saved.
  fixture.dialogs.fileToSave = fixture.dir / "no/such/folder/list.txt";
  fixture.window().RunCommand(Command::kExportList);
  EXPECT_EQ(fixture.window().StatusText(), "Export complete, entries saved: 0");
}

TEST_F(InputListDialogsTest, ExportOfAnEmptyListWarns) {
  // With no rows the command warns and never opens the save chooser.
  fixture.window().RunCommand(Command::kExportList);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(fixture.messages.shown[0].text,
            "No input file(s) found. Please, add valid file(s) and try again!");
  EXPECT_TRUE(fixture.dialogs.asked.empty());
}

TEST(ExportWorkerTest, LongListsArriveWhole) {
  testing::TempDir dir;
  ConversionRun run;
  run.currentInputPath = dir / "big.txt";
  std::vector<std::string> rows;
  std::string expected = "\xEF\xBB\xBF";
  for (int i = 0; i < 5000; ++i) {
    rows.push_back("/some/folder/with/a/long/name/icon" + std::to_string(i) + ".ico");
    expected += rows.back() + "\r\n";
  }
  // Joining the worker's thread makes the file and the progress final before the checks; the
  // target comes from currentInputPath.
  StartExport(run, rows).join();
  EXPECT_EQ(ReadFile(dir / "big.txt"), expected);
  // Both doneCount and index are expected to end at the row count.
  EXPECT_EQ(ReadProgress(run).doneCount, 5000);
  EXPECT_EQ(ReadProgress(run).index, 5000);
}

TEST_F(InputListDialogsTest, CopyJoinsSelectedRowsInListOrder) {
  const std::vector<std::string> paths = AddFiveRows();
  QClipboard* clipboard = QApplication::clipboard();
  // An empty selection must leave the clipboard as it was; selecting rows 3 then 0 still copies
  // them in list order, joined by CRLF with no trailing break.
  clipboard->setText("untouched");
  Select({});
  CopySelection(*fixture.window().inputList());
  EXPECT_EQ(clipboard->text(), "untouched");
  Select({3, 0});
  CopySelection(*fixture.window().inputList());
  EXPECT_EQ(clipboard->text().toStdString(), paths[0] + "\r\n" + paths[3]);
}

TEST_F(InputListDialogsTest, DeleteSelectsTheRowAfterTheLastRemoved) {
  // After deleting, the row that followed the last removed one is selected, or the new last row
  // when removal reached the end; with nothing selected row 0 becomes selected, and removing every
  // row leaves no selection.
  const struct {
    std::vector<int> selected;
    std::vector<int> remaining;  // original row numbers
    std::vector<int> selectedAfter;
  } cases[] = {
      {{1, 3}, {0, 2, 4}, {2}},
      {{3, 4}, {0, 1, 2}, {2}},
      {{}, {0, 1, 2, 3, 4}, {0}},
      {{0, 1, 2, 3, 4}, {}, {}},
  };
  for (const auto& c : cases) {
    // ClearList answers Yes to New, so each case starts from an empty list.
    fixture.ClearList();
    const std::vector<std::string> paths = AddFiveRows();
    Select(c.selected);
    fixture.window().DeleteSelectedRows();
    std::vector<std::string> remaining;
    for (int row : c.remaining) remaining.push_back(paths[static_cast<size_t>(row)]);
    EXPECT_EQ(fixture.RowTexts(), remaining);
    EXPECT_EQ(SelectedRows(*fixture.window().inputList()), c.selectedAfter);
    // The run's input list must shrink along with the widget.
    EXPECT_EQ(fixture.run.inputList.Size(), remaining.size());
    // A deleted file can be added again, and shows up once.
    if (!c.selected.empty()) {
      // Re-adding a deleted path must add exactly one row, so the deletion also took it out of the
      // run's list.
      fixture.AddFiles({paths[static_cast<size_t>(c.selected[0])]});
      EXPECT_EQ(fixture.RowTexts().size(), remaining.size() + 1);
    }
  }
}

TEST_F(InputListDialogsTest, SelectAllSelectsEveryRow) {
  // On an empty list the command selects nothing and does not fail.
  SelectAllRows(*fixture.window().inputList());
  EXPECT_TRUE(SelectedRows(*fixture.window().inputList()).empty());
  AddFiveRows();
  Select({2});
  SelectAllRows(*fixture.window().inputList());
  EXPECT_EQ(SelectedRows(*fixture.window().inputList()), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(InputListDialogsTest, DroppedFoldersAddUpInTheStatusText) {
  fixture.WriteIcon("one/a.ico");
  fixture.WriteIcon("two/b.ico");
  fixture.WriteIcon("two/c.ico");
  const std::string loose = fixture.WriteIcon("loose.ico");
  // Folders with and without a trailing slash both expand, and the loose file comes last; the
  // status is expected to count the three files from the two folders together, not the loose file.
  AddDroppedPaths(fixture.window(), {fixture.dir / "one", fixture.dir / "two/", loose});
  EXPECT_EQ(fixture.RowTexts().size(), 4u);
  EXPECT_EQ(fixture.RowTexts().back(), loose);
  EXPECT_EQ(fixture.window().StatusText(), "Import complete, new files added: 3");
}

TEST(FileFiltersTest, ListFilesAndAllFiles) {
  LanguageTable texts;
  texts.LoadBuiltinTexts();
  // The list filters are text files, then All Files, whose single pattern * matches any name.
  const std::vector<FileFilter> filters = ListFileFilters(texts);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].label, "Text Files");
  EXPECT_EQ(filters[1].label, "All Files");
  EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*"});
}

}  // namespace
}  // namespace tolvane

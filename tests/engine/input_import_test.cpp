/*
 * Tests how inputs enter a run's list: single files admitted by extension and by the file they
 * resolve to, folders scanned with subfolders relative to the base folder, and list files read
 * line by line. Imports start a worker through StartImport and join it, then read the counts from
 * the run's progress. A forked child exhausts its file descriptors to show an unreadable folder is
 * skipped with its reason. A separate test checks LowerExtension.
 */
#include "engine/input/input_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/run/conversion_worker.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

class InputImportTest : public ::testing::Test {
 protected:
  // The fixture resets the run with "/" before each test.
  InputImportTest() { ResetRunState(run_, "/"); }

  // The file gets a small non-empty body by default, since admission looks at the name and rejects
  // only the empty file among those tested.
  std::string Icon(const std::string& name, const std::string& bytes = "icon") {
    testing::WriteFile(dir_ / name, bytes);
    return dir_ / name;
  }

  std::vector<std::string> Listed() const {
    std::vector<std::string> paths;
    for (const InputEntry& entry : run_.inputList.EntriesFrom())
      paths.push_back(entry.path.substr(dir_.path().size()) + "|" + entry.subfolder);
    return paths;
  }

  // Joining the worker's thread makes the reported count final before it is returned.
  int32_t Import(void (*worker)(ImportState&)) {
    StartImport(run_, worker).join();
    return ReadProgress(run_).doneCount;
  }

  testing::TempDir dir_;
  ConversionRun run_;
};

TEST_F(InputImportTest, AddInputFileAdmitsIconsCursorsProgramsAndAnimatedCursorsOnce) {
  // A second add of the same path fails. "A.ICO" names a different file, and extensions match in
  // any case. An empty file, a png and a name with no dot are refused.
  EXPECT_TRUE(AddInputFile(run_, Icon("a.ico")));
  EXPECT_FALSE(AddInputFile(run_, dir_ / "a.ico"));
  EXPECT_TRUE(AddInputFile(run_, Icon("A.ICO")));
  EXPECT_TRUE(AddInputFile(run_, Icon("arrow.Cur")));
  EXPECT_FALSE(AddInputFile(run_, Icon("empty.ico", "")));
  EXPECT_FALSE(AddInputFile(run_, Icon("b.png")));
  EXPECT_FALSE(AddInputFile(run_, Icon("ico")));
  // By their names only: what they hold is found out when they are read.
  for (const char* name : {"c.ani", "d.exe", "e.DLL", "f.icl", "g.ocx", "h.cpl", "i.scr"})
    EXPECT_TRUE(AddInputFile(run_, Icon(name))) << name;
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a.ico|", "A.ICO|", "arrow.Cur|", "c.ani|", "d.exe|",
                                                "e.DLL|", "f.icl|", "g.ocx|", "h.cpl|", "i.scr|"}));
  // Removing an entry allows the same path to be added again.
  EXPECT_TRUE(run_.inputList.Remove(dir_ / "a.ico"));
  EXPECT_TRUE(AddInputFile(run_, dir_ / "a.ico"));

  // The same file under other spellings, or through a link, is the same input; a "\"
  // is part of a name.
  std::filesystem::create_directories(dir_ / "sub");
  std::filesystem::create_symlink(dir_ / "a.ico", dir_ / "link.ico");
  // "./a.ico", "sub/../a.ico" and the link all resolve to the listed file, so each is refused as a
  // duplicate.
  for (const std::string& spelling : {dir_ / "./a.ico", dir_ / "sub/../a.ico", dir_ / "link.ico"})
    EXPECT_FALSE(AddInputFile(run_, spelling)) << spelling;
  EXPECT_TRUE(run_.inputList.Remove(dir_ / "a.ico"));
  // The link is admitted once the file is gone from the list, after which the real path is the
  // duplicate.
  EXPECT_TRUE(AddInputFile(run_, dir_ / "link.ico"));
  EXPECT_FALSE(AddInputFile(run_, dir_ / "a.ico"));
  run_.baseFolder = dir_.path();
  // A backslash is part of the file name, not a separator, so this file sits straight in the base
  // folder and has no subfolder.
  EXPECT_TRUE(AddInputFile(run_, Icon("back\\slash.ico")));
  EXPECT_EQ(run_.inputList.EntriesFrom().back().subfolder, "");
}

TEST_F(InputImportTest, FolderImportKeepsSubfoldersRelativeToTheBaseFolder) {
  Icon("in/a/b/x.ico");
  Icon("in/a/b/z.cur");
  Icon("in/y.ico");
  Icon("in/a/notes.txt");
  run_.baseFolder = dir_ / "in/";
  // notes.txt is passed over, and each icon keeps its folder relative to "in/", with a trailing
  // slash.
  EXPECT_EQ(Import(FolderImportWorker), 3);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"in/a/b/x.ico|a/b/", "in/a/b/z.cur|a/b/",
                                                "in/y.ico|"}));
}

TEST_F(InputImportTest, AStoppedFolderImportEndsBeforeTheNextTopLevelEntry) {
  Icon("in/a/x.ico");
  Icon("in/b/y.ico");
  run_.baseFolder = dir_ / "in/";
  // Cancelling before the worker runs must leave the list empty, not even admitting the first
  // entry.
  run_.control.RequestCancel();
  FolderImportWorker(run_);
  EXPECT_EQ(run_.inputList.Size(), 0u);
}

TEST_F(InputImportTest, AFolderThatCannotBeReadIsLeftOutWithItsName) {
  Icon("in/x.ico");
  // The descriptor limit and exhaustion stay in the child, and its result comes back as the exit
  // status. _exit ends the child at once with that status.
  const pid_t child = fork();
  if (child == 0) {
    // Every descriptor taken: the folder cannot be opened.
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_NOFILE, &limit);
    while (open("/dev/null", O_RDONLY) >= 0) {
    }
    StartImport(run_, [this](ImportState& run) {
      ImportNamedInputs(run, {{.path = dir_ / "in/", .kind = NamedInput::Kind::Folder}});
    }).join();
    const ImportReport& report = run_.importReport;
    _exit(report.skippedCount == 1 && report.skipped[0].path == dir_ / "in/" &&
                  report.skipped[0].reason == "the folder cannot be read: Too many open files"
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(InputImportTest, ScanningSurvivesLinksThatLoopBackUp) {
  Icon("in/sub/x.ico");
  // The link points back up to "in", so scanning must stop on the loop and still count x.ico once.
  std::filesystem::create_directory_symlink(dir_ / "in", dir_ / "in/sub/loop");
  EXPECT_EQ(ScanFolder(run_, dir_ / "in/"), 1);
}

TEST_F(InputImportTest, ListImportSkipsBlankMissingAndOverlongLines) {
  Icon("list/one.ico");
  Icon("list/hand.cur");
  Icon("tree/deep/two.ico");
  Icon("tree/deep/three.cur");
  // Besides the file names, the list holds a blank CRLF line, a missing file, a 100,000-character
  // line, a folder with two icons and a repeat of one.ico.
  const std::string list = "\xEF\xBB\xBF  " + (dir_ / "list/one.ico") + "  \r\n\r\n" +
                           (dir_ / "missing.ico") + "\n" + std::string(100000, 'x') + "\n" +
                           (dir_ / "tree") + "\n" + (dir_ / "list/one.ico") + "\n" +
                           (dir_ / "list/hand.cur");
  run_.currentInputPath = Icon("files.lst", list);
  EXPECT_EQ(Import(ListImportWorker), 4);
  EXPECT_EQ(ReadProgress(run_).index, 4);
  EXPECT_EQ(CountLines(run_.currentInputPath), 6);
}

TEST_F(InputImportTest, BinaryGarbageAndMissingListsImportNothing) {
  std::string garbage;
  // 300,000 bytes of i × 31 mod 251 are not a list, a missing list imports nothing, and CountLines
  // reports 0 for it.
  for (int i = 0; i < 300000; ++i) garbage.push_back(static_cast<char>(i * 31 % 251));
  run_.currentInputPath = Icon("garbage.txt", garbage);
  EXPECT_EQ(Import(ListImportWorker), 0);
  run_.currentInputPath = dir_ / "none.txt";
  EXPECT_EQ(Import(ListImportWorker), 0);
  EXPECT_EQ(CountLines(dir_ / "none.txt"), 0);
  // Import joins its worker, so this test only finishes if reading a FIFO with no writer returns
  // instead of waiting.
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
  run_.currentInputPath = dir_ / "pipe.txt";
  EXPECT_EQ(Import(ListImportWorker), 0);
  EXPECT_EQ(CountLines(dir_ / "pipe.txt"), 0);
}

TEST(LowerExtension, TakesTheTextAfterTheLastDotOfTheLastComponent) {
  // Only the last path component is looked at, so the dot in "a.b" does not make an extension for
  // "c".
  EXPECT_EQ(LowerExtension("/a.b/c.ICO"), "ico");
  EXPECT_EQ(LowerExtension("/a.b/c"), "");
  EXPECT_EQ(LowerExtension("c.tar.GZ"), "gz");
  EXPECT_EQ(LowerExtension("a.d\\c"), "d\\c");  // "\\" is no separator
}

}  // namespace
}  // namespace tolvane

#include "engine/conversion_worker.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "engine/input_import.h"
#include "platform/clock.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::BitmapEntrySpec;
using testing::IconOf;

class ConversionWorkerTest : public ::testing::Test {
 protected:
  ConversionWorkerTest() {
    ResetSettings(settings_, true);
    ResetRunState(run_, "/");
    std::filesystem::create_directories(out_);
  }

  // Writes an icon under in/ (a broken one when `broken`) and lists it.
  std::string AddIcon(const std::string& name, bool broken = false) {
    const std::string path = dir_ / ("in/" + name);
    testing::WriteFile(path, broken ? std::string("not an icon") : IconOf({BitmapEntrySpec{}}));
    EXPECT_TRUE(AddInputFile(run_, path));
    return path;
  }

  int32_t Convert(std::string_view extension = "png", std::FILE* console = nullptr) {
    SelectOutputFormat(run_, settings_, extension);
    run_.description.outputFolder = out_;
    std::FILE* sink = console ? console : std::tmpfile();
    StartRun(run_, settings_, sink).join();
    if (!console) std::fclose(sink);
    return ReadProgress(run_).doneCount;
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(out_ + name); }

  testing::TempDir dir_;
  std::string out_ = dir_ / "out/";
  Settings settings_;
  ConversionRun run_;
};

TEST_F(ConversionWorkerTest, SequenceNumbersGoOnAcrossRunsAndSkipFailedFiles) {
  settings_.filenameMask = "%n%.%ext%";
  AddIcon("a.ico");
  AddIcon("b.ico", /*broken=*/true);
  AddIcon("c.ico");
  EXPECT_EQ(Convert(), 2);
  EXPECT_TRUE(Exists("00001.png"));
  EXPECT_TRUE(Exists("00002.png"));
  EXPECT_FALSE(Exists("00003.png"));
  EXPECT_EQ(Convert(), 2);
  EXPECT_TRUE(Exists("00003.png"));
  EXPECT_TRUE(Exists("00004.png"));
  ResetRunState(run_, "/");
  AddIcon("a.ico");
  EXPECT_EQ(Convert(), 1);
  EXPECT_EQ(run_.counters.sequenceNumber, 2);
}

TEST_F(ConversionWorkerTest, ProgressReportsEveryFileWithAtLeastASecondPerConvertedFile) {
  AddIcon("a.ico");
  AddIcon("b.ico");
  Convert();
  const Progress progress = ReadProgress(run_);
  EXPECT_EQ(progress.index, 2);
  EXPECT_EQ(progress.file, dir_ / "in/b.ico");
  EXPECT_EQ(progress.lastDurationMs, 1000);
  EXPECT_EQ(progress.doneCount, 2);
}

TEST_F(ConversionWorkerTest, KeepSubfoldersRebuildsTheTreeBelowTheOutputFolder) {
  testing::WriteFile(dir_ / "in/a/b/x.ico", IconOf({BitmapEntrySpec{}}));
  testing::WriteFile(dir_ / "in/y.ico", IconOf({BitmapEntrySpec{}}));
  run_.baseFolder = dir_ / "in/";
  StartImport(run_, FolderImportWorker).join();
  EXPECT_EQ(ReadProgress(run_).doneCount, 2);
  EXPECT_EQ(Convert(), 2);
  EXPECT_TRUE(Exists("a/b/x.png"));
  EXPECT_TRUE(Exists("y.png"));

  settings_.keepSubfolders = 0;
  std::filesystem::remove_all(out_);
  std::filesystem::create_directories(out_);
  EXPECT_EQ(Convert(), 2);
  EXPECT_TRUE(Exists("x.png"));
}

TEST_F(ConversionWorkerTest, TimestampsFollowTheSetting) {
  const std::string input = AddIcon("a.ico");
  const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, input.c_str(), old, 0);
  auto modified = [&](const std::string& name) {
    return std::filesystem::last_write_time(out_ + name);
  };
  settings_.fileTimestamp = 1;
  Convert();
  EXPECT_EQ(modified("a.png"), std::filesystem::last_write_time(input));

  settings_.fileTimestamp = 2;
  settings_.customTimestamp = 1'200'000'000;  // local clock seconds
  Convert();
  struct stat info {};
  stat((out_ + "a.png").c_str(), &info);
  EXPECT_EQ(info.st_mtime, LocalSecondsToTime(1'200'000'000));

  // Files written with image-number tags get the time stamp too.
  testing::WriteFile(input, IconOf({BitmapEntrySpec{}, BitmapEntrySpec{}}));
  settings_.fileTimestamp = 1;
  utimensat(AT_FDCWD, input.c_str(), old, 0);
  Convert();
  EXPECT_EQ(modified("a[2].png"), std::filesystem::last_write_time(input));
}

TEST_F(ConversionWorkerTest, DebugLinesNameEachFileAndItsOutcome) {
  run_.consoleFlag = true;
  run_.modeMarker = "DEBUG";
  const std::string good = AddIcon("a.ico");
  const std::string bad = AddIcon("b.ico", true);
  std::FILE* console = std::tmpfile();
  Convert("png", console);
  std::rewind(console);
  std::string printed(4096, '\0');
  printed.resize(std::fread(printed.data(), 1, printed.size(), console));
  std::fclose(console);
  EXPECT_EQ(printed, "Processing: " + good + "\nFile Format: ICO\n[OK] Saving As: " + out_ +
                         "a.png\nProcessing: " + bad +
                         "\nFile Format: [ERROR] UNRECOGNIZED\n[ERROR] Unable to convert the file!\n");
}

TEST_F(ConversionWorkerTest, APausedRunWaitsAndEndsAtOnceWhenCancelled) {
  for (int i = 0; i < 5; ++i) AddIcon("f" + std::to_string(i) + ".ico");
  SelectOutputFormat(run_, settings_, "png");
  run_.description.outputFolder = out_;
  std::FILE* sink = std::tmpfile();

  SetPaused(run_, true);
  std::thread held = StartRun(run_, settings_, sink);
  RequestCancel(run_);
  held.join();
  EXPECT_EQ(ReadProgress(run_).index, 0);
  EXPECT_TRUE(std::filesystem::is_empty(out_));

  std::thread resumed = StartRun(run_, settings_, sink);
  SetPaused(run_, false);
  resumed.join();
  EXPECT_EQ(ReadProgress(run_).doneCount, 5);
  std::fclose(sink);
}

TEST_F(ConversionWorkerTest, OutputSubfoldersAreCreatedOnlyWhereMissing) {
  EnsureOutputSubfolder(out_, "a/b/");
  EnsureOutputSubfolder(out_, "a/c/");
  EnsureOutputSubfolder(out_, "");
  EXPECT_TRUE(std::filesystem::is_directory(out_ + "a/b"));
  EXPECT_TRUE(std::filesystem::is_directory(out_ + "a/c"));
}

TEST_F(ConversionWorkerTest, SelectOutputFormatTakesTheFormatsSettings) {
  settings_.tiffBpp = 24;
  settings_.tiffCompression = 6;
  settings_.tiffColorMode = 1;
  SelectOutputFormat(run_, settings_, "tiff");
  EXPECT_EQ(run_.description.formatId, FIF_TIFF);
  EXPECT_EQ(run_.description.outputDepth, 24);
  EXPECT_FALSE(run_.description.automaticDepth);
  EXPECT_EQ(run_.description.saveFlags, 0x4001);
  SelectOutputFormat(run_, settings_, "dds");
  EXPECT_TRUE(run_.description.automaticDepth);
}

}  // namespace
}  // namespace tolvane

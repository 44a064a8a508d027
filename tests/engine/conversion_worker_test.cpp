/*
 * Tests the conversion worker end to end, from listed input files to written outputs, progress
 * figures and observer reports. The fixture writes small icons under a temporary in/ folder and
 * adds them to `run_`. Each conversion plans from `settings_`, starts the run on a thread and
 * joins it before anything is checked. The name counters and failures stay in `run_` between
 * conversions until `ResetRunState` clears them, so later calls in one test go on from earlier
 * ones. Tests that repeat a run remove and recreate `out_` so that each pass starts empty.
 */
#include "engine/run/conversion_worker.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/input/input_import.h"
#include "engine/writers/temp_file.h"
#include "platform/clock.h"
#include "support/recording_observer.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::BitmapEntrySpec;
using testing::IconOf;

using testing::RecordingObserver;

class ConversionWorkerTest : public ::testing::Test {
 protected:
  ConversionWorkerTest() {
    ResetSettings(settings_, true);
    // Gives each test a fresh run with no inputs, counters or failures.
    ResetRunState(run_, "/");
    // Every run writes into `out_`, so the folder must exist before the first conversion.
    std::filesystem::create_directories(out_);
  }

  // Writes an icon under in/ (a broken one when `broken`) and lists it.
  std::string AddIcon(const std::string& name, bool broken = false) {
    const std::string path = dir_ / ("in/" + name);
    testing::WriteFile(path, broken ? std::string("not an icon") : IconOf({BitmapEntrySpec{}}));
    EXPECT_TRUE(AddInputFile(run_, path));
    return path;
  }

  // A failed plan stops only this helper, since ASSERT returns from the function it is in; the
  // calling test goes on with whatever plan `run_` held before.
  void Plan(std::string_view extension = "png", bool identifyInputs = false) {
    run_.plan = PlanConversion(settings_, {.outputFolder = out_,
                                           .outputExtension = std::string(extension),
                                           .identifyInputs = identifyInputs})
                    .plan;
    ASSERT_TRUE(run_.plan);
  }

  // Inputs are identified only when an observer listens. The result counts only the files this
  // call converted; files kept or failed are not included.
  int32_t Convert(std::string_view extension = "png", RunObserver* observer = nullptr) {
    Plan(extension, observer != nullptr);
    StartRun(run_, observer).join();
    return ReadProgress(run_).doneCount;
  }

  // `out_` ends in a slash, so a bare file name, or a path below it, can be appended directly.
  bool Exists(const std::string& name) const { return std::filesystem::exists(out_ + name); }

  testing::TempDir dir_;
  // This relies on `dir_` being declared first, so that it is built before `out_` is initialised
  // from it.
  std::string out_ = dir_ / "out/";
  Settings settings_;
  ConversionRun run_;
};

// With the mask `%n%`, numbers are five digits wide. The broken b.ico takes no number, so a and c
// get 00001 and 00002, and the next run on the same `run_` goes on at 00003.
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
  // The counter holds the next number to use: after the reset, one converted file leaves it at 2.
  EXPECT_EQ(run_.counters.sequenceNumber, 2);
}

TEST_F(ConversionWorkerTest, RandomNumbersAreDrawnInInputOrderWhateverTheJobs) {
  settings_.filenameMask = "%rnd%-%n%.%ext%";
  // f2 and f7 are broken, so 10 of the 12 files convert and take numbers.
  for (int i = 0; i < 12; ++i) AddIcon("f" + std::to_string(i) + ".ico", i == 2 || i == 7);
  const NameCounters start = run_.counters;
  std::vector<std::vector<std::string>> names;
  for (const int32_t jobs : {1, 4}) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    settings_.conversionJobs = jobs;
    // Both passes start from the same counters, so any difference in names can come only from the
    // job count.
    run_.counters = start;
    RecordingObserver observer;
    EXPECT_EQ(Convert("png", &observer), 10);
    names.emplace_back();
    // Outcomes arrive in input order, so the i-th name belongs to the i-th converted file whatever
    // thread rendered it.
    for (const FileOutcome& outcome : observer.outcomes) names.back().push_back(outcome.outputPath);
  }
  EXPECT_EQ(names[0], names[1]);
  // The n-th converted file takes the n-th number of the stream.
  NameCounters expected = start;
  // A single advance from the starting counters gives the random number that the test expects on
  // the second converted file, which also has sequence number 00002.
  AdvanceCounters(expected);
  char second[16];
  // `%05d` pads the random number to five digits, as the mask writes it.
  std::snprintf(second, sizeof second, "%05d-00002.png", expected.randomNumber);
  EXPECT_EQ(names[0][1], out_ + second);
}

// Renders 24 watermarked files, first on one job and then on eight, and requires byte-identical
// outputs.
TEST_F(ConversionWorkerTest, TextWatermarksDrawnOnEveryThreadAtOnceGiveTheBytesOfOneThread) {
  settings_.doWatermark = 1;  // text
  // The placeholders make each file's text different, so a shared rendering state would show up as
  // mixed text between files.
  settings_.text = "%filename% %width%";
  settings_.textAntialiasing = 1;
  for (int i = 0; i < 24; ++i) AddIcon("icon" + std::to_string(i) + ".ico");
  std::vector<std::vector<std::string>> outputs;
  for (const int32_t jobs : {1, 8}) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    settings_.conversionJobs = jobs;
    EXPECT_EQ(Convert("bmp"), 24);
    outputs.emplace_back();
    for (int i = 0; i < 24; ++i)
      outputs.back().push_back(testing::ReadFile(out_ + "icon" + std::to_string(i) + ".bmp"));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST_F(ConversionWorkerTest, XpmFilesWrittenOnEveryThreadAtOnceAreTheFilesOfOneThread) {
  // 256 colours: every key takes two characters, which the xpm writer builds in a
  // buffer of its own.
  BitmapEntrySpec colourful{.pixel = [](int x, int y) {
    // The colour channels vary with x, y and x*y, which gives the many distinct colours that the
    // comment above asks for.
    return testing::Rgba{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16),
                         static_cast<uint8_t>(x * y), 255};
  }};
  constexpr int kIcons = 48;
  for (int i = 0; i < kIcons; ++i)
    testing::WriteFile(dir_ / ("in/icon" + std::to_string(i) + ".ico"),
                       IconOf({colourful, colourful, colourful}));
  for (int i = 0; i < kIcons; ++i)
    ASSERT_TRUE(AddInputFile(run_, dir_ / ("in/icon" + std::to_string(i) + ".ico")));
  std::vector<std::vector<std::string>> outputs;
  for (const int32_t jobs : {1, 8}) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    settings_.conversionJobs = jobs;
    EXPECT_EQ(Convert("xpm"), kIcons);
    outputs.emplace_back();
    for (int i = 0; i < kIcons; ++i)
      for (int image = 1; image <= 3; ++image)
        outputs.back().push_back(testing::ReadFile(
            out_ + "icon" + std::to_string(i) + "[" + std::to_string(image) + "].xpm"));
  }
  EXPECT_TRUE(outputs[0] == outputs[1]);
}

TEST_F(ConversionWorkerTest, ProgressReportsEveryFile) {
  AddIcon("a.ico");
  AddIcon("b.ico");
  Convert();
  const Progress progress = ReadProgress(run_);
  // Both `index` and `file` describe the last file handled: after two inputs, the index is 2 and
  // the file is b.ico.
  EXPECT_EQ(progress.index, 2);
  EXPECT_EQ(progress.file, dir_ / "in/b.ico");
  EXPECT_EQ(progress.doneCount, 2);
}

TEST_F(ConversionWorkerTest, KeepSubfoldersRebuildsTheTreeBelowTheOutputFolder) {
  testing::WriteFile(dir_ / "in/a/b/x.ico", IconOf({BitmapEntrySpec{}}));
  testing::WriteFile(dir_ / "in/y.ico", IconOf({BitmapEntrySpec{}}));
  run_.baseFolder = dir_ / "in/";
  // The folder import fills the input list from `baseFolder`, keeping each file's path below it.
  // The subfolder rebuild in the output is relative to that folder.
  StartImport(run_, FolderImportWorker).join();
  EXPECT_EQ(ReadProgress(run_).doneCount, 2);
  EXPECT_EQ(Convert(), 2);
  EXPECT_TRUE(Exists("a/b/x.png"));
  EXPECT_TRUE(Exists("y.png"));

  // With subfolders off, x.ico lands directly in `out_` instead of in `a/b/`.
  settings_.keepSubfolders = 0;
  std::filesystem::remove_all(out_);
  std::filesystem::create_directories(out_);
  EXPECT_EQ(Convert(), 2);
  EXPECT_TRUE(Exists("x.png"));
}

TEST_F(ConversionWorkerTest, TimestampsFollowTheSetting) {
  const std::string input = AddIcon("a.ico");
  // Access time and modification time are both set to 1,000,000,000 seconds, so that a copied
  // stamp cannot be confused with the current time.
  const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, input.c_str(), old, 0);
  auto modified = [&](const std::string& name) {
    return std::filesystem::last_write_time(out_ + name);
  };
  // Setting 1 copies the input's modification time onto each output.
  settings_.fileTimestamp = 1;
  Convert();
  EXPECT_EQ(modified("a.png"), std::filesystem::last_write_time(input));

  settings_.fileTimestamp = 2;
  settings_.customTimestamp = 1'200'000'000;  // local clock seconds
  Convert();
  struct stat info {};
  stat((out_ + "a.png").c_str(), &info);
  // Setting 2 reads `customTimestamp` as local clock seconds, so the comparison converts it the
  // same way.
  EXPECT_EQ(info.st_mtime, LocalSecondsToTime(1'200'000'000));

  // Files written with image-number tags get the time stamp too.
  testing::WriteFile(input, IconOf({BitmapEntrySpec{}, BitmapEntrySpec{}}));
  settings_.fileTimestamp = 1;
  // Rewriting the input gave it the current time, so the old stamp is set again before the copied
  // time is compared.
  utimensat(AT_FDCWD, input.c_str(), old, 0);
  Convert();
  EXPECT_EQ(modified("a[2].png"), std::filesystem::last_write_time(input));
}

// A broken input is still reported, in order and with its reason. The same reason is also kept in
// `run_.failures`.
TEST_F(ConversionWorkerTest, TheObserverHearsOfEachFileInOrderWithItsOutcome) {
  const std::string good = AddIcon("a.ico");
  const std::string bad = AddIcon("b.ico", true);
  RecordingObserver observer;
  EXPECT_EQ(Convert("png", &observer), 1);
  ASSERT_EQ(observer.outcomes.size(), 2u);
  const FileOutcome& first = observer.outcomes[0];
  EXPECT_EQ(first.number, 1);
  // `number` counts from 1 among all listed files, and `total` counts all of them, including ones
  // that fail.
  EXPECT_EQ(first.total, 2);
  EXPECT_EQ(first.inputPath, good);
  EXPECT_EQ(first.fileFormat, "ICO");
  EXPECT_TRUE(first.converted);
  EXPECT_EQ(first.outputPath, out_ + "a.png");
  const FileOutcome& second = observer.outcomes[1];
  EXPECT_EQ(second.inputPath, bad);
  EXPECT_EQ(second.fileFormat, "[ERROR] UNRECOGNIZED");
  EXPECT_FALSE(second.converted);
  EXPECT_EQ(second.reason, "not an icon file: its first bytes are not an icon header");
  ASSERT_EQ(run_.failures.size(), 1u);
  EXPECT_EQ(run_.failures[0].path, bad);
  EXPECT_EQ(run_.failures[0].reason, second.reason);
}

TEST_F(ConversionWorkerTest, APausedRunWaitsAndEndsAtOnceWhenCancelled) {
  for (int i = 0; i < 5; ++i) AddIcon("f" + std::to_string(i) + ".ico");
  Plan();

  // Pausing before the start keeps the worker waiting before its first file. The cancel then ends
  // it with index 0 and nothing written.
  SetPaused(run_, true);
  std::thread held = StartRun(run_);
  RequestCancel(run_);
  held.join();
  EXPECT_EQ(ReadProgress(run_).index, 0);
  EXPECT_TRUE(std::filesystem::is_empty(out_));

  // The pause is still set at this point, so this run also waits until it is lifted. A cancelled
  // run does not stop a later start on the same `run_`, which then converts all five files.
  std::thread resumed = StartRun(run_);
  SetPaused(run_, false);
  resumed.join();
  EXPECT_EQ(ReadProgress(run_).doneCount, 5);
}

TEST_F(ConversionWorkerTest, ACancelledRunKeepsWhatItCommittedAndLeavesNoTemporaryFile) {
  for (int i = 0; i < 40; ++i) AddIcon("f" + std::to_string(i) + ".ico");
  for (const int32_t jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    settings_.conversionJobs = jobs;
    RecordingObserver observer;
    observer.run = &run_;
    // The observer asks for cancellation once it has heard three outcomes. With four jobs, other
    // files may already be rendering at that moment.
    observer.cancelAfter = 3;
    EXPECT_EQ(Convert("png", &observer), 3);
    EXPECT_EQ(observer.outcomes.size(), 3u);
    std::vector<std::string> names;
    // The directory iterator also lists hidden names, so a left-over temporary file would make the
    // name list differ.
    for (const auto& entry : std::filesystem::directory_iterator(out_))
      names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"f0.png", "f1.png", "f2.png"}));
  }
}

// A face that asks what to do with existing files counts them first, as the run would
// name its outputs; the run then reports what it kept.
TEST_F(ConversionWorkerTest, ExistingOutputsAreCountedBeforeTheRunAndKeptOnesReported) {
  AddIcon("a.ico");
  AddIcon("b.ico");
  AddIcon("c.ico");
  testing::WriteFile(out_ + "b.png", "from before");
  testing::WriteFile(out_ + "c.png", "from before");
  settings_.existingFiles = static_cast<int32_t>(ExistingFiles::Ask);
  Plan();
  // Counting looks only at names: b.png and c.png would be replaced, and the folder is left
  // exactly as it was.
  EXPECT_EQ(CountReplacedOutputs(run_, *run_.plan), 2);
  EXPECT_EQ(testing::NamesIn(out_), (std::vector<std::string>{"b.png", "c.png"}));

  // This plan passes Keep directly, and that governs the run even though `settings_` still say
  // Ask. So a is converted while b and c count as kept.
  run_.plan = PlanConversion(settings_, {.outputFolder = out_, .outputExtension = "png",
                                         .existingFiles = ExistingFiles::Keep})
                  .plan;
  StartRun(run_).join();
  EXPECT_EQ(ReadProgress(run_).doneCount, 1);
  EXPECT_EQ(ReadProgress(run_).keptCount, 2);
  EXPECT_EQ(testing::ReadFile(out_ + "c.png"), "from before");
}

// Under keep, a file whose every output is there is decided before its images are
// decoded: it counts as kept, not as converted, and even a file that would fail to
// decode is kept. A file with only some outputs there is converted, and one whose
// output turns out to be an output of the run itself is rendered after all.
TEST_F(ConversionWorkerTest, UnderKeepFilesWhoseOutputsAllExistAreKeptWithoutBeingRendered) {
  settings_.keepSubfolders = 0;
  settings_.existingFiles = static_cast<int32_t>(ExistingFiles::Keep);
  BitmapEntrySpec undecodable;
  // A header depth of 7 is one that the decoder cannot read, so d.ico fails unless its output is
  // already there.
  undecodable.headerBpp = 7;
  const auto add = [&](const std::string& name, const std::vector<BitmapEntrySpec>& images) {
    testing::WriteFile(dir_ / ("in/" + name), IconOf(images));
    EXPECT_TRUE(AddInputFile(run_, dir_ / ("in/" + name)));
  };
  add("a.ico", {BitmapEntrySpec{}});                    // nothing there: converted
  add("b.ico", {undecodable});                          // b.png there: kept unread
  add("c.ico", {BitmapEntrySpec{}, BitmapEntrySpec{}}); // c[1].png there: converted
  add("d.ico", {undecodable});                          // nothing there: fails
  add("sub/a.ico", {BitmapEntrySpec{}});                // a.png is the run's own: a-2.png
  for (const int32_t jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(out_);
    testing::WriteFile(out_ + "b.png", "from before");
    testing::WriteFile(out_ + "c[1].png", "from before");
    settings_.conversionJobs = jobs;
    RecordingObserver observer;
    // Three files are converted: a, c, and sub/a. b is kept and d fails.
    EXPECT_EQ(Convert("png", &observer), 3);
    EXPECT_EQ(ReadProgress(run_).keptCount, 1);
    ASSERT_EQ(run_.failures.size(), 1u);
    EXPECT_EQ(run_.failures[0].path, dir_ / "in/d.ico");
    EXPECT_EQ(testing::NamesIn(out_),
              (std::vector<std::string>{"a-2.png", "a.png", "b.png", "c[1].png", "c[2].png"}));
    EXPECT_EQ(testing::ReadFile(out_ + "b.png"), "from before");
    EXPECT_EQ(testing::ReadFile(out_ + "c[1].png"), "from before");
    ASSERT_EQ(observer.outcomes.size(), 5u);
    const FileOutcome& kept = observer.outcomes[1];
    // A kept file is reported as both converted and kept. Its one output carries the kept flag and
    // the existing path.
    EXPECT_TRUE(kept.converted && kept.kept);
    ASSERT_EQ(kept.outputs.size(), 1u);
    EXPECT_TRUE(kept.outputs[0].kept);
    EXPECT_EQ(kept.outputs[0].path, out_ + "b.png");
    EXPECT_FALSE(observer.outcomes[2].kept);
  }
}

TEST_F(ConversionWorkerTest, SelectOutputFormatTakesTheFormatsSettings) {
  settings_.tiffBpp = 24;
  settings_.tiffCompression = 6;
  settings_.tiffColorMode = 1;
  RunDescription tiff = SelectOutputFormat(settings_, "tiff", out_);
  EXPECT_EQ(tiff.formatId, FIF_TIFF);
  EXPECT_EQ(tiff.outputDepth, 24);
  EXPECT_FALSE(tiff.automaticDepth);
  // The expected save flags come from the compression and colour mode settings. The depth is fixed
  // because `tiffBpp` is set.
  EXPECT_EQ(tiff.saveFlags, 0x4001);
  EXPECT_EQ(tiff.outputFolder, out_);
  // For DDS the depth stays automatic, whatever the TIFF settings say.
  EXPECT_TRUE(SelectOutputFormat(settings_, "dds", out_).automaticDepth);
}

// A hidden temporary file that a run left in the output folder is removed by the next
// run only when no other run writes there: a run beside it may be waiting to give that
// file its name.
TEST_F(ConversionWorkerTest, TemporaryFilesOfARunBesideAreNotTakenForStaleOnes) {
  AddIcon("a.ico");
  // The name is the one a run converting /in/b.ico would use for its temporary file. Its old time
  // makes it look stale.
  const std::string waiting = out_ + TemporaryName("/in/b.ico", "aBcDeF");
  testing::WriteFile(waiting, "an image waiting for its name");
  const timespec old[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, waiting.c_str(), old, 0), 0);

  const int beside = open(out_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // While a shared lock is held on the folder, the run must leave the other temporary file alone.
  ASSERT_EQ(flock(beside, LOCK_SH), 0);  // another run writes into the folder
  EXPECT_EQ(Convert(), 1);
  EXPECT_TRUE(std::filesystem::exists(waiting));
  // Closing the descriptor drops the lock, so the next run sees no other writer and removes the
  // stale file.
  close(beside);

  EXPECT_EQ(Convert(), 1);
  EXPECT_FALSE(std::filesystem::exists(waiting));
}

}  // namespace
}  // namespace tolvane

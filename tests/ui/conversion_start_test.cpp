/*
 * Drives the main window's Convert command and checks everything from the pre-run checks to the
 * result dialog. The fixture's startConversion service is swapped to count started workers. Modal
 * dialogs are handled by WhenModal callbacks: each returns false to leave a dialog alone and true
 * once it has dealt with it. Scripted message boxes supply the answers. ExistingFilesTest adds the
 * question about outputs that already exist, and HeldWorker holds a run at its second file while
 * the stop question is asked. The last test calls RunWorkerProgress directly for an import.
 */
#include "ui/conversion_start.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "engine/run/conversion_worker.h"
#include "gui_fixture.h"
#include "ui/worker_progress_dialog.h"

namespace tolvane {
namespace {

using testing::WindowFixture;

// What the result showed when its OK button became usable.
struct FinalDialog {
  std::string title;
  std::string fileLine;
  std::string failedLine;  // empty when there is none
  std::string keptLine;    // empty when there is none
  std::string notReachedLine;  // empty when there is none
  // -1 marks a bar that was never read.
  int barValue = -1;
  int barMaximum = -1;
  std::vector<std::pair<std::string, std::string>> failures;  // the Details list
  bool textsWhole = false;  // every line and the title fit the window
  bool buttonsInside = false;  // OK and Open Output Folder lie wholly inside the window
  bool openFolder = false;     // press Open Output Folder before OK
};

// Waits for the conversion dialog's end, notes what it shows (opening the Details) and
// presses OK.
void PressOkAtTheEnd(FinalDialog& seen) {
  testing::WhenModal([&seen](QWidget& dialog) {
    // Any other dialog, and the progress dialog while its OK button is still disabled, is left
    // alone. OK becomes usable only when the run has ended.
    if (dialog.objectName() != "conversionProgress") return false;
    // The first push button found is taken as OK.
    auto* ok = dialog.findChild<QPushButton*>();
    if (!ok->isEnabled()) return false;
    seen.title = dialog.windowTitle().toStdString();
    seen.fileLine = dialog.findChild<QLabel*>("fileLine")->text().toStdString();
    // The failed, kept and not-reached lines exist only when they apply. A missing line leaves its
    // field empty.
    if (const QLabel* failed = dialog.findChild<QLabel*>("failedLine"))
      seen.failedLine = failed->text().toStdString();
    if (const QLabel* kept = dialog.findChild<QLabel*>("keptLine")) seen.keptLine = kept->text().toStdString();
    if (const QLabel* notReached = dialog.findChild<QLabel*>("notReachedLine"))
      seen.notReachedLine = notReached->text().toStdString();
    const QProgressBar* bar = dialog.findChild<QProgressBar*>();
    seen.barValue = bar->value();
    seen.barMaximum = bar->maximum();
    // The Details button exists only when files failed. Clicking it must show the list, whose two
    // columns per row are read as file and reason.
    if (auto* details = dialog.findChild<QToolButton*>("details")) {
      details->click();
      const QTreeView* list = dialog.findChild<QTreeView*>("failures");
      EXPECT_TRUE(list->isVisible());
      const QAbstractItemModel& rows = *list->model();
      for (int i = 0; i < rows.rowCount(); ++i)
        seen.failures.emplace_back(rows.index(i, 0).data().toString().toStdString(),
                                   rows.index(i, 1).data().toString().toStdString());
    }
    seen.buttonsInside = true;
    // Each push button's rectangle, mapped into the dialog's coordinates, must lie wholly inside
    // the dialog's rect.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
      seen.buttonsInside = seen.buttonsInside && dialog.rect().contains(
                                                     QRect(button->mapTo(&dialog, QPoint()), button->size()));
    // The title is measured with a bold copy of the dialog font and must be narrower than the
    // dialog.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    seen.textsWhole = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) < dialog.width();
    for (const QLabel* label : dialog.findChildren<QLabel*>())
      if (label->isVisible())
        seen.textsWhole = seen.textsWhole && label->sizeHint().width() <= label->width();
    // Open Output Folder is pressed before OK, so the fixture records the opened folder.
    if (seen.openFolder) dialog.findChild<QPushButton*>("openFolder")->click();
    ok->click();
    return true;
  });
}

class ConversionStartTest : public ::testing::Test {
 public:
  void SetUp() override {
    fixture.Start();
    std::filesystem::create_directories(fixture.dir / "out");
    // The real StartRun still does the work. Counting here lets tests prove that a failed check
    // never reached the worker.
    fixture.services.startConversion = [this](ConversionRun& run, const Settings&) {
      ++workersStarted;
      return StartRun(run);
    };
  }

  void SetOutputFolder(const std::string& folder) {
    fixture.window().outputFolderBox()->setEditText(QString::fromStdString(folder));
  }

  WindowFixture fixture;
  int workersStarted = 0;
};

TEST_F(ConversionStartTest, ChecksComeInOrderAndStopBeforeTheWorker) {
  struct Case {
    const char* label;
    std::function<void(ConversionStartTest&)> prepare;
    std::string message;
    std::string status;
  };
  const std::string missingFolder = fixture.dir / "missing";
  // The cases run in order, and each prepare builds on the state the earlier ones left. For
  // example, "no height" relies on the resize flag and zero height set by "no width", and every
  // case after the first uses the file it added. The watermark checks leave the status at "Ready",
  // which the loop sets before each run; the other checks set "Conversion stopped".
  const Case cases[] = {
      {"empty list", [](ConversionStartTest&) {},
       "No input file(s) found. Please, add valid file(s) and try again!", "Conversion stopped"},
      {"empty folder",
       [](ConversionStartTest& t) {
         t.fixture.AddFiles({t.fixture.WriteIcon("a.ico")});
         // A folder field of spaces only counts as empty.
         t.SetOutputFolder("   ");
       },
       "The output folder's field is empty. Please, select existed output folder and try again!",
       "Conversion stopped"},
      {"missing folder", [&](ConversionStartTest& t) { t.SetOutputFolder(missingFolder); },
       "The following output folder is invalid or doesn't exist:\r\n" + missingFolder +
           "/\r\n\r\nPlease, correct the output path and try again!",
       "Conversion stopped"},
      {"no width",
       [](ConversionStartTest& t) {
         // From here on the output folder is valid, so later cases reach the checks that follow
         // it.
         t.SetOutputFolder(t.fixture.dir / "out");
         t.fixture.settings.doImageResize = 1;
         t.fixture.settings.imageWidth = 0;
         t.fixture.settings.imageHeight = 0;
       },
       "Invalid resize width value!", "Conversion stopped"},
      {"no height", [](ConversionStartTest& t) { t.fixture.settings.imageWidth = 10; },
       "Invalid resize height value!", "Conversion stopped"},
      {"image watermark without a path",
       [](ConversionStartTest& t) {
         t.fixture.settings.doImageResize = 0;
         // Per the case labels, doWatermark 2 selects the image watermark and 1 the text
         // watermark.
         t.fixture.settings.doWatermark = 2;
         t.fixture.settings.image.clear();
       },
       "Selected watermark image is invalid/empty!", "Ready"},
      {"image watermark that is missing",
       [](ConversionStartTest& t) { t.fixture.settings.image = t.fixture.dir / "gone.png"; },
       "Unable to load selected file as a watermark image: " + fixture.dir / "gone.png", "Ready"},
      {"image watermark that is no picture",
       [](ConversionStartTest& t) {
         testing::WriteFile(t.fixture.dir / "bad.png", "not a picture");
         t.fixture.settings.image = t.fixture.dir / "bad.png";
       },
       "Unable to load selected file as a watermark image: " + fixture.dir / "bad.png", "Ready"},
      {"text watermark with a font that does not load",
       [](ConversionStartTest& t) {
         t.fixture.settings.doWatermark = 1;
         t.fixture.settings.font = "No Such Font Family Qzx";
       },
       "Unable to load selected font for a watermark: No Such Font Family Qzx", "Ready"},
      {"a filename mask that leaves the output folder",
       [](ConversionStartTest& t) {
         t.fixture.settings.doWatermark = 0;
         // A mask that climbs out of the output folder with "../" is refused before any run.
         t.fixture.settings.filenameMask = "../%filename%.%ext%";
       },
       "The setting Filename Mask holds a value that cannot be used. Please, correct it and try "
       "again!",
       "Conversion stopped"},
  };
  for (const Case& c : cases) {
    c.prepare(*this);
    // Clearing the shown messages and resetting the status lets each case see only its own warning
    // and status change.
    fixture.messages.shown.clear();
    fixture.window().SetStatusText("Ready");
    fixture.window().RunCommand(Command::kConvert);
    // Each check must stop the run with exactly one warning box.
    ASSERT_EQ(fixture.messages.shown.size(), 1u) << c.label;
    EXPECT_EQ(fixture.messages.shown[0].title, "Warning") << c.label;
    EXPECT_EQ(fixture.messages.shown[0].text, c.message) << c.label;
    EXPECT_EQ(fixture.window().StatusText(), c.status) << c.label;
  }
  // None of the cases may have started the worker.
  EXPECT_EQ(workersStarted, 0);
  // Only the first file's proposal is in the history; failed checks add nothing.
  EXPECT_EQ(fixture.settings.recentOutFolders, fixture.dir.path());
}

TEST_F(ConversionStartTest, ConvertsThroughTheDialogToTheEnd) {
  fixture.AddFiles({fixture.WriteIcon("in/a.ico"), fixture.WriteIcon("in/b.ico"),
                    fixture.WriteIcon("in/c.ico")});
  SetOutputFolder(" " + fixture.dir / "out ");
  SetOutputFolder(fixture.dir / "out");
  fixture.settings.outputFormat = "png";
  // Index 15 in the format box is png, as ExistingFilesTest also marks.
  fixture.window().formatBox()->setCurrentIndex(15);
  FinalDialog seen;
  seen.openFolder = true;
  PressOkAtTheEnd(seen);
  fixture.window().RunCommand(Command::kConvert);

  EXPECT_EQ(workersStarted, 1);
  // The folder goes to the desktop through the opener that checks the outcome.
  EXPECT_EQ(fixture.opened, (std::vector<std::string>{fixture.dir / "out/"}));
  EXPECT_EQ(fixture.window().StatusText(), "Conversion complete");
  EXPECT_EQ(seen.title, "Conversion complete (3/3)");
  EXPECT_EQ(seen.fileLine, "Files converted: 3 of 3");
  EXPECT_EQ(seen.failedLine, "");
  EXPECT_TRUE(seen.buttonsInside);
  // The bar ends full: 3 of 3.
  EXPECT_EQ(std::pair(seen.barValue, seen.barMaximum), std::pair(3, 3));
  EXPECT_TRUE(seen.textsWhole);
  for (const char* name : {"a.png", "b.png", "c.png"})
    EXPECT_TRUE(std::filesystem::exists(fixture.dir / "out/" + name)) << name;
  // The folder is used with a trailing "/" added, both in the run request and in the folder box
  // afterwards.
  EXPECT_EQ(fixture.run.request.outputFolder, fixture.dir / "out/");
  // The history is tab-separated: the folder just used comes first, then the "in" folder proposed
  // when files were added.
  EXPECT_EQ(fixture.settings.recentOutFolders, fixture.dir / "out/\t" + fixture.dir / "in/");
  EXPECT_EQ(fixture.window().OutputFolderText(), fixture.dir / "out/");
}

// The result says that files failed, and lists each with its reason in the one window.
TEST_F(ConversionStartTest, AfterARunWithFailuresTheResultListsEachFileAndWhy) {
  const std::string broken = fixture.dir / "in/broken.ico";
  testing::WriteFile(broken, "not an icon");
  fixture.AddFiles({fixture.WriteIcon("in/a.ico"), broken, fixture.WriteIcon("in/c.ico")});
  SetOutputFolder(fixture.dir / "out");
  FinalDialog seen;
  PressOkAtTheEnd(seen);
  fixture.window().RunCommand(Command::kConvert);

  EXPECT_EQ(seen.title, "Conversion complete with failures (3/3)");
  EXPECT_EQ(fixture.window().StatusText(), "Conversion complete with failures");
  EXPECT_EQ(seen.fileLine, "Files converted: 2 of 3");
  EXPECT_EQ(seen.failedLine, "Files not converted: 1");
  // The title counts all 3 files as processed, but the bar only reaches 2, since the broken file
  // adds nothing to it.
  EXPECT_EQ(std::pair(seen.barValue, seen.barMaximum), std::pair(2, 3));
  EXPECT_EQ(seen.failures, (std::vector<std::pair<std::string, std::string>>{
                               {broken, "not an icon file: its first bytes are not an icon header"}}));
  EXPECT_TRUE(seen.textsWhole);
  EXPECT_TRUE(seen.buttonsInside);
  EXPECT_TRUE(fixture.messages.shown.empty());  // no second box after OK

  // Nothing converted: the bar stays empty.
  fixture.ClearList();
  fixture.AddFiles({broken});
  // seen is reset before reuse so that nothing from the first run leaks into these checks.
  PressOkAtTheEnd(seen = {});
  fixture.window().RunCommand(Command::kConvert);
  EXPECT_EQ(seen.fileLine, "Files converted: 0 of 1");
  EXPECT_EQ(seen.barValue, 0);
}

// Three icons to convert to png into "out", where two of their outputs are already.
class ExistingFilesTest : public ConversionStartTest {
 public:
  void SetUp() override {
    ConversionStartTest::SetUp();
    fixture.AddFiles({fixture.WriteIcon("in/a.ico"), fixture.WriteIcon("in/b.ico"),
                      fixture.WriteIcon("in/c.ico")});
    SetOutputFolder(out);
    fixture.window().formatBox()->setCurrentIndex(15);  // png
    // With a settings file path set, an answer stored with "Do this every time" is written into
    // config.ini.
    fixture.settings.settingsFilePath = fixture.dir / "config/config.ini";
    std::filesystem::create_directories(fixture.dir / "config");
    // Leaves b.png and c.png holding "from before", so two of the three outputs already exist.
    FillOutputFolder();
  }

  void FillOutputFolder() {
    std::filesystem::remove_all(out);
    for (const char* name : {"b.png", "c.png"}) testing::WriteFile(out + name, "from before");
  }

  // Converts, pressing OK on the result.
  FinalDialog Convert() {
    FinalDialog seen;
    PressOkAtTheEnd(seen);
    fixture.window().RunCommand(Command::kConvert);
    return seen;
  }

  // The trailing "/" lets out + name form file paths directly.
  const std::string out = fixture.dir / "out/";
};

// The box counts the outputs that would replace files as the run then finds them, and
// the run does what the answer says.
TEST_F(ExistingFilesTest, TheBoxCountsWhatTheRunMeetsAndItsAnswerIsDone) {
  const std::string from = "from before";
  const struct {
    size_t button;
    std::vector<std::string> names;
    bool replaced;
    int converted;
    std::string keptLine;
  } cases[] = {
      {0, {"a.png", "b.png", "c.png"}, true, 3, ""},
      {1, {"a.png", "b.png", "c.png"}, false, 1, "Files kept (their outputs exist): 2"},
      {2, {"a.png", "b-2.png", "b.png", "c-2.png", "c.png"}, false, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    FillOutputFolder();
    fixture.messages.choicesShown.clear();
    // The unchecked box means the answer is not stored, so existingFiles stays 0 and every run
    // asks again.
    fixture.messages.choices = {{.button = c.button, .checked = false}};
    const FinalDialog seen = Convert();

    ASSERT_EQ(fixture.messages.choicesShown.size(), 1u);
    const ChoiceBox& box = fixture.messages.choicesShown[0];
    EXPECT_EQ(box.title, "Existing Files");
    EXPECT_EQ(box.text, "2 file(s) in the output folder have the names that new files would get:\r\n" + out +
                            "\r\n\r\nReplace: the new files will take their place.\r\n"
                            "Keep: they will stay as they are, and those images will not be written.\r\n"
                            "Rename: the new files will get numbered names (name-2, ...).");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Replace", "Keep", "Rename", "Cancel"}));
    EXPECT_EQ(box.checkText, "Do this every time");
    EXPECT_EQ(testing::NamesIn(out), c.names);
    EXPECT_EQ(testing::ReadFile(out + "b.png") != from, c.replaced);
    EXPECT_EQ(testing::ReadFile(out + "c.png") != from, c.replaced);
    EXPECT_EQ(seen.fileLine, "Files converted: " + std::to_string(c.converted) + " of 3");
    EXPECT_EQ(seen.keptLine, c.keptLine);
    EXPECT_EQ(seen.barValue, 3);  // kept files are done too
    EXPECT_TRUE(seen.textsWhole);
    EXPECT_TRUE(seen.buttonsInside);
    EXPECT_EQ(fixture.settings.existingFiles, 0);  // still asks
  }
  // Each of the three answers led to one started worker.
  EXPECT_EQ(workersStarted, 3);

  // Cancel, Escape or the close box: nothing starts and nothing changes, the status bar
  // says what it said before.
  FillOutputFolder();
  // No choice is queued this time. The box is shown a second time, yet no worker starts and the
  // folder keeps only the two old files.
  fixture.window().RunCommand(Command::kConvert);
  EXPECT_EQ(fixture.messages.choicesShown.size(), 2u);
  // The status still shows the previous run's result.
  EXPECT_EQ(fixture.window().StatusText(), "Conversion complete");
  EXPECT_EQ(workersStarted, 3);
  EXPECT_EQ(testing::NamesIn(out), (std::vector<std::string>{"b.png", "c.png"}));
  EXPECT_TRUE(fixture.messages.shown.empty());

  // With nothing to replace there is nothing to ask.
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  Convert();
  // The choice count staying at 2 proves that no box appeared when no output existed.
  EXPECT_EQ(fixture.messages.choicesShown.size(), 2u);
  EXPECT_EQ(testing::NamesIn(out), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

TEST_F(ExistingFilesTest, DoThisEveryTimeStoresTheAnswerAndTheBoxIsNotShownAgain) {
  // Keep with the box checked stores the answer in the settings and in config.ini.
  fixture.messages.choices = {{.button = 1, .checked = true}};
  EXPECT_EQ(Convert().keptLine, "Files kept (their outputs exist): 2");
  EXPECT_EQ(fixture.messages.choicesShown.size(), 1u);
  EXPECT_EQ(fixture.settings.existingFiles, static_cast<int32_t>(ExistingFiles::Keep));
  EXPECT_NE(testing::ReadFile(fixture.dir / "config/config.ini").find("Existing Files = 2"), std::string::npos);

  // With a.png removed, the next run keeps b and c without asking and writes a.png anew.
  std::filesystem::remove(out + "a.png");
  EXPECT_EQ(Convert().keptLine, "Files kept (their outputs exist): 2");
  EXPECT_EQ(fixture.messages.choicesShown.size(), 1u);
  EXPECT_EQ(testing::NamesIn(out), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

// A count that takes longer than a moment shows its progress and can be stopped; No to
// the stop question lets it go on to the box.
TEST_F(ExistingFilesTest, ALongCountShowsItsProgressAndCanBeStopped) {
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Yes" : "No");
    fixture.messages.choicesShown.clear();
    fixture.messages.shown.clear();
    // The answer queued here goes to the stop question: Yes on the first pass, No on the second.
    fixture.messages.answers = {stop};
    // Pausing the control holds the count at its first file, so the progress dialog is surely
    // shown before the count ends.
    fixture.run.control.SetPaused(true);  // the count holds at its first file
    std::string title;
    int barMaximum = 0;
    testing::WhenModal([&](QWidget& dialog) {
      if (dialog.objectName() != "workerProgress") return false;
      title = dialog.windowTitle().toStdString();
      barMaximum = dialog.findChild<QProgressBar*>()->maximum();
      dialog.close();  // the stop question, which lets the count go on
      return true;
    });
    fixture.window().RunCommand(Command::kConvert);

    EXPECT_EQ(title, "Checking Existing Files");
    EXPECT_EQ(barMaximum, 3);
    ASSERT_EQ(fixture.messages.shown.size(), 1u);
    EXPECT_EQ(fixture.messages.shown[0].text, "Do you want to break the conversion?");
    // After Yes, the count ends before the box. After No, the box is shown and, with no choice
    // queued, the run does not start.
    EXPECT_EQ(fixture.messages.choicesShown.size(), stop ? 0u : 1u);  // then cancelled
    EXPECT_EQ(fixture.window().StatusText(), "Ready");
    EXPECT_EQ(workersStarted, 0);
  }
}

TEST_F(ExistingFilesTest, AnOutputFolderThatCannotBeWrittenIntoIsRefusedBeforeTheRun) {
  // The superuser can write into any folder, so the refusal cannot be produced and the test is
  // skipped.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write into any folder";
  // Read and enter only: the folder can be listed but not written into.
  std::filesystem::permissions(out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  fixture.window().RunCommand(Command::kConvert);
  // Write access is restored before any ASSERT can return early, so the folder can still be
  // removed afterwards.
  std::filesystem::permissions(out, std::filesystem::perms::owner_all);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].title, "Warning");
  EXPECT_EQ(fixture.messages.shown[0].text,
            "Files cannot be written into the following output folder:\r\n" + out +
                "\r\n(Permission denied)\r\n\r\nPlease, correct the output path and try again!");
  EXPECT_EQ(fixture.window().StatusText(), "Conversion stopped");
  // The refusal comes before the existing-files count, so no box is shown.
  EXPECT_TRUE(fixture.messages.choicesShown.empty());
  EXPECT_EQ(workersStarted, 0);
}

// A stand-in for the conversion worker that holds at its second file until the test
// lets it go, so that the stop question is asked while it surely runs.
class HeldWorker {
 public:
  HeldWorker(int total, std::string secondFile)
      : total_(total), secondFile_(std::move(secondFile)) {}

  // Begin is called on the caller's thread, so the run counts as started as soon as Start returns.
  // The thread reports files 1 and 2 and then blocks until Release.
  std::thread Start(ConversionRun& run) {
    run.control.Begin();
    return std::thread([this, &run] {
      RunControl& control = run.control;
      control.Update([](Progress& progress) {
        progress.index = 1;
        progress.file = "/in/first.ico";
      });
      control.Update([this](Progress& progress) {
        progress.index = 2;
        progress.file = secondFile_;
      });
      release_.get_future().wait();
      int converted = 1;
      // Traced with total 6: if the run goes on, files 3 to 6 each raise converted and the index,
      // and at file 7 converted reaches 6 and the loop ends. If the run was stopped during the
      // question, the first wait returns false at file 3 with converted at 2. Those are the 6 of 6
      // and 2 of 6 the test expects.
      for (int file = 3; file <= total_ + 1; ++file) {
        const bool running = control.WaitWhilePaused();
        ++converted;
        if (!running || file > total_) break;
        control.Update([file](Progress& progress) { progress.index = file; });
      }
      // A run still running reports all files done; a stopped one reports only those counted
      // before the stop.
      const int32_t done = control.Running() ? total_ : converted;
      control.Update([done](Progress& progress) { progress.doneCount = done; });
      control.Finish();
    });
  }

  // Call at most once: a second set_value on the same promise throws std::future_error.
  void Release() { release_.set_value(); }

 private:
  int total_;
  std::string secondFile_;
  // The thread captures this, so a HeldWorker must outlive the thread it starts.
  std::promise<void> release_;
};

TEST_F(ConversionStartTest, StopQuestionPausesTheWorkerAndYesStopsIt) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "Yes" : "No");
    fixture.ClearList();
    std::vector<std::string> paths;
    // Six files, because the time line shows only from 5 files on.
    for (int i = 0; i < 6; ++i) paths.push_back(fixture.WriteIcon("in/f" + std::to_string(i) + ".ico"));
    fixture.AddFiles(paths);
    SetOutputFolder(fixture.dir / "out");
    HeldWorker worker(6, "/in/second.ico");
    fixture.services.startConversion = [&worker](ConversionRun& run, const Settings&) {
      return worker.Start(run);
    };
    bool pausedWhileAsked = false;
    // Called while the stop question is open, to record whether the run was paused at that moment.
    fixture.messages.whileOpen = [&] { pausedWhileAsked = fixture.run.control.Paused(); };
    fixture.messages.answers = {answer};
    std::string timeWhileRunning;
    bool shownWhileRunning = false;
    testing::WhenModal([&](QWidget& dialog) {
      if (dialog.objectName() != "conversionProgress") return false;
      // The title ends in (2/6) once the worker holds at its second file, so the question is asked
      // while the run surely goes on.
      if (!dialog.windowTitle().endsWith("(2/6)")) return false;
      const QLabel* time = dialog.findChild<QLabel*>("timeLine");
      timeWhileRunning = time->text().toStdString();
      shownWhileRunning = time->isVisible();
      // The worker is released only after the question is answered, so it is still held at file 2
      // throughout.
      dialog.close();  // asks, and stays open
      worker.Release();
      return true;
    });
    FinalDialog seen;
    testing::WhenModal([&](QWidget& dialog) {
      if (!timeWhileRunning.empty()) PressOkAtTheEnd(seen);
      // Passes over only the progress dialog before the time line was read. After that, it
      // installs PressOkAtTheEnd for the result and reports the dialog handled.
      return !timeWhileRunning.empty() || dialog.objectName() != "conversionProgress";
    });
    fixture.window().RunCommand(Command::kConvert);

    // From 5 files on the time line shows; what it says depends on the time the run
    // takes (remaining_time_test.cpp checks the estimate).
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(timeWhileRunning.starts_with("Time Remaining: ")) << timeWhileRunning;
    ASSERT_EQ(fixture.messages.shown.size(), 1u);
    EXPECT_EQ(fixture.messages.shown[0].text, "Do you want to break the conversion?");
    EXPECT_EQ(fixture.messages.shown[0].title, "Warning");
    EXPECT_TRUE(pausedWhileAsked);
    // Whatever the answer, the pause is lifted afterwards.
    EXPECT_FALSE(fixture.run.control.Paused());
    if (answer) {
      EXPECT_EQ(fixture.window().StatusText(), "Conversion stopped");
      EXPECT_EQ(seen.title, "Conversion stopped (2/6)");
      EXPECT_EQ(seen.fileLine, "Files converted: 2 of 6");  // the count stays in view
      EXPECT_EQ(seen.notReachedLine, "Files not reached before the stop: 4");
    } else {
      EXPECT_EQ(fixture.window().StatusText(), "Conversion complete");
      EXPECT_EQ(seen.title, "Conversion complete (6/6)");
      EXPECT_EQ(seen.fileLine, "Files converted: 6 of 6");
      EXPECT_EQ(seen.notReachedLine, "");
    }
    EXPECT_TRUE(seen.textsWhole);
    fixture.messages.shown.clear();
    fixture.messages.whileOpen = nullptr;
  }
}

TEST_F(ConversionStartTest, LongFileNamesAreShortenedInTheMiddleToTheLinesWidth) {
  fixture.AddFiles({fixture.WriteIcon("in/a.ico"), fixture.WriteIcon("in/b.ico")});
  SetOutputFolder(fixture.dir / "out");
  // Wide letters: a length estimated from an average letter would overflow the line.
  const std::string longName = "/" + std::string(150, 'W') + "/" + std::string(150, 'm') + ".ico";
  HeldWorker worker(2, longName);
  fixture.services.startConversion = [&worker](ConversionRun& run, const Settings&) {
    return worker.Start(run);
  };
  std::string fileLine;
  bool lineFits = false;
  testing::WhenModal([&](QWidget& dialog) {
    if (dialog.objectName() != "conversionProgress" || !dialog.windowTitle().endsWith("(2/2)"))
      return false;
    const QLabel* line = dialog.findChild<QLabel*>("fileLine");
    fileLine = line->text().toStdString();
    // The text's advance in the label's own font must fit the label's contents rectangle.
    lineFits = QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->contentsRect().width();
    worker.Release();
    return true;
  });
  FinalDialog seen;
  // Acts only once the file line was read, then waits for the result through PressOkAtTheEnd.
  testing::WhenModal([&](QWidget&) {
    if (fileLine.empty()) return false;
    PressOkAtTheEnd(seen);
    return true;
  });
  fixture.window().RunCommand(Command::kConvert);
  const size_t dots = fileLine.find("...");
  ASSERT_NE(dots, std::string::npos) << fileLine;
  const size_t kept = dots;
  EXPECT_TRUE(lineFits) << fileLine;
  // More than 5 characters must survive on each side, so the shortening does not collapse the name
  // to almost nothing.
  EXPECT_GT(kept, 5u);
  // The name is cut in the middle: kept characters from the start, "...", and the same number from
  // the end. With kept 40, for example, the line is 83 characters long.
  EXPECT_EQ(fileLine.size(), 2 * kept + 3);
  EXPECT_EQ(fileLine.substr(0, kept), longName.substr(0, kept));
  EXPECT_EQ(fileLine.substr(dots + 3), longName.substr(longName.size() - kept));
  EXPECT_EQ(seen.fileLine, "Files converted: 2 of 2");
}

TEST_F(ConversionStartTest, ImportStopQuestionAnsweredYesReportsTheStop) {
  std::promise<void> release;
  // A shared_future can be copied into both lambdas, and each copy waits on the same release.
  std::shared_future<void> released = release.get_future().share();
  ConversionRun& run = fixture.run;
  const auto start = [&run, released] {
    run.control.Begin();
    return std::thread([&run, released] {
      released.wait();
      run.control.Update([](Progress& progress) { progress.doneCount = 4; });
      run.control.Finish();
    });
  };
  fixture.messages.answers = {true};
  // Closing the progress dialog asks the stop question, which is answered Yes. The release then
  // lets the thread report 4 done and finish.
  testing::WhenModal([&](QWidget& dialog) {
    if (dialog.objectName() != "workerProgress") return false;
    dialog.close();
    release.set_value();
    return true;
  });
  // The keys name entries in the language table. The stop question shows as "Do you want to break
  // the import?".
  const WorkerProgressSpec progress{.titleKey = "Import Progress",
                                .maximum = 10,
                                .stopQuestionKey = "Ask break import",
                                .stoppedKey = "Import is not complete",
                                .completeKey = "Import complete"};
  // RunWorkerProgress returns the doneCount the worker reported, even after a stop.
  EXPECT_EQ(RunWorkerProgress(fixture.window(), progress, start), 4);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].text, "Do you want to break the import?");
  EXPECT_FALSE(run.control.Running());
  EXPECT_EQ(fixture.window().StatusText(), "Import stopped");
}

}  // namespace
}  // namespace tolvane

// What the program file loads when it starts, how it copes without its data and its
// window module, and how a second start finds the window that runs.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "console_sandbox.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::ConsoleSandbox;

// The libraries that the dynamic loader reports loading during a run.
std::string LoadedLibraries(const std::vector<std::string>& arguments) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("in/a.ico");
  sandbox.extraEnvironment = {"LD_DEBUG=files"};
  const testing::RunOutcome outcome = sandbox.Run(arguments);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  return outcome.errors;
}

TEST(ProgramStartTest, ConsoleRunsLoadNeitherQtNorTheDrawingLibrariesUntilTheyDraw) {
  // GLib maps the case of names beyond ASCII only.
  const std::string unwanted[] = {"libQt6", "libcairo", "libpango", "libfontconfig", "libIL", "libglib"};
  for (const auto& arguments : {std::vector<std::string>{"--version"},
                                std::vector<std::string>{"-i", "in/a.ico", "-c", "png", "-q"}}) {
    const std::string loaded = LoadedLibraries(arguments);
    ASSERT_NE(loaded.find("libfreeimage"), std::string::npos) << "LD_DEBUG said nothing";
    for (const std::string& library : unwanted)
      EXPECT_EQ(loaded.find(library), std::string::npos) << arguments.front() << " loads " << library;
  }
  // A watermark and a DevIL format load their libraries when they are first used.
  const std::string drawing =
      LoadedLibraries({"-i", "in/a.ico", "-c", "dds", "-q", "--wm-text=Hi", "--fr-solid-left=2"});
  for (const char* library : {"libcairo", "libpango", "libIL"})
    EXPECT_NE(drawing.find(library), std::string::npos) << library;
  EXPECT_EQ(drawing.find("libQt6"), std::string::npos);
}

TEST(ProgramStartTest, TheWindowModuleBesideTheProgramOpensTheScreenshotMode) {
  ConsoleSandbox sandbox;
  sandbox.Write("shots/.keep", "");
  sandbox.extraEnvironment = {"QT_QPA_PLATFORM=offscreen"};
  const testing::RunOutcome outcome = sandbox.Run({"-t", "shots"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_GT(std::filesystem::file_size(sandbox / "shots/tolvane1.jpg"), 1000u);
  EXPECT_GT(std::filesystem::file_size(sandbox / "shots/tolvane1x.jpg"), 100u);
}

TEST(ProgramStartTest, WithoutItsDataAndWindowModuleTheConsoleStillConverts) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("in/a.ico");
  // The program file alone, as from a broken installation.
  testing::TempDir install;
  std::filesystem::create_directories(install / "bin");
  std::filesystem::copy_file(TOLVANE_BINARY, install / "bin/tolvane");
  sandbox.program = install / "bin/tolvane";

  const testing::RunOutcome run = sandbox.Run({"-i", "in/a.ico", "-c", "png", "-q"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(sandbox / "in/a.png"));

  const testing::RunOutcome window = sandbox.Run({"-t"});
  EXPECT_EQ(window.exitCode, 2);
  EXPECT_NE(window.errors.find("tolvane: the window cannot open: "), std::string::npos) << window.errors;
  EXPECT_NE(window.errors.find("tolvane-window.so"), std::string::npos) << window.errors;
  EXPECT_NE(window.errors.find("\"tolvane --help\" lists its options"), std::string::npos) << window.errors;
}

// A second start of the window hands its files to the window that runs and ends with 0,
// without a word; a console run goes on beside the window.
TEST(ProgramStartTest, ASecondStartHandsItsFilesToTheRunningWindow) {
  ConsoleSandbox first;
  first.extraEnvironment = {"QT_QPA_PLATFORM=offscreen"};
  const int window = first.Start({});
  const std::string socket = first.runtime() + "Kestrova 2.4.socket";
  for (int i = 0; i < 2000 && !std::filesystem::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(socket)) << first.Finish(window).errors;

  // The second start has folders and output of its own, and the same runtime folder.
  ConsoleSandbox second;
  second.WriteIcon("a.ico");
  second.extraEnvironment = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + first.runtime()};
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"a.ico", "missing.ico"}, std::vector<std::string>{}}) {
    const testing::RunOutcome handedOver = second.Run(arguments);
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.errors;
    EXPECT_EQ(handedOver.output + handedOver.errors, "");
  }
  const testing::RunOutcome console = second.Run({"-q", "-i", "a.ico"});
  EXPECT_EQ(console.exitCode, 0) << console.errors;
  EXPECT_TRUE(std::filesystem::exists(second / "a.bmp"));

  kill(window, SIGTERM);
  EXPECT_EQ(first.Finish(window).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace tolvane

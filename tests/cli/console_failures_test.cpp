// Console runs that never lose a file and always say why: failed files named on
// standard error with their reason, outputs that would replace an input or an earlier
// output of the run, signals, a file-size limit and an address-space cap.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console_sandbox.h"
#include "support/icon_writer.h"
#include "support/scoped_limit.h"

namespace tolvane::testing {
namespace {

using Lines = std::vector<std::string>;

bool HasTemporaryFile(const std::string& folder) {
  for (const std::string& name : TreeOf(folder))
    if (name.ends_with(".part")) return true;
  return false;
}

TEST(ConsoleFailures, EachFailedFileGetsALineWithItsReasonEvenWhenQuiet) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("in/a.ico");
  sandbox.Write("in/b.ico", "not an icon");
  sandbox.Write("in/c.ico", std::string("\0\0\1\0\7\0", 6));
  sandbox.Write("out/.keep", "");
  const RunOutcome outcome = sandbox.Run({"-q", "-i", "in", "-o", "out"});
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.exitCode, 1);
  const std::string in = sandbox / "in/";
  EXPECT_EQ(outcome.errors,
            "tolvane: " + in + "b.ico: not an icon file: its first bytes are not an icon header\n"
            "tolvane: " + in + "c.ico: the icon directory of 7 entries runs past the end of the file\n");
}

TEST(ConsoleFailures, AnOutputNeverReplacesAFileTheRunReads) {
  ConsoleSandbox sandbox;
  const std::string icon = IconOf({{}});
  sandbox.Write("a.ico", icon);
  sandbox.Write("in/b.ico", icon);
  RunOutcome outcome = sandbox.Run({"-q", "-i", "a.ico", "-c", "ico", "--ico-frame-loading=first"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.output, "Conversion stopped\n");
  EXPECT_EQ(outcome.errors, "tolvane: a.ico: its output " + sandbox / "a.ico" +
                                " would replace a file this run reads\n");
  EXPECT_EQ(ReadFile(sandbox / "a.ico"), icon);

  // A whole folder converted into itself keeps every input as it was.
  outcome = sandbox.Run({"-q", "-i", "in", "-c", "ico"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(ReadFile(sandbox / "in/b.ico"), icon);
  EXPECT_EQ(TreeOf(sandbox / "in"), Lines{"b.ico"});
}

TEST(ConsoleFailures, ALaterOutputOfTheRunTakesAnotherNameWithAWarning) {
  ConsoleSandbox sandbox;
  sandbox.WriteIcon("in/a/x.ico");
  sandbox.WriteIcon("in/b/x.ico");
  sandbox.Write("out/y.png", "from before the run");
  sandbox.WriteIcon("in/c/y.ico");
  const RunOutcome outcome =
      sandbox.Run({"-i", "in", "-o", "out", "-c", "png", "--no-subfolders", "--jobs=2"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.lines.back(), "Files converted: 3 of 3");
  EXPECT_EQ(TreeOf(sandbox / "out"), (Lines{"x-2.png", "x.png", "y.png"}));
  EXPECT_NE(ReadFile(sandbox / "out/y.png"), "from before the run");  // older files are replaced
  EXPECT_EQ(outcome.errors, "tolvane: warning: " + sandbox / "out/x.png" +
                                " was written earlier in this run; saved as " +
                                sandbox / "out/x-2.png\n");
}

// Icons that take a while to convert: one 1024 × 1024 image each, in PNG.
void WriteSlowIcons(const ConsoleSandbox& sandbox, int count) {
  ImageHandle big = MakeImage(1024, 1024, 32, Rgba{10, 200, 30, 255});
  for (unsigned y = 0; y < 1024; y += 7) SetPixel(big.get(), y, y, kRed);
  const std::string icon = IconBytes({.entries = {{PngEntryData(big), 0, 0, 32}}});
  for (int i = 0; i < count; ++i) sandbox.Write("in/f" + std::to_string(i) + ".ico", icon);
}

TEST(ConsoleFailures, AStopSignalEndsAtASafePointWithTheSummaryAndNoTemporaryFile) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    ConsoleSandbox sandbox;
    WriteSlowIcons(sandbox, 60);
    sandbox.Write("out/.keep", "");
    // With -p too: a run that a signal stopped ends without waiting for a key.
    const int pid = sandbox.Start({"-i", "in", "-o", "out", "-c", "png", "--png-compression=zlib9",
                                   "--jobs=2", "-p"});
    // Signal once the first output is in place: the saves of the files after it are
    // under way.
    for (int i = 0; i < 20000 && TreeOf(sandbox / "out/").size() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(pid, number);
    const RunOutcome outcome = sandbox.Finish(pid);
    // After its clean-up the program ends by the signal itself, so that a shell loop
    // over runs stops too.
    EXPECT_EQ(outcome.signal, number);
    ASSERT_GE(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[outcome.lines.size() - 2], "Conversion stopped");
    EXPECT_TRUE(outcome.lines.back().starts_with("Files converted: ")) << outcome.lines.back();
    EXPECT_NE(outcome.lines.back(), "Files converted: 60 of 60");
    // The folder holds the outputs of the files converted and nothing else.
    const Lines tree = TreeOf(sandbox / "out/");
    EXPECT_EQ(outcome.lines.back(), "Files converted: " + std::to_string(tree.size() - 1) + " of 60");
    EXPECT_FALSE(HasTemporaryFile(sandbox / "out/"));
  }
}

TEST(ConsoleFailures, AFileSizeLimitFailsTheFilesThatPassItAndNothingElse) {
  ConsoleSandbox sandbox;
  BitmapEntrySpec noise{.width = 64, .height = 64, .bpp = 32, .pixel = [](int x, int y) {
    const auto level = static_cast<uint8_t>((x * 7919 + y * 104729) % 251);
    return Rgba{level, static_cast<uint8_t>(255 - level), level, 255};
  }};
  sandbox.Write("in/big.ico", IconOf({noise}));
  sandbox.WriteIcon("in/small.ico");
  std::filesystem::create_directories(sandbox / "out");
  RunOutcome outcome;
  {
    // The program must survive the limit on its own: this process leaves SIGXFSZ alone.
    const ScopedLimit fileSize(RLIMIT_FSIZE, 4096);
    outcome = sandbox.Finish(sandbox.Start({"-q", "-i", "in", "-o", "out", "-c", "bmp"}));
  }
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.errors,
            "tolvane: " + sandbox / "in/big.ico" + ": cannot write the file: File too large\n");
  EXPECT_EQ(TreeOf(sandbox / "out"), Lines{"small.bmp"});
}

TEST(ConsoleFailures, AnIconWhoseEntriesShareOneLargeBitmapFailsAloneUnderAMemoryCap) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#endif
  ConsoleSandbox sandbox;
  const std::string bitmap = BitmapEntryData({.width = 1024, .height = 1024, .bpp = 32});
  sandbox.Write("in/a-shared.ico", IconSharingOneEntry(bitmap, 250, 0, 32));
  sandbox.WriteIcon("in/b.ico");
  std::filesystem::create_directories(sandbox / "out");
  RunOutcome outcome;
  {
    const ScopedLimit addressSpace(RLIMIT_AS, rlim_t{256} << 20);
    outcome = sandbox.Finish(sandbox.Start({"-i", "in", "-o", "out", "-c", "png"}));
  }
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.lines.back(), "Files converted: 1 of 2");
  EXPECT_EQ(outcome.errors, "tolvane: " + sandbox / "in/a-shared.ico" +
                                ": its images hold 262144000 pixels, more than the 67108864 one "
                                "file may decode\n");
  EXPECT_EQ(TreeOf(sandbox / "out"), Lines{"b.png"});
}

}  // namespace
}  // namespace tolvane::testing

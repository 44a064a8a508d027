// What is typed at the program's terminal: the answer to --existing=ask, the end of the
// input, and Ctrl+C at the question or at the pause of -p, which ends the program by
// SIGINT as at a shell. The terminal is a pseudo-terminal that the program has as its
// controlling one; the test types at its far end.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console_sandbox.h"

namespace tolvane::testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::string_view kQuestion = "Replace, keep, rename or cancel? [r/k/n/c, Enter = rename] ";

class TerminalAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.WriteIcon("in/a.ico");
    sandbox_.WriteIcon("in/b.ico");
    sandbox_.Write("out/b.png", "from before");
    far_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(far_, 0);
    ASSERT_EQ(grantpt(far_), 0);
    ASSERT_EQ(unlockpt(far_), 0);
    sandbox_.controllingTerminal = ptsname(far_);
  }
  void TearDown() override {
    if (far_ >= 0) close(far_);
  }

  // Waits, for at most a minute, until standard error ends with `text`.
  bool WaitForErrors(std::string_view text) {
    for (int i = 0; i < 6000; ++i) {
      if (sandbox_.ErrorsSoFar().ends_with(text)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Starts a run that asks, types `keys` at the question and waits for the end.
  RunOutcome Answer(std::string_view keys) {
    const int pid = sandbox_.Start({"-q", "-i", "in", "-o", "out", "-c", "png", "--existing=ask"});
    EXPECT_TRUE(WaitForErrors(kQuestion)) << sandbox_.ErrorsSoFar();
    EXPECT_EQ(write(far_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    return sandbox_.Finish(pid);
  }

  std::string Question() const {
    return "tolvane: 1 file in " + sandbox_ / "out/" +
           " would be replaced.\n"
           "  replace: overwrite them\n"
           "  keep:    leave them and skip those images\n"
           "  rename:  number the new files (name-2, ...)\n" +
           std::string(kQuestion);
  }

  ConsoleSandbox sandbox_;
  int far_ = -1;
};

TEST_F(TerminalAnswers, KeepLeavesTheFileThatIsThere) {
  const RunOutcome outcome = Answer("k\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors, Question() + "tolvane: warning: " + sandbox_ / "out/b.png" +
                                " exists and is kept; image 1 of " + sandbox_ / "in/b.ico" +
                                " is not written\n");
  EXPECT_EQ(ReadFile(sandbox_ / "out/b.png"), "from before");
  EXPECT_EQ(TreeOf(sandbox_ / "out"), (Lines{"a.png", "b.png"}));
}

TEST_F(TerminalAnswers, EnterRenamesAndAnAnswerThatIsNoneIsAskedAgain) {
  const RunOutcome outcome = Answer("maybe\n\n");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.errors.starts_with(Question() + std::string(kQuestion) + "tolvane: warning: "))
      << outcome.errors;
  EXPECT_EQ(ReadFile(sandbox_ / "out/b.png"), "from before");
  EXPECT_EQ(TreeOf(sandbox_ / "out"), (Lines{"a.png", "b-2.png", "b.png"}));
}

TEST_F(TerminalAnswers, ReplaceReplaces) {
  EXPECT_EQ(Answer("replace\n").exitCode, 0);
  EXPECT_NE(ReadFile(sandbox_ / "out/b.png"), "from before");
}

// Ctrl+D ends the input: Cancel, and nothing is written.
TEST_F(TerminalAnswers, TheEndOfTheInputCancels) {
  const RunOutcome outcome = Answer("\x04");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.output, "Conversion stopped\n");
  EXPECT_EQ(outcome.errors, Question() + "\ntolvane: cancelled: nothing was written\n");
  EXPECT_EQ(TreeOf(sandbox_ / "out"), Lines{"b.png"});
}

TEST_F(TerminalAnswers, CtrlCAtTheQuestionEndsTheProgramBySigint) {
  const RunOutcome outcome = Answer("\x03");
  EXPECT_EQ(outcome.signal, SIGINT);
  EXPECT_EQ(outcome.output, "Conversion stopped\n");
  EXPECT_EQ(TreeOf(sandbox_ / "out"), Lines{"b.png"});
}

TEST_F(TerminalAnswers, NothingIsAskedWhenNoOutputWouldReplaceAFile) {
  std::filesystem::remove(sandbox_ / "out/b.png");
  const RunOutcome outcome = sandbox_.Finish(
      sandbox_.Start({"-q", "-i", "in", "-o", "out", "-c", "png", "--existing=ask"}));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output + outcome.errors, "");
  EXPECT_EQ(TreeOf(sandbox_ / "out"), (Lines{"a.png", "b.png"}));
}

// Ctrl+C at "Press any key to exit." is the interrupt, not a key.
TEST_F(TerminalAnswers, CtrlCAtThePauseEndsTheProgramBySigint) {
  const int pid = sandbox_.Start({"-q", "-p", "-i", "in", "-o", "out", "-c", "png"});
  for (int i = 0; i < 6000 && sandbox_.OutputSoFar() != "Press any key to exit.\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait has begun once the program has turned line editing off.
  for (int i = 0; i < 6000; ++i) {
    termios modes{};
    if (tcgetattr(far_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(write(far_, "\x03", 1), 1);
  const RunOutcome outcome = sandbox_.Finish(pid);
  EXPECT_EQ(outcome.signal, SIGINT);
  EXPECT_EQ(outcome.output, "Press any key to exit.\n");
}

}  // namespace
}  // namespace tolvane::testing

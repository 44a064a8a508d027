/*
 * Tests that OpenDocument runs the xdg-open found on PATH with the target as its only argument and
 * reports opened, or a reason. FakeOpener points PATH at a folder holding a shell script and puts
 * the old PATH back when it is destroyed, so each test decides what the handler does.
 */
#include "platform/open_document.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Puts a stand-in "xdg-open" with `body` first on PATH for the test's span.
class FakeOpener {
 public:
  // The old PATH is saved, as "" when unset. The script sets its own PATH to the system folders so
  // that printf and sleep still run after PATH names only bin.
  FakeOpener(const TempDir& dir, const std::string& body)
      : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string script = dir / "bin/xdg-open";
    WriteFile(script, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
    chmod(script.c_str(), 0755);
    setenv("PATH", (dir / "bin").c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

// The script logs its argument count and first argument. The target holds a space, a semicolon and
// a command, so a log reading "1" and no injected file show that no shell split the target or ran
// it.
TEST(OpenDocumentTest, PassesTheTargetAsOneArgumentWithoutAShell) {
  TempDir dir;
  const std::string log = dir / "args.log";
  const FakeOpener opener(dir, "printf '%s\\n' \"$#\" \"$1\" > '" + log + "'\n");
  const std::string target = "/tmp/a b; touch '" + dir / "injected" + "'";
  const DocumentOpening opening = OpenDocument(target);
  EXPECT_TRUE(opening.opened) << opening.reason;
  EXPECT_EQ(ReadFile(log), "1\n" + target + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
}

// A nonzero exit becomes "ended with status N". When PATH holds only an empty folder, the reason
// carries the system error text, and an empty target is not opened.
TEST(OpenDocumentTest, AHandlerThatFailsOrIsMissingIsReported) {
  TempDir dir;
  {
    const FakeOpener failing(dir, "exit 3\n");
    const DocumentOpening opening = OpenDocument("https://www.orvandel.example/");
    EXPECT_FALSE(opening.opened);
    EXPECT_EQ(opening.reason, "xdg-open ended with status 3");
  }
  std::filesystem::create_directories(dir / "empty");
  const char* path = std::getenv("PATH");
  const std::string old = path ? path : "";
  // PATH is swapped by hand here because FakeOpener would put a script in place.
  setenv("PATH", (dir / "empty").c_str(), 1);
  const DocumentOpening missing = OpenDocument("https://www.orvandel.example/");
  setenv("PATH", old.c_str(), 1);
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.reason, "xdg-open: No such file or directory");
  EXPECT_FALSE(OpenDocument("").opened);
}

// A handler that keeps running (a browser started in the foreground) has opened the
// document; the caller does not wait for it to end.
TEST(OpenDocumentTest, AHandlerThatKeepsRunningCountsAsOpenedAfterThePatience) {
  TempDir dir;
  const FakeOpener hanging(dir, "exec sleep 5\n");
  const auto start = std::chrono::steady_clock::now();
  // The script sleeps 5 s under 100 ms of patience, so returning in under 4 s shows that the
  // handler was not waited for.
  EXPECT_TRUE(OpenDocument("/tmp/file.html", 100ms).opened);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

}  // namespace
}  // namespace tolvane

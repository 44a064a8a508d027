/*
 * Tests OpenDocument with a scripted xdg-open placed first on PATH. One test checks that a target
 * full of shell characters reaches the handler as exactly one argument and runs nothing. The other
 * checks that opening fails when PATH holds no handler or the target is empty.
 */
#include "platform/open_document.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Puts a stand-in "xdg-open" first on PATH for the test's span.
class FakeOpener {
 public:
  // Keeps the previous PATH, or an empty string when it was unset, so that the destructor can put
  // it back. setenv replaces the value outright.
  explicit FakeOpener(const std::string& folder) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", folder.c_str(), 1);
  }
  ~FakeOpener() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST(OpenDocumentTest, PassesTheTargetAsOneArgumentWithoutAShell) {
  TempDir dir;
  const std::string log = dir / "args.log";
  // The script writes the argument count and the first argument to a ".part" file and then renames
  // it, so the polling loop never reads a half-written log.
  WriteFile(dir / "bin/xdg-open",
            "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$#\" \"$1\" > '" + log + ".part' && mv '" + log + ".part' '" + log + "'\n");
  // Mode 0755 makes the script executable, so PATH lookup finds it.
  chmod((dir / "bin/xdg-open").c_str(), 0755);
  const FakeOpener opener(dir / "bin");
  // The space and semicolon would split this target under a shell and run touch, which would
  // create "injected".
  const std::string target = "/tmp/a b; touch '" + dir / "injected" + "'";
  ASSERT_TRUE(OpenDocument(target));
  // The handler runs on its own; wait (bounded) for its record.
  for (int i = 0; i < 2000 && !std::filesystem::exists(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The leading "1" shows that the handler got a single argument.
  EXPECT_EQ(ReadFile(log), "1\n" + target + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
}

TEST(OpenDocumentTest, FailsWithoutHandlerOrTarget) {
  TempDir dir;
  std::filesystem::create_directories(dir / "empty");
  const FakeOpener opener(dir / "empty");
  // The PATH folder is empty, so no xdg-open can be found.
  EXPECT_FALSE(OpenDocument("https://www.orvandel.example/"));
  EXPECT_FALSE(OpenDocument(""));
}

}  // namespace
}  // namespace tolvane

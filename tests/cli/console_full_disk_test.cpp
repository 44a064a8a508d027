// A run into a file system that fills up: a real one, a small tmpfs mounted in a mount
// namespace of the test's own (through a user namespace where the test is not root),
// so that the program meets ENOSPC exactly as on a full disk. Where no namespace can be
// had, the test says so and skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console_sandbox.h"
#include "support/icon_writer.h"
#include "support/read_back.h"
#include "support/temp_dir.h"

namespace tolvane::testing {
namespace {

using Lines = std::vector<std::string>;

bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// In a child process: a mount namespace of its own, a tmpfs of `size` on `folder`, and
// `script` run there by /bin/sh in `work`, with the program as "$0". Its exit code; 77
// when no namespace or tmpfs could be had.
int RunOnSmallFileSystem(const std::string& folder, const std::string& size,
                         const std::string& work, const std::string& script) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  const pid_t child = fork();
  if (child == 0) {
    const bool root = uid == 0;
    if (unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
    if (!root && (!WriteText("/proc/self/setgroups", "deny") ||
                  !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                  !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
      _exit(77);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    const std::string options = "size=" + size;
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) _exit(77);
    if (chdir(work.c_str()) != 0) _exit(77);
    execl("/bin/sh", "sh", "-c", script.c_str(), TOLVANE_BINARY, static_cast<char*>(nullptr));
    _exit(78);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The first file that meets a full file system stops the run: "Conversion stopped", its
// reason and the stop on standard error, exit code 1, and in the folder only whole
// outputs of the files converted, no temporary or partial file.
TEST(ConsoleFullDisk, AFullFileSystemStopsTheRunAtOnceAndLeavesNothingPartial) {
  ConsoleSandbox sandbox;
  constexpr int kIcons = 40;
  for (int i = 0; i < kIcons; ++i)
    sandbox.Write("in/i" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ico",
                  IconOf({{.width = 32, .height = 32}}));
  std::filesystem::create_directories(sandbox / "out");
  std::filesystem::create_directories(sandbox / "seen");
  // 16 pages: a 32 × 32 BMP takes one, so the disk is full long before the last icon.
  const int code = RunOnSmallFileSystem(
      sandbox / "out", "64k", sandbox.work(),
      "\"$0\" -i in -o out -c bmp --jobs=4 >stdout 2>stderr; echo $? >status; "
      "ls -A out >listing; cp out/* seen/ 2>/dev/null; exit 0");
  if (code == 77) GTEST_SKIP() << "no mount namespace with a tmpfs can be had here";
  ASSERT_EQ(code, 0);

  EXPECT_EQ(ReadFile(sandbox / "status"), "1\n");
  const Lines output = SplitLines(ReadFile(sandbox / "stdout"));
  ASSERT_GE(output.size(), 2u);
  EXPECT_EQ(output[output.size() - 2], "Conversion stopped");
  const Lines listing = SplitLines(ReadFile(sandbox / "listing"));
  EXPECT_EQ(output.back(), "Files converted: " + std::to_string(listing.size()) + " of 40");
  EXPECT_LT(listing.size(), 20u);

  // One file says why it failed, and one line says that the run stopped; none of the
  // files after it is tried.
  const Lines errors = SplitLines(ReadFile(sandbox / "stderr"));
  ASSERT_EQ(errors.size(), 2u) << ReadFile(sandbox / "stderr");
  EXPECT_NE(errors[0].find("No space left on device"), std::string::npos) << errors[0];
  EXPECT_TRUE(errors[1].starts_with("tolvane: the run stopped, as the file system is full: "))
      << errors[1];
  EXPECT_TRUE(errors[1].ends_with("; " + std::to_string(kIcons - listing.size()) + " of 40 files were not converted"))
      << errors[1];

  for (const std::string& name : listing) {
    EXPECT_FALSE(name.starts_with('.')) << name;
    const std::optional<Picture> picture = ReadBack(Reader::FreeImage, sandbox / ("seen/" + name), "bmp");
    EXPECT_TRUE(picture && picture->width == 32 && picture->height == 32) << name;
  }
}

}  // namespace
}  // namespace tolvane::testing

/*
 * Tests InstanceGuard::Acquire. It takes a lock file named after the title in the runtime folder,
 * or, when that folder cannot serve, in a private "tolvane" folder under the cache folder, which
 * it creates with mode 0700. Each test gets a fresh TempDir holding a 0700 runtime folder and
 * passes both folders in Places. The tests check status, descriptor, path and reason. When both
 * places fail, the reason joins the runtime folder's failure and the private folder's failure with
 * ", and ".
 */
#include "platform/instance_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::TempDir;
using Status = InstanceGuard::Status;

constexpr std::string_view kTitle = "Kestrova 2.4";

class InstanceGuardTest : public ::testing::Test {
 protected:
  InstanceGuardTest() {
    std::filesystem::create_directories(dir / "runtime");
    // Mode 0700 makes the folder usable as a runtime folder.
    chmod((dir / "runtime").c_str(), 0700);
  }

  InstanceGuard::Places In(std::string runtime) const {
    // The cache folder ends in a slash, and Private() shows that "tolvane" is joined to it without
    // a doubled slash.
    return {.runtimeFolder = std::move(runtime), .cacheFolder = dir / "home/.cache/"};
  }
  std::string Private() const { return dir / "home/.cache/tolvane"; }

  TempDir dir;
};

// The first guard holds the lock. A second Acquire, with a trailing slash on the folder, reaches
// the same file, reports HeldElsewhere with descriptor -1, and creates no private folder.
TEST_F(InstanceGuardTest, TheRuntimeFolderHoldsTheLockOfOneCopy) {
  const InstanceGuard first = InstanceGuard::Acquire(kTitle, In(dir / "runtime"));
  EXPECT_EQ(first.status(), Status::Held);
  EXPECT_GE(first.descriptor(), 0);
  EXPECT_EQ(first.path(), dir / "runtime/Kestrova 2.4.lock");
  // A second lock on the file, as another copy would take it.
  const InstanceGuard second = InstanceGuard::Acquire(kTitle, In(dir / "runtime/"));
  EXPECT_EQ(second.status(), Status::HeldElsewhere);
  EXPECT_EQ(second.descriptor(), -1);
  EXPECT_FALSE(std::filesystem::exists(Private()));
}

TEST_F(InstanceGuardTest, AnUnusableRuntimeFolderFallsBackToAPrivateFolder) {
  testing::WriteFile(dir / "a-file", "");
  // A folder standing at the lock's own path makes opening the lock fail with "Is a directory".
  std::filesystem::create_directories(dir / "runtime/Kestrova 2.4.lock");  // cannot be opened
  struct Case {
    std::string runtime;
    std::string why;
  };
  // Each why is the text that the runtime folder's failure gives, reused below for the refusal.
  const Case cases[] = {
      {"", "$XDG_RUNTIME_DIR is not set"},
      {"relative/run", "$XDG_RUNTIME_DIR (relative/run) is not an absolute path"},
      {dir / "missing", "$XDG_RUNTIME_DIR (" + dir / "missing): No such file or directory"},
      {dir / "a-file", "$XDG_RUNTIME_DIR (" + dir / "a-file) is not a folder"},
      {dir / "runtime", "cannot create " + dir / "runtime/Kestrova 2.4.lock: Is a directory"},
  };
  for (const Case& c : cases) {
    // The folder is removed each round, so the guard creates it anew and its fresh mode can be
    // checked.
    std::filesystem::remove_all(Private());
    const InstanceGuard guard = InstanceGuard::Acquire(kTitle, In(c.runtime));
    EXPECT_EQ(guard.status(), Status::Held) << c.runtime << ": " << guard.reason();
    EXPECT_EQ(guard.path(), Private() + "/Kestrova 2.4.lock");
    struct stat info {};
    ASSERT_EQ(lstat(Private().c_str(), &info), 0);
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so only exactly 0700 passes.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // When the private folder cannot serve either, the reason names both places.
    chmod(Private().c_str(), 0755);
    const InstanceGuard refused = InstanceGuard::Acquire(kTitle, In(c.runtime));
    EXPECT_EQ(refused.status(), Status::Unavailable);
    EXPECT_EQ(refused.reason(),
              c.why + ", and " + Private() + " is open to other users (mode 0755)");
  }
}

// A private path that is a symbolic link is refused and not followed, so no lock appears in its
// target. A plain file, a folder that cannot be created, and an empty cache folder are refused
// too.
TEST_F(InstanceGuardTest, APrivateFolderThatIsNotPlainlyOursIsRefused) {
  std::filesystem::create_directories(dir / "home/.cache");
  std::filesystem::create_directories(dir / "elsewhere");
  chmod((dir / "elsewhere").c_str(), 0700);
  std::filesystem::create_directory_symlink(dir / "elsewhere", Private());
  InstanceGuard guard = InstanceGuard::Acquire(kTitle, In(""));
  EXPECT_EQ(guard.status(), Status::Unavailable);
  EXPECT_EQ(guard.reason(), "$XDG_RUNTIME_DIR is not set, and " + Private() + " is a symbolic link");
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/Kestrova 2.4.lock"));

  std::filesystem::remove(Private());
  testing::WriteFile(Private(), "");
  guard = InstanceGuard::Acquire(kTitle, In(""));
  EXPECT_EQ(guard.reason(), "$XDG_RUNTIME_DIR is not set, and " + Private() + " is not a folder");

  std::filesystem::remove(Private());
  // Mode 0500 takes away write permission, so "tolvane" cannot be created under it; the mode is
  // restored at once so the TempDir can be removed.
  chmod((dir / "home/.cache").c_str(), 0500);
  guard = InstanceGuard::Acquire(kTitle, In(""));
  chmod((dir / "home/.cache").c_str(), 0700);
  if (geteuid() != 0) {  // the superuser may write anywhere
    EXPECT_EQ(guard.reason(), "$XDG_RUNTIME_DIR is not set, and cannot create " + Private() +
                                  ": Permission denied");
  }

  // An empty cacheFolder counts as having no home folder.
  guard = InstanceGuard::Acquire(kTitle, {.runtimeFolder = "", .cacheFolder = ""});
  EXPECT_EQ(guard.reason(), "$XDG_RUNTIME_DIR is not set, and there is no home folder for a private one");
}

TEST_F(InstanceGuardTest, FoldersOfAnotherUserAreNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder away";
  // The superuser gives the folders away to uid 65534 as the other user.
  const uid_t nobody = 65534;
  ASSERT_EQ(chown((dir / "runtime").c_str(), nobody, nobody), 0);
  const InstanceGuard guard = InstanceGuard::Acquire(kTitle, In(dir / "runtime"));
  EXPECT_EQ(guard.status(), Status::Held);
  EXPECT_EQ(guard.path(), Private() + "/Kestrova 2.4.lock");

  // Once the private folder also belongs to another user, both places are refused, and the reason
  // names ownership for each.
  ASSERT_EQ(chown(Private().c_str(), nobody, nobody), 0);
  const InstanceGuard refused = InstanceGuard::Acquire(kTitle, In(dir / "runtime"));
  EXPECT_EQ(refused.status(), Status::Unavailable);
  EXPECT_EQ(refused.reason(), "$XDG_RUNTIME_DIR (" + dir / "runtime) belongs to another user, and " +
                                  Private() + " belongs to another user");
}

}  // namespace
}  // namespace tolvane

/*
 * Exercises TempFile in its three kinds: unnamed where the file system allows it, named under a
 * hidden temporary name beside the output, and held in memory. Each test writes bytes as the image
 * writers do. It then either moves the file into place and uses FileIdentity to check that the
 * same file arrived, or drops the file and checks the folder. MoveToFreeName must not take a name
 * that is already used, while MoveTo replaces it. The last test checks RemoveStaleTemporaryFiles
 * against a run's start time.
 */
#include "engine/writers/temp_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/output_naming.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

// What a move to a free name gave: true for the name, false when it was taken. A move
// that failed fails the test.
bool Moved(const Checked<bool>& moved) {
  // EXPECT_TRUE only records the failure, so a move that failed still returns false to the caller.
  EXPECT_TRUE(moved) << moved.reason();
  return moved && *moved;
}

// Writes `text` as the image writers write their encoded bytes.
void WriteText(TempFile& file, const std::string& text) {
  const Outcome written = file.Write({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
  ASSERT_TRUE(written) << written.reason();
}

// A folder held open as the run holds its folders.
struct Folder {
  // O_PATH gives a handle that serves only as the base of the *at calls, which is how TempFile
  // receives the folder.
  explicit Folder(const std::string& path) : path(path), fd(open(path.c_str(), O_PATH | O_DIRECTORY)) {}
  std::string path;
  UniqueFd fd;
};

// Each kind, made in `folder`.
Checked<TempFile> Make(const std::string& kind, const Folder& folder) {
  // Any other kind, such as "unnamed" or "unnamed where it can be", goes to Create, and Unnamed()
  // then tells whether it really got an unnamed file.
  if (kind == "in memory") return TempFile::InMemory("/in/tray.ico");
  if (kind == "named") return TempFile::CreateNamed(folder.fd.get(), folder.path, "/in/tray.ico");
  return TempFile::Create(folder.fd.get(), folder.path, "/in/tray.ico");
}

const char* const kKinds[] = {"unnamed where it can be", "named", "in memory"};

TEST(TempFile, AnUnnamedFileIsNotSeenBeforeItHasItsNameAndLeavesNothingWhenDropped) {
  testing::TempDir dir;
  const Folder folder(dir.path());
  Checked<TempFile> file = Make("unnamed", folder);
  ASSERT_TRUE(file) << file.reason();
  if (!file->Unnamed()) GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
  WriteText(*file, "pixels");
  // The bytes are readable through the file's path while the folder still lists no name for it.
  EXPECT_EQ(testing::ReadFile(file->path()), "pixels");
  EXPECT_TRUE(testing::NamesIn(dir.path()).empty());
  const std::optional<FileIdentity> identity = file->Identity();
  EXPECT_TRUE(Moved(file->MoveToFreeName(folder.fd.get(), "tray.png", "tray.png")));
  EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "pixels");
  // The identity taken before the move matches the file now named, so the file was linked into
  // place, not copied.
  EXPECT_EQ(IdentityOf(dir / "tray.png"), identity);

  Checked<TempFile> dropped = Make("unnamed", folder);
  ASSERT_TRUE(dropped) << dropped.reason();
  WriteText(*dropped, "never kept");
  *dropped = TempFile();  // given up
  // Dropping the unnamed file left no entry behind; only the earlier tray.png remains.
  EXPECT_EQ(testing::NamesIn(dir.path()), std::vector<std::string>{"tray.png"});
}

TEST(TempFile, EveryKindTakesOnlyAFreeNameUnlessItIsToReplace) {
  for (const std::string kind : kKinds) {
    SCOPED_TRACE(kind);
    testing::TempDir dir;
    const Folder folder(dir.path());
    testing::WriteFile(dir / "tray.png", "from before");
      Checked<TempFile> file = Make(kind, folder);
    ASSERT_TRUE(file) << file.reason();
    WriteText(*file, "new");

    // tray.png already exists, so the move reports false and leaves the old content in place.
    EXPECT_FALSE(Moved(file->MoveToFreeName(folder.fd.get(), "tray.png", "tray.png")));
    EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "from before");
    // A symbolic link holds its name too, even one that leads nowhere.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.png");
    EXPECT_FALSE(Moved(file->MoveToFreeName(folder.fd.get(), "link.png", "link.png")));
    // The move did not follow the dangling link to create its target.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    const Outcome moved = file->MoveTo(folder.fd.get(), "tray.png", dir / "tray.png");
    ASSERT_TRUE(moved) << moved.reason();
    EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "new");
    EXPECT_EQ(IdentityOf(dir / "tray.png"), file->Identity());
    // Nothing else is left: no temporary name, hidden or not.
    EXPECT_EQ(testing::NamesIn(dir.path()), (std::vector<std::string>{"link.png", "tray.png"}));
  }
}

TEST(TempFile, AnImageInMemoryHoldsNoDescriptorUntilItHasItsName) {
  testing::TempDir dir;
  const Folder folder(dir.path());
  TempFile file = TempFile::InMemory("/in/tray.ico");
  const auto openDescriptors = [] {
    // Counts the entries of /proc/self/fd. The iterator's own descriptor is counted both times, so
    // any difference would come from the file.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  const auto before = openDescriptors();
  WriteText(file, "pixels");
  EXPECT_EQ(openDescriptors(), before);
  // An in-memory file has no identity until it is moved into the folder.
  EXPECT_FALSE(file.Identity());
  EXPECT_TRUE(Moved(file.MoveToFreeName(folder.fd.get(), "tray.png", "tray.png")));
  EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "pixels");
  EXPECT_EQ(IdentityOf(dir / "tray.png"), file.Identity());
  EXPECT_EQ(testing::NamesIn(dir.path()), std::vector<std::string>{"tray.png"});
}

TEST(TempFile, ANamedFileIsHiddenBesideItsOutputAndRemovedWhenDropped) {
  testing::TempDir dir;
  const Folder folder(dir.path());
  Checked<TempFile> file = Make("named", folder);
  ASSERT_TRUE(file) << file.reason();
  EXPECT_TRUE(file->Named());
  const std::vector<std::string> names = testing::NamesIn(dir.path());
  ASSERT_EQ(names.size(), 1u);
  // The only entry is the hidden temporary name, which IsTemporaryName recognises.
  EXPECT_TRUE(IsTemporaryName(names[0])) << names[0];
  *file = TempFile();  // given up
  EXPECT_TRUE(testing::NamesIn(dir.path()).empty());
}

TEST(TempFile, ALaterRunRemovesOnlyItsOwnStaleTemporaryFiles) {
  testing::TempDir dir;
  const Folder folder(dir.path());
  const std::string stale = TemporaryName("/in/tray.ico", "aBcDeF");
  const std::string fresh = TemporaryName("/in/tray.ico", "gHiJkL");
  for (const std::string& name : {stale, fresh, std::string(".tray.part"), std::string("keep.png")})
    testing::WriteFile(dir / name, "");
  std::filesystem::create_directory(dir / TemporaryName("/in/folder.ico", "mNoPqR"));
  const std::time_t runStart = std::time(nullptr);
  // Sets access and modification times a minute before the run started; fresh and the directory
  // keep their current times.
  const timespec old[2] = {{runStart - 60, 0}, {runStart - 60, 0}};
  for (const std::string& name : {stale, std::string(".tray.part"), std::string("keep.png")})
    utimensat(AT_FDCWD, (dir / name).c_str(), old, 0);
  // Only stale is removed, as it bears a temporary name and is older than the run. fresh is newer,
  // ".tray.part" and keep.png are not temporary names, and the directory is not a file.
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.fd.get(), runStart), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  EXPECT_EQ(testing::NamesIn(dir.path()).size(), 4u);  // newer, not ours, not a file
}

}  // namespace
}  // namespace tolvane

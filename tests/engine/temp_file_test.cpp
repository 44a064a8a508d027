#include "engine/temp_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_limit.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

// Writes `text` through a descriptor the file hands over, as the image writers do.
void WriteThroughDescriptor(TempFile& file, const std::string& text) {
  const int fd = file.TakeDescriptor();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

using Create = std::optional<TempFile> (*)(const std::string&, std::string_view, std::string&);

struct Kind {
  const char* name;
  Create create;
};

const Kind kKinds[] = {{"unnamed where it can be", &TempFile::Create},
                       {"named", &TempFile::CreateNamed}};

TEST(TempFile, AnUnnamedFileIsNotSeenBeforeItHasItsNameAndLeavesNothingWhenDropped) {
  testing::TempDir dir;
  std::string reason;
  std::optional<TempFile> file = TempFile::Create(dir.path(), "/in/tray.ico", reason);
  ASSERT_TRUE(file) << reason;
  if (!file->Unnamed()) GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
  WriteThroughDescriptor(*file, "first");
  // A writer that opens the file by its path (DevIL) reaches the same file.
  std::FILE* byPath = std::fopen(file->path().c_str(), "wb");
  ASSERT_NE(byPath, nullptr);
  std::fputs("pixels", byPath);
  std::fclose(byPath);
  EXPECT_TRUE(testing::NamesIn(dir.path()).empty());
  const std::optional<FileIdentity> identity = file->Identity();
  EXPECT_EQ(file->MoveToFreeName(dir / "tray.png"), 0);
  EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "pixels");
  EXPECT_EQ(IdentityOf(dir / "tray.png"), identity);

  std::optional<TempFile> dropped = TempFile::Create(dir.path(), "/in/tray.ico", reason);
  ASSERT_TRUE(dropped) << reason;
  WriteThroughDescriptor(*dropped, "never kept");
  dropped.reset();
  EXPECT_EQ(testing::NamesIn(dir.path()), std::vector<std::string>{"tray.png"});
}

TEST(TempFile, EitherKindTakesOnlyAFreeNameUnlessItIsToReplace) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    testing::TempDir dir;
    testing::WriteFile(dir / "tray.png", "from before");
    std::string reason;
    std::optional<TempFile> file = kind.create(dir.path(), "/in/tray.ico", reason);
    ASSERT_TRUE(file) << reason;
    WriteThroughDescriptor(*file, "new");
    const std::optional<FileIdentity> identity = file->Identity();

    EXPECT_EQ(file->MoveToFreeName(dir / "tray.png"), EEXIST);
    EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "from before");
    // A symbolic link holds its name too, even one that leads nowhere.
    std::filesystem::create_symlink(dir / "nowhere", dir / "link.png");
    EXPECT_EQ(file->MoveToFreeName(dir / "link.png"), EEXIST);
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    ASSERT_TRUE(file->MoveTo(dir / "tray.png", reason)) << reason;
    EXPECT_EQ(testing::ReadFile(dir / "tray.png"), "new");
    EXPECT_EQ(IdentityOf(dir / "tray.png"), identity);
    // Nothing else is left: no temporary name, hidden or not.
    EXPECT_EQ(testing::NamesIn(dir.path()), (std::vector<std::string>{"link.png", "tray.png"}));
  }
}

TEST(TempFile, ANamedFileIsHiddenBesideItsOutputAndRemovedWhenDropped) {
  testing::TempDir dir;
  std::string reason;
  std::optional<TempFile> file = TempFile::CreateNamed(dir.path(), "/in/tray.ico", reason);
  ASSERT_TRUE(file) << reason;
  EXPECT_FALSE(file->Unnamed());
  const std::vector<std::string> names = testing::NamesIn(dir.path());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with(".tray.") && names[0].ends_with(".part")) << names[0];
  file.reset();
  EXPECT_TRUE(testing::NamesIn(dir.path()).empty());

  file = TempFile::CreateNamed(dir / "missing/", "/in/tray.ico", reason);
  EXPECT_FALSE(file);
  EXPECT_EQ(reason, "cannot create a file in " + dir / "missing/: No such file or directory");
  // An unnamed file fails alike, with the same reason.
  EXPECT_FALSE(TempFile::Create(dir / "missing/", "/in/tray.ico", reason));
  EXPECT_EQ(reason, "cannot create a file in " + dir / "missing/: No such file or directory");
}

TEST(TempFile, ManyFilesWaitingForTheirNamesStayWithinTheLimitOfOpenFiles) {
  testing::TempDir dir;
  std::vector<TempFile> files;
  {
    // Unnamed files stay open until they have their names; beyond half the limit the
    // files are named, and closed once written.
    const testing::ScopedLimit openFiles(RLIMIT_NOFILE, 64);
    for (int i = 0; i < 100; ++i) {
      std::string reason;
      std::optional<TempFile> file = TempFile::Create(dir.path(), "/in/tray.ico", reason);
      ASSERT_TRUE(file) << i << ": " << reason;
      WriteThroughDescriptor(*file, std::to_string(i));
      files.push_back(std::move(*file));
    }
  }
  for (size_t i = 0; i < files.size(); ++i)
    ASSERT_EQ(files[i].MoveToFreeName(dir / (std::to_string(i) + ".png")), 0) << i;
  EXPECT_EQ(testing::NamesIn(dir.path()).size(), 100u);
  EXPECT_EQ(testing::ReadFile(dir / "99.png"), "99");
}

}  // namespace
}  // namespace tolvane

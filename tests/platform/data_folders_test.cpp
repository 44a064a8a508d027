#include "platform/data_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Sets an environment variable for one scope; nullopt unsets it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFoldersTest, BuildTreeDataBesideTheProgramComesBeforeTheInstalledLayout) {
  TempDir dir;
  // Installed: bin/ holds the program alone.
  WriteFile(dir / "usr/share/tolvane/gfx/handdrawn.zip", "pack");
  EXPECT_EQ(ProgramDataFolder(dir / "usr/bin/"), dir / "usr/share/tolvane/");
  // Missing data: still the installed place, where the program says it should be.
  EXPECT_EQ(ProgramDataFolder(dir / "opt/bin/"), dir / "opt/share/tolvane/");
  // Build tree (or an unpacked folder): gfx/ or manual/ beside the program.
  WriteFile(dir / "build/gfx/handdrawn.zip", "pack");
  EXPECT_EQ(ProgramDataFolder(dir / "build/"), dir / "build/");
  WriteFile(dir / "other/manual/tolvane.html", "manual");
  EXPECT_EQ(ProgramDataFolder(dir / "other/"), dir / "other/");
  // A file named like the data folder is no data.
  WriteFile(dir / "odd/gfx", "not a folder");
  EXPECT_EQ(ProgramDataFolder(dir / "odd/"), dir / "share/tolvane/");
}

TEST(DataFoldersTest, WindowModuleBesideTheProgramElseInTheInstalledLibraryFolder) {
  TempDir dir;
  EXPECT_EQ(ProgramModuleFolder(dir / "usr/bin/").rfind(dir / "usr/lib/", 0), 0u);
  EXPECT_TRUE(ProgramModuleFolder(dir / "usr/bin/").ends_with("/tolvane/"));
  WriteFile(dir / "build/" + WindowModuleName(), "module");
  EXPECT_EQ(ProgramModuleFolder(dir / "build/"), dir / "build/");
}

TEST(DataFoldersTest, UserDataFollowsXdgDataHomeThenHome) {
  {
    ScopedVariable data("XDG_DATA_HOME", "/data/home");
    ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(UserDataFolder(), "/data/home/tolvane/");
  }
  {
    // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
    ScopedVariable data("XDG_DATA_HOME", "relative/place");
    ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/tolvane/");
  }
  {
    ScopedVariable data("XDG_DATA_HOME", std::nullopt);
    ScopedVariable home("HOME", "/home/someone/");
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/tolvane/");
  }
}

}  // namespace
}  // namespace tolvane

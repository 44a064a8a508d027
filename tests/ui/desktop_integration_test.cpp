/*
 * Checks the desktop-facing start-up: the application identity and icon, which command-line
 * parameters become paths to open, and that paths handed to a started window reach its input list
 * only once the event loop turns.
 */
#include "ui/desktop_integration.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui_fixture.h"

namespace tolvane {
namespace {

using testing::WindowFixture;

// Takes the parameters by value so the char pointers stay valid for the call; argv points into
// this copy and gets no terminating null, so the count alone bounds it, as with main's arguments.
std::vector<std::string> Paths(std::vector<std::string> parameters) {
  std::vector<char*> argv;
  for (std::string& parameter : parameters) argv.push_back(parameter.data());
  return PathsToOpen(static_cast<int>(argv.size()), argv.data());
}

TEST(DesktopIntegrationTest, WindowsCarryTheApplicationIconAndEntry) {
  WindowFixture fixture;
  ApplyDesktopIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), "example.orvandel.tolvane");
  const QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // Each requested size must come back at exactly that width, and the streamed size names the one
  // that failed.
  for (int size : {16, 32, 48, 256})
    EXPECT_EQ(icon.pixmap(size, size).width(), size) << size;
  EXPECT_FALSE(fixture.window().windowIcon().isNull());
}

TEST(DesktopIntegrationTest, OpenWithHandsOverPathsButNeverAConsoleCommand) {
  const std::string current = std::filesystem::current_path().string();
  struct Case {
    std::vector<std::string> parameters;
    std::vector<std::string> paths;
  };
  // Relative paths are expected made absolute against the working directory and normalised, so
  // sub/../c.ico becomes current + /c.ico; any option-like parameter (-q, -o, --jpg-quality=50) is
  // expected to yield no paths at all, even next to valid paths.
  const Case cases[] = {
      {{"tolvane"}, {}},
      {{"tolvane", "/icons/a.ico", "b.ico", "sub/../c.ico"},
       {"/icons/a.ico", current + "/b.ico", current + "/c.ico"}},
      {{"tolvane", "/icons/a.ico", "-q"}, {}},
      {{"tolvane", "-o", "/tmp"}, {}},
      {{"tolvane", "--jpg-quality=50", "a.ico"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths(c.parameters), c.paths) << c.parameters.back();
}

TEST(DesktopIntegrationTest, OpenedPathsArriveInTheListOnceTheWindowRuns) {
  WindowFixture fixture;
  fixture.Start();
  const std::string loose = fixture.WriteIcon("loose.ico");
  const std::string inFolder = fixture.WriteIcon("opened/x.ico");
  // The folder is expected to expand to the icon inside it, and rows follow the order the paths
  // were handed over.
  OpenPathsWhenShown(fixture.window(), {fixture.dir / "opened", loose});
  EXPECT_TRUE(fixture.RowTexts().empty());  // nothing happens before the loop runs
  ASSERT_TRUE(testing::WaitUntil([&] { return fixture.RowTexts().size() == 2; }));
  EXPECT_EQ(fixture.RowTexts(), (std::vector<std::string>{inFolder, loose}));
}

}  // namespace
}  // namespace tolvane

#include "ui/second_launch.h"

#include <sys/stat.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace tolvane {
namespace {

// The files a second start hands over join the list, and wait while the window is busy
// with a dialog; those that cannot join it are named in one warning.
TEST(SecondLaunchTest, HandedOverFilesJoinTheListAndTheOthersAreNamed) {
  testing::WindowFixture fixture;
  fixture.Start();
  chmod(fixture.dir.path().c_str(), 0700);
  const std::string socket = fixture.dir / "Kestrova 2.4.socket";
  const SecondLaunchReceiver receiver(fixture.window(), socket);
  const std::string plain = fixture.WriteIcon("a.ico");
  const std::string odd = fixture.WriteIcon("b\x1b[31m\nc.ico");
  std::string reason;
  const std::string pipe = fixture.dir / "pipe.ico";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  testing::WriteFile(fixture.dir / "notes.txt", "not an icon");
  ASSERT_TRUE(HandOverPaths(socket, {plain, fixture.dir / "missing.ico", odd, pipe, fixture.dir / "notes.txt"},
                            reason))
      << reason;
  EXPECT_TRUE(testing::WaitUntil([&] { return !fixture.messages.shown.empty(); }));
  EXPECT_EQ(fixture.RowTexts(), (std::vector<std::string>{plain, odd}));
  // What could not be added is named, each with its reason, without waiting on the pipe.
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].title, "Warning");
  EXPECT_EQ(fixture.messages.shown[0].text,
            "3 file(s) could not be added to the list:\r\n" + fixture.dir / "missing.ico: no such file or folder\r\n" +
                pipe + ": not a regular file\r\n" + fixture.dir / "notes.txt: not an icon or cursor");

  fixture.window().setEnabled(false);  // as while a dialog of the window is open
  const std::string later = fixture.WriteIcon("later.ico");
  ASSERT_TRUE(HandOverPaths(socket, {later}, reason)) << reason;
  QCoreApplication::processEvents();  // the hand-over was queued before its answer
  EXPECT_EQ(fixture.RowTexts().size(), 2u);
  fixture.window().setEnabled(true);
  EXPECT_TRUE(testing::WaitUntil([&] { return fixture.RowTexts().size() == 3; }));
  EXPECT_EQ(fixture.messages.shown.size(), 1u);  // nothing more to say
}

}  // namespace
}  // namespace tolvane

#include "ui/second_launch.h"

#include <sys/stat.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "gui_fixture.h"

namespace tolvane {
namespace {

// The files a second start hands over join the list, those that exist only, and wait
// while the window is busy with a dialog.
TEST(SecondLaunchTest, HandedOverFilesThatExistJoinTheList) {
  testing::WindowFixture fixture;
  fixture.Start();
  chmod(fixture.dir.path().c_str(), 0700);
  const std::string socket = fixture.dir / "Kestrova 2.4.socket";
  const SecondLaunchReceiver receiver(fixture.window(), socket);
  const std::string plain = fixture.WriteIcon("a.ico");
  const std::string odd = fixture.WriteIcon("b\x1b[31m\nc.ico");
  std::string reason;
  ASSERT_TRUE(HandOverPaths(socket, {plain, fixture.dir / "missing.ico", odd}, reason)) << reason;
  EXPECT_TRUE(testing::WaitUntil([&] { return fixture.RowTexts().size() == 2; }));
  EXPECT_EQ(fixture.RowTexts(), (std::vector<std::string>{plain, odd}));

  fixture.window().setEnabled(false);  // as while a dialog of the window is open
  const std::string later = fixture.WriteIcon("later.ico");
  ASSERT_TRUE(HandOverPaths(socket, {later}, reason)) << reason;
  QCoreApplication::processEvents();  // the hand-over was queued before its answer
  EXPECT_EQ(fixture.RowTexts().size(), 2u);
  fixture.window().setEnabled(true);
  EXPECT_TRUE(testing::WaitUntil([&] { return fixture.RowTexts().size() == 3; }));
}

}  // namespace
}  // namespace tolvane

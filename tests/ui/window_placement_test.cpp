#include "ui/window_placement.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(WindowPlacementTest, AWindowIsMovedWhollyOntoTheScreenThatHoldsMostOfIt) {
  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  const struct {
    QRect window;
    std::vector<QRect> screens;
    QRect fitted;
  } cases[] = {
      {{100, 100, 510, 330}, {left}, {100, 100, 510, 330}},        // already on it
      {{-3000, 5000, 510, 330}, {left}, {0, 750, 510, 330}},       // off every screen
      {{1800, 50, 510, 330}, {left, right}, {1920, 50, 510, 330}},  // mostly on the right one
      {{1500, 900, 510, 330}, {left, right}, {1410, 750, 510, 330}},
      {{0, 0, 2500, 1200}, {right}, {1920, 0, 1280, 1024}},        // larger than the screen
      {{5, 5, 510, 330}, {}, {5, 5, 510, 330}},                    // no screen known
  };
  for (const auto& c : cases) EXPECT_EQ(FitOntoScreens(c.window, c.screens), c.fitted) << c.window.x();

  // With its frame: the title bar and the borders stay on the screen too, and a window
  // as large as the screen gives up what they take.
  const QRect laptop(0, 0, 1366, 768);
  const QMargins frame(4, 30, 4, 4);
  EXPECT_EQ(FitOntoScreens({1500, 900, 510, 330}, {laptop}, frame), QRect(848, 404, 510, 330));
  EXPECT_EQ(FitOntoScreens({-50, -50, 510, 330}, {laptop}, frame), QRect(0, 0, 510, 330));
  EXPECT_EQ(FitOntoScreens({0, 0, 1366, 768}, {laptop}, frame), QRect(0, 0, 1358, 734));
}

// At twice the scale a 1366 x 768 screen holds 683 x 384: the smallest window gives way
// to what fits inside the frame; a large screen changes nothing.
TEST(WindowPlacementTest, TheSmallestSizeFitsASmallScreen) {
  const QMargins frame(2, 16, 2, 2);
  EXPECT_EQ(FitMinimumSize({510, 330}, {0, 0, 683, 340}, frame), QSize(510, 322));
  EXPECT_EQ(FitMinimumSize({510, 330}, {0, 0, 1920, 1080}, frame), QSize(510, 330));
  EXPECT_EQ(FitMinimumSize({700, 500}, {0, 0, 683, 340}, frame), QSize(679, 322));
}

TEST(WindowPlacementTest, APreviewGoesBesideTheMainWindow) {
  const QRect screen(0, 0, 1920, 1080);
  const QSize preview(560, 520);
  EXPECT_EQ(PlaceBeside({100, 100, 510, 330}, preview, screen), QPoint(618, 100));   // right
  EXPECT_EQ(PlaceBeside({1300, 100, 510, 330}, preview, screen), QPoint(732, 100));  // left
  EXPECT_EQ(PlaceBeside({300, 700, 1300, 330}, preview, screen), QPoint(1360, 560)); // neither
}

}  // namespace
}  // namespace tolvane

#include "platform/x11/window/window_placement.h"

#include <gtest/gtest.h>

namespace {

const ScreenRect WholeScreen{0, 0, 3200, 1080};
const std::vector<ScreenRect> TwoMonitors = {{0, 56, 1920, 1024}, {1920, 0, 1280, 1080}};

TEST(WindowPlacement, PicksTheMonitorUnderThePointer) {
  struct Case {
    int32_t X;
    int32_t Y;
    int32_t MonitorX;  // -1: the whole screen
  };
  constexpr Case Cases[] = {
      {100, 500, 0},      {1919, 500, 0}, {1920, 500, 1920},
      {3199, 1079, 1920}, {100, 10, -1},  // above the left monitor
      {3200, 0, -1},
  };
  for (const Case& row : Cases) {
    ScreenRect monitor = MonitorAt(TwoMonitors, row.X, row.Y, WholeScreen);
    if (row.MonitorX < 0) {
      EXPECT_EQ(monitor.Width, WholeScreen.Width) << "at " << row.X << ", " << row.Y;
    } else {
      EXPECT_EQ(monitor.X, row.MonitorX) << "at " << row.X << ", " << row.Y;
    }
  }
  EXPECT_EQ(MonitorAt({}, 5, 5, WholeScreen).Width, WholeScreen.Width);
}

// The frame is centred as a whole, the result its corner; without a frame, the client area is.
// A panel the centred window would reach moves it, along that axis alone, into the middle of the
// work area.
TEST(WindowPlacement, CentresTheFramedWindowAsAWholeClearOfThePanels) {
  struct Case {
    const char* Name;
    ScreenRect Monitor;
    ScreenRect WorkArea;  // empty: the monitor
    int32_t Width;
    int32_t Height;
    FrameExtents Frame;
    int32_t X;
    int32_t Y;
  };
  const ScreenRect FullHd{0, 0, 1920, 1080};
  const Case Cases[] = {
      // No panel.
      {"no frame", {0, 0, 1280, 1024}, {}, 924, 660, {}, 178, 182},
      {"openbox's frame", {0, 0, 1280, 1024}, {}, 924, 660, {1, 1, 20, 1}, 177, 171},
      {"a second monitor", {1920, 56, 1280, 1080}, {}, 924, 660, {4, 4, 30, 4}, 2094, 249},
      {"odd room: the half rounds down", {0, 0, 1001, 700}, {}, 924, 660, {}, 38, 20},
      // Larger than the room: past its edges alike, the picture's middle on the screen.
      {"larger than the monitor", {100, 100, 800, 600}, {}, 924, 660, {}, 38, 70},
      {"a frame that no longer fits", {0, 0, 926, 700}, {}, 924, 660, {1, 1, 50, 1}, 0, -5},
      // Panels: a bottom one the window clears, one it would reach, a top one, a side one with
      // less room beside it than the window needs.
      {"bottom, cleared", FullHd, {0, 0, 1920, 1054}, 924, 660, {1, 1, 20, 1}, 497, 199},
      {"bottom, reached", FullHd, {0, 0, 1920, 1054}, 1085, 1028, {4, 4, 22, 4}, 413, 0},
      {"top, reached", FullHd, {0, 32, 1920, 1048}, 1200, 1019, {1, 1, 20, 0}, 359, 36},
      {"side, too narrow", FullHd, {64, 0, 1856, 1080}, 1898, 600, {1, 1, 20, 1}, 42, 229},
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    const ScreenRect work = row.WorkArea.Width == 0 ? row.Monitor : row.WorkArea;
    WindowOrigin origin = CentreFrameOn(row.Monitor, work, row.Width, row.Height, row.Frame);
    EXPECT_EQ(origin.X, row.X);
    EXPECT_EQ(origin.Y, row.Y);
  }
}

// The room before the window exists: the monitor within the work area, less the frame.
TEST(WindowPlacement, TheClientRoomIsTheMonitorsWorkAreaLessTheFrame) {
  struct Case {
    const char* Name;
    ScreenRect Monitor;
    ScreenRect WorkArea;
    FrameExtents Frame;
    ScreenRect Room;
  };
  const Case Cases[] = {
      {"openbox on a bare screen",
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1080},
       {1, 1, 20, 1},
       {1, 20, 1918, 1059}},
      {"a panel along the top",
       {0, 0, 1920, 1080},
       {0, 32, 1920, 1048},
       {0, 0, 0, 0},
       {0, 32, 1920, 1048}},
      // _NET_WORKAREA spans every monitor: only its part on the pointer's monitor counts.
      {"the second monitor of a wide work area",
       {1920, 0, 1280, 1024},
       {0, 24, 3200, 1056},
       {0, 0, 0, 0},
       {1920, 24, 1280, 1000}},
      {"a work area beside the monitor",
       {0, 0, 800, 600},
       {800, 0, 800, 600},
       {0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"a frame wider than the area", {0, 0, 10, 10}, {0, 0, 10, 10}, {8, 8, 40, 8}, {8, 40, 0, 0}},
  };
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.Name);
    const ScreenRect room = ClientRoomIn(Intersection(row.Monitor, row.WorkArea), row.Frame);
    EXPECT_EQ(room.X, row.Room.X);
    EXPECT_EQ(room.Y, row.Room.Y);
    EXPECT_EQ(room.Width, row.Room.Width);
    EXPECT_EQ(room.Height, row.Room.Height);
  }
}

}  // namespace

// The runtime's refusals, which need no X server: bad arguments and an unreachable display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "window/graphics_window.h"

namespace {

// Sets or clears DISPLAY for one test and puts the old value back after it.
class DisplayVariable {
 public:
  explicit DisplayVariable(const char* value) {
    // The text is copied before the variable changes, because the pointer from getenv may not
    // outlive a setenv or unsetenv.
    if (const char* old = std::getenv("DISPLAY")) Saved = old;
    if (value != nullptr) {
      setenv("DISPLAY", value, 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  ~DisplayVariable() {
    if (Saved) {
      setenv("DISPLAY", Saved->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

 private:
  // Empty when DISPLAY was not set at all. That differs from a variable set to an empty text, so
  // the destructor then unsets it instead of setting it.
  std::optional<std::string> Saved;
};

// After a refused open the other window calls must still return, each with its answer for having
// no window.
void ExpectNoWindow() {
  EXPECT_EQ(GetNativeWindowHandle(), nullptr);
  WindowEvent event{};
  EXPECT_EQ(PollWindowEvent(&event), 0);
  EXPECT_EQ(ReadKey(), "");
  // The values start at 0, so a -1 shows that QueryMouse wrote to that place.
  int32_t values[5] = {0, 0, 0, 0, 0};
  QueryMouse(&values[0], &values[1], &values[2], &values[3], &values[4]);
  for (int32_t value : values) EXPECT_EQ(value, -1);
  SetCaption("no window to caption");  // harmless
}

TEST(WindowRuntimeFailure, RefusesBadArgumentsWithOneLine) {
  struct Case {
    int32_t Width;
    int32_t Height;
    int32_t BitsPerPixel;
    const char* Failure;
  };
  // Without DISPLAY a valid request gets as far as the display.
  constexpr Case Cases[] = {
      {0, 660, 24, "the window size 0 x 660 is below 1 x 1"},
      {924, -5, 24, "the window size 924 x -5 is below 1 x 1"},
      {924, 660, 0, "unsupported colour depth of 0 bits per pixel"},
      {924, 660, 3, "unsupported colour depth of 3 bits per pixel"},
      {924, 660, 64, "unsupported colour depth of 64 bits per pixel"},
      {40000, 660, 24, "a 40000 x 660 window is larger than X allows"},
      {1, 1, 1, "DISPLAY is not set"},
      {1, 1, 2, "DISPLAY is not set"},
      {1, 1, 4, "DISPLAY is not set"},
      {1, 1, 8, "DISPLAY is not set"},
      {1, 1, 15, "DISPLAY is not set"},
      {1, 1, 16, "DISPLAY is not set"},
      {1, 1, 24, "DISPLAY is not set"},
      {1, 1, 32, "DISPLAY is not set"},
  };
  // DISPLAY stays cleared for the whole table, so a row whose arguments pass stops there and opens
  // no window, even on a machine with a running X server.
  DisplayVariable display(nullptr);
  for (const Case& row : Cases) {
    SCOPED_TRACE(std::to_string(row.Width) + " x " + std::to_string(row.Height) + " at " +
                 std::to_string(row.BitsPerPixel));
    // The failure text belongs to the latest call: each row must replace the text that the row
    // before it left.
    OpenGraphicsWindow(row.Width, row.Height, row.BitsPerPixel, 1, 0, 0);
    std::string failure = GraphicsWindowFailure();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the message may go on after the expected words.
    EXPECT_EQ(failure.rfind(row.Failure, 0), 0u) << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos);
    ExpectNoWindow();
  }
}

TEST(WindowRuntimeFailure, ReportsADisplayNobodyServes) {
  // The first display number from 5917 on that no server listens on.
  std::string number;
  struct stat socketFile {};
  // A local X server has its socket at this path under its display number. If X5917 exists, the
  // loop tries 5918, and it ends at the first number whose file stat cannot find.
  for (int n = 5917; number.empty(); ++n) {
    if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &socketFile) != 0) {
      number = std::to_string(n);
    }
  }
  DisplayVariable display((":" + number).c_str());
  OpenGraphicsWindow(924, 660, 24, 1, 0, 0);
  EXPECT_EQ(GraphicsWindowFailure(), "cannot open the X display \":" + number + "\"");
  ExpectNoWindow();
}

TEST(WindowRuntimeFailure, OnlyTheGdiDriverOpensWindows) {
  DisplayVariable display(nullptr);
  SelectDriver("DirectX9");
  OpenGraphicsWindow(924, 660, 24, 1, 0, 0);
  EXPECT_EQ(GraphicsWindowFailure(), "the window driver \"DirectX9\" is not available");
  // The selected driver outlasts a refused open, so it has to be put back for the tests that
  // follow in this process. The second open then gets as far as the display, which shows that the
  // driver alone stopped the first.
  SelectDriver("GDI");
  OpenGraphicsWindow(924, 660, 24, 1, 0, 0);
  EXPECT_EQ(GraphicsWindowFailure(), "DISPLAY is not set");
}

TEST(WindowRuntimeFailure, EndProgramWithoutAWindowEndsWithTheStatus) {
  // EndProgram ends its process, so it runs in a child. The threadsafe style starts the test
  // program anew for that child instead of going on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(EndProgram(3), ::testing::ExitedWithCode(3), "");
}

TEST(RuntimeClock, PauseSleepsAtLeastTheTimeAndTheClockMovesOn) {
  double before = SecondsNow();
  PauseMs(20);
  double after = SecondsNow();
  // Only a lower bound is checked, since a busy machine may wake the program much later than 20
  // ms.
  EXPECT_GE(after - before, 0.020);
  PauseMs(0);
  PauseMs(-7);  // nothing to sleep
  EXPECT_GE(SecondsNow(), after);
}

}  // namespace

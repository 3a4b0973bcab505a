// The shared harness of the end-to-end tests: a private Xvfb, a probe connection to it, and the
// real program started on it. Every wait goes through WaitUntil with a generous deadline.
#pragma once

// gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/launched_program.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_input.h"
#include "tests/support/x_properties.h"
#include "tests/support/xvfb_server.h"

// The program built with the project's own picture, whatever picture the build embeds.
inline constexpr const char* ProgramPath = VENDRASIL_PROGRAM;
inline constexpr uint32_t BackgroundColour = 0x404040;
// The default picture's window.
inline constexpr int DefaultClientWidth = 924;
inline constexpr int DefaultClientHeight = 660;
// With the pointer away the default picture's particles settle ten times their per-frame push
// and wobble away from home (homes x 330..593, y 198..461): from (-1, -1) the push is 1320 / d
// (1.7 to 3.5 pixels for these homes) and the wobble at most 4 across and 5 down, so the
// picture moves between about 20 pixels up or left and 64 pixels right or 44 down over the
// wobble's period.
struct Box {
  int Left, Top, Right, Bottom;  // inclusive
  bool Holds(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};
inline constexpr Box AlwaysPicture = {400, 250, 570, 435};  // covered at every phase
inline constexpr Box Reachable = {300, 170, 670, 515};      // no particle ever leaves it
// The default picture's centre at home.
inline constexpr int CentreX = 462;
inline constexpr int CentreY = 330;
// The prefix of every caption the program sets.
inline constexpr const char* CaptionPrefix = "Vendrasil v1 / ";

// Which build of the program a test runs, and how: the Linux one as it is, or the Windows one
// under Wine (tests/e2e/wine_program.h).
struct ProgramKind {
  const char* Name;
  const char* Program;            // built with the project's own picture
  const char* BadPictureProgram;  // built with a picture that does not decode
  // Starts `path` with `arguments` on `display` (DISPLAY unset when null), with LC_ALL
  // `locale` when not null.
  bool (*Start)(LaunchedProgram* program, const std::string& path,
                const std::vector<std::string>& arguments, const char* display, const char* locale);
  // The pid the program's window carries in _NET_WM_PID; -1 when none is known in time.
  pid_t (*WindowPid)(const LaunchedProgram& program);
  // Ends whatever Start began, in whatever state it is.
  void (*End)(LaunchedProgram* program);
  // The Windows build under Wine. Its window takes the keyboard focus only from a window
  // manager, so that without one the test gives it the focus, as a window manager would.
  bool UnderWine;
};
extern const ProgramKind LinuxProgram;

class ProgramOnServer : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh server (the one before, if any, is stopped) and a probe connection to it, with the
  // pointer at the screen's top-left corner, away from where the window opens.
  void StartServer(const XvfbOptions& options = {});
  // Starts openbox on the server and waits until it manages windows.
  void StartWindowManager();
  // Starts the program (kind_'s own when `path` is null) with `arguments` and waits for its
  // window and first caption: from then on it has the focus (without a window manager) and
  // draws frames.
  void StartProgram(const char* path = nullptr, const char* locale = "C",
                    const std::vector<std::string>& arguments = {});
  // Takes screenshots of the program's window until `ready` holds or `timeoutMs` passes;
  // returns the last one.
  Screenshot ShotWhen(const std::function<bool(const Screenshot&)>& ready,
                      int timeoutMs = FrameWaitMs);
  // The exit status once the program has ended; a failed expectation and -1 if it does not
  // end within `timeoutMs`.
  int ExitStatusWithin(int timeoutMs = PatientMs);
  // Saves a screenshot under the build's artifacts directory for a person to look at.
  static void SaveArtifact(const Screenshot& shot, const std::string& name);

  const ProgramKind* kind_ = &LinuxProgram;
  XvfbServer server_;
  Display* probe_ = nullptr;
  LaunchedProgram manager_;
  LaunchedProgram program_;
  Window window_ = 0;
};

// The suite of tests that run each kind of program.
class EachProgram : public ProgramOnServer, public testing::WithParamInterface<const ProgramKind*> {
 protected:
  void SetUp() override {
    kind_ = GetParam();
    ProgramOnServer::SetUp();
  }
};
// The kind's name, for the tests' names and gtest's messages.
std::string KindName(const testing::TestParamInfo<const ProgramKind*>& info);
void PrintTo(const ProgramKind* kind, std::ostream* out);

// True when every pixel of the whole client area is drawn by the program: the window has its
// size, and the bottom-right pixel and every pixel outside the box the particles can reach
// show the background. Until the first frame lands the window shows the runtime's black, and
// a frame may land part by part.
bool WholeFrameShown(const Screenshot& shot);

// The pixels within `radius` of (cx, cy) that show the background (`background`) or not.
int CountInDisk(const Screenshot& shot, int cx, int cy, int radius, bool background);

// The real program under a real window manager (openbox): framed, focused, not resizable or
// maximisable, centred frame included, minimised and restored, and closed through the
// manager's own close action. Then under each light manager and none: centred, and its size
// kept against resizes, maximising and full screen; and under managers with a panel: a phone
// photo's frame kept off the panel.
#include "tests/e2e/program_fixture.h"
#include "tests/support/temporary_folder.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

bool Contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The pixels of the disk of radius r around (cx, cy) that show a particle, not the background.
int ParticlePixelsInDisk(const Screenshot& shot, int cx, int cy, int r) {
  int count = 0;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      count +=
          (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && shot.At(x, y) != BackgroundColour;
  return count;
}

// Sends the window manager a client message about `window`, as a pager would (source 2), which
// the manager always obeys.
void SendToManager(Display* display, Window window, const char* type, long a, long b = 0,
                   long c = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  event.xclient.data.l[2] = c;
  event.xclient.data.l[3] = 2;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

long WmState(Display* display, Window window) {
  std::vector<long> state = ReadLongs(display, window, "WM_STATE");
  return state.empty() ? -1 : state[0];
}

bool HasNetState(Display* display, Window window, const char* name) {
  std::vector<std::string> states = ReadAtomNames(display, window, "_NET_WM_STATE");
  return std::find(states.begin(), states.end(), name) != states.end();
}

// One interval of the caption's frame-rate count: the program's own clock marks it, so that
// measuring over it needs no wait of the test's own.
struct CountedInterval {
  int Rate = -1;          // the frames the caption counted in it
  double CpuShare = 0.0;  // the program's processor time in it, per second
};

// From one caption refresh to the next: `watch` has just seen a refresh.
CountedInterval ToNextRefresh(CaptionWatch* watch, pid_t pid) {
  const double cpu = CpuSeconds(pid);
  const auto start = std::chrono::steady_clock::now();
  if (!WaitForCaptionUpdates(watch, 1, PatientMs)) return {};
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {CaptionFrameRate(ReadUtf8Caption(watch->XDisplay, watch->Watched)),
          (CpuSeconds(pid) - cpu) / wall};
}

class WindowManagerTest : public ProgramOnServer {
 protected:
  void SetUp() override {
    ProgramOnServer::SetUp();
    StartServer();
    StartWindowManager();
  }
};

TEST_F(WindowManagerTest, FramedFocusedFixedInSizeAndClosedByTheManager) {
  StartProgram();

  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(probe_, window_, &root, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  EXPECT_NE(parent, root) << "the manager did not frame the window";

  int width = 0, height = 0;
  ReadClientSize(probe_, window_, &width, &height);
  EXPECT_EQ(width, DefaultClientWidth);
  EXPECT_EQ(height, DefaultClientHeight);

  // The manager moves the focus once it has mapped its frame, which may be after the window
  // became viewable.
  EXPECT_TRUE(WaitUntil([&] { return ReadInputFocus(probe_) == window_; }))
      << "the window did not get the input focus";

  std::vector<std::string> actions;
  WaitUntil([&] {
    actions = ReadAtomNames(probe_, window_, "_NET_WM_ALLOWED_ACTIONS");
    return !actions.empty();
  });
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_MINIMIZE"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_RESIZE"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));

  std::string caption = WaitForLongerCaption(probe_, window_, 41, FrameWaitMs);
  EXPECT_GT(caption.size(), 41u) << "no frame rate under the manager: " << caption;

  // The manager's close action: it asks the window to close with WM_DELETE_WINDOW.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(probe_, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // from a pager or taskbar, which the manager always obeys
  XSendEvent(probe_, DefaultRootWindow(probe_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(probe_, False);
  EXPECT_EQ(ExitStatusWithin(), 0) << "the close action did not end it";
}

// The frame is centred as a whole: as much room left as right, above as below (the halves
// round down). A manager slow to say how large its frame is has the window moved once it has.
TEST_F(WindowManagerTest, CentresTheWindowFrameIncluded) {
  StartProgram();
  int left = 0, right = 0, top = 0, bottom = 0;
  auto centred = [&] {
    std::vector<long> frame = ReadLongs(probe_, window_, "_NET_FRAME_EXTENTS");
    if (frame.size() != 4) return false;
    int x = 0, y = 0;
    ReadRootPosition(probe_, window_, &x, &y);
    left = x - static_cast<int>(frame[0]);
    right = 1280 - (x + DefaultClientWidth + static_cast<int>(frame[1]));
    top = y - static_cast<int>(frame[2]);
    bottom = 1024 - (y + DefaultClientHeight + static_cast<int>(frame[3]));
    return std::abs(left - right) <= 1 && std::abs(top - bottom) <= 1;
  };
  EXPECT_TRUE(WaitUntil(centred)) << "left " << left << ", right " << right << ", above " << top
                                  << ", below " << bottom;
}

// Minimised the window shows nothing; restored, the next frames draw the whole scene again.
TEST_F(WindowManagerTest, MinimisedAndRestoredShowsTheSceneAgain) {
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return WholeFrameShown(TakeScreenshot(probe_, window_)); }));
  XIconifyWindow(probe_, window_, DefaultScreen(probe_));
  XFlush(probe_);
  ASSERT_TRUE(WaitUntil([&] { return WmState(probe_, window_) == IconicState; }))
      << "the manager did not minimise the window";
  SendToManager(probe_, window_, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  ASSERT_TRUE(WaitUntil([&] { return WmState(probe_, window_) == NormalState; }))
      << "the manager did not restore the window";
  Screenshot shot = ShotWhen(WholeFrameShown);
  SaveArtifact(shot, "restored_scene.png");
  EXPECT_TRUE(WholeFrameShown(shot)) << "the restored window does not show the scene";
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

// Minimised through the manager (WM_CHANGE_STATE), the program presents nothing and paces its
// frames down, the processor nearly idle, while the scene goes on. Restored halfway through a
// counting interval, its caption shows no rate of hidden and shown frames mixed: the next rate
// is the full one.
TEST_F(WindowManagerTest, MinimisedItIdlesAndRestoredItCountsAtFullRateAgain) {
  // Hidden, the frames come about ten a second; this many is far from both rates.
  constexpr int MostHiddenRate = 15;
  StartProgram();
  CaptionWatch watch;
  StartCaptionWatch(&watch, probe_, window_);
  ASSERT_TRUE(WaitForCaptionUpdates(&watch, 1, FrameWaitMs)) << "no frames";
  const CountedInterval shown = ToNextRefresh(&watch, program_.Pid);
  ASSERT_GT(shown.Rate, 2 * MostHiddenRate) << "too slow to tell apart from minimised";

  XIconifyWindow(probe_, window_, DefaultScreen(probe_));
  XFlush(probe_);
  ASSERT_TRUE(WaitUntil([&] { return WmState(probe_, window_) == IconicState; }))
      << "the manager did not minimise the window";
  // The interval under way counts frames of both kinds; the one after it hidden ones alone.
  ASSERT_TRUE(WaitForCaptionUpdates(&watch, 1, PatientMs)) << "no frames while minimised";
  const CountedInterval hidden = ToNextRefresh(&watch, program_.Pid);
  EXPECT_GT(hidden.Rate, 0) << "the scene stopped while minimised";
  EXPECT_LE(hidden.Rate, MostHiddenRate) << "still drawing at full rate while minimised";
  EXPECT_LT(hidden.CpuShare, shown.CpuShare / 4)
      << hidden.CpuShare << " of a processor minimised, " << shown.CpuShare << " shown";

  // Halfway through the interval: a count that went on across the restore would show a rate
  // between the two. The wait only sets where the restore falls; the mended program passes at
  // any point.
  const auto refreshed = std::chrono::steady_clock::now();
  WaitUntil([&] {
    return std::chrono::steady_clock::now() - refreshed >= std::chrono::milliseconds(500);
  });
  SendToManager(probe_, window_, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  ASSERT_TRUE(WaitUntil([&] { return WmState(probe_, window_) == NormalState; }))
      << "the manager did not restore the window";
  // A hidden frame under way as the window came back may still close a hidden interval.
  int rate = -1;
  for (int refresh = 0; refresh < 3 && rate < shown.Rate / 2; ++refresh) {
    ASSERT_TRUE(WaitForCaptionUpdates(&watch, 1, PatientMs)) << "no frames after restoring";
    rate = CaptionFrameRate(ReadUtf8Caption(probe_, window_));
    if (rate < shown.Rate / 2) {
      EXPECT_LE(rate, MostHiddenRate) << "a rate of hidden and shown frames together";
    }
  }
  EXPECT_GE(rate, shown.Rate / 2) << "shown at " << shown.Rate << " before";
  EXPECT_TRUE(WholeFrameShown(ShotWhen(WholeFrameShown))) << "the restored window shows nothing";
  TapKey(probe_, XK_Escape);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

// Neither a resize nor a maximise request changes the client area. The manager handles its
// requests in order, so once it has answered a later one (keeping the window above others) it
// has dealt with both.
TEST_F(WindowManagerTest, ResizeAndMaximiseRequestsLeaveTheClientArea) {
  StartProgram();
  XResizeWindow(probe_, window_, 1000, 800);
  SendToManager(probe_, window_, "_NET_WM_STATE", 1,
                static_cast<long>(XInternAtom(probe_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                static_cast<long>(XInternAtom(probe_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
  SendToManager(probe_, window_, "_NET_WM_STATE", 1,
                static_cast<long>(XInternAtom(probe_, "_NET_WM_STATE_ABOVE", False)));
  ASSERT_TRUE(WaitUntil([&] { return HasNetState(probe_, window_, "_NET_WM_STATE_ABOVE"); }))
      << "the manager did not handle the requests";
  int width = 0, height = 0;
  ReadClientSize(probe_, window_, &width, &height);
  EXPECT_EQ(width, DefaultClientWidth);
  EXPECT_EQ(height, DefaultClientHeight);
  EXPECT_FALSE(HasNetState(probe_, window_, "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_FALSE(HasNetState(probe_, window_, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  EXPECT_TRUE(WholeFrameShown(ShotWhen(WholeFrameShown))) << "the scene is no longer drawn whole";
}

// With the focus on another window the pointer counts as being at (-1, -1), even over the
// picture: the hole it made closes again.
TEST_F(WindowManagerTest, WithTheFocusElsewhereThePointerIsIgnored) {
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return ReadInputFocus(probe_) == window_; }));
  constexpr int CentreX = 462, CentreY = 330, DiskRadius = 40;
  MovePointer(probe_, window_, CentreX, CentreY);
  auto hole = [&](const Screenshot& s) {
    return ParticlePixelsInDisk(s, CentreX, CentreY, DiskRadius) <= 4;
  };
  ASSERT_TRUE(hole(ShotWhen(hole))) << "the particles do not flee the pointer to begin with";

  // Another window in the screen's corner, away from the program's, takes the focus.
  XSetWindowAttributes attributes{};
  Window other = XCreateWindow(probe_, DefaultRootWindow(probe_), 0, 0, 120, 90, 0, CopyFromParent,
                               InputOutput, CopyFromParent, 0, &attributes);
  XMapWindow(probe_, other);
  SendToManager(probe_, other, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  ASSERT_TRUE(WaitUntil([&] { return ReadInputFocus(probe_) == other; }))
      << "the other window did not get the focus";
  int area = 0;
  for (int y = -DiskRadius; y <= DiskRadius; ++y)
    for (int x = -DiskRadius; x <= DiskRadius; ++x)
      area += x * x + y * y <= DiskRadius * DiskRadius;
  auto refilled = [&](const Screenshot& s) {
    return ParticlePixelsInDisk(s, CentreX, CentreY, DiskRadius) > area * 9 / 10;
  };
  EXPECT_TRUE(refilled(ShotWhen(refilled)))
      << "the particles still flee a pointer the program should no longer see";
  XDestroyWindow(probe_, other);
  XFlush(probe_);
}

// The same window under each kind of window manager Debian ships light: EWMH ones that say how
// large their frames are (openbox, fluxbox, icewm), an ICCCM one that does not (twm), and none.
struct ManagerCase {
  const char* Name;
  const char* Command;  // null: no window manager
  bool Ewmh;            // names itself on the root (_NET_SUPPORTING_WM_CHECK)
};

constexpr ManagerCase ManagerCases[] = {
    {"none", nullptr, false}, {"openbox", "openbox", true}, {"fluxbox", "fluxbox", true},
    {"icewm", "icewm", true}, {"twm", "twm", false},
};

// gtest names the case by the manager, not by its bytes.
void PrintTo(const ManagerCase& manager, std::ostream* out) { *out << manager.Name; }

// Some client holds the root's substructure redirect: a window manager is in charge.
bool RedirectTaken(Display* display) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
  return (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// The window's ancestor that is a child of the root: the manager's frame, or the window itself.
Window TopLevelOf(Display* display, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

// A rectangle of the screen, in root coordinates.
struct Area {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool Holds(const Area& inner) const {
    return inner.X >= X && inner.Y >= Y && inner.X + inner.Width <= X + Width &&
           inner.Y + inner.Height <= Y + Height;
  }
};

// The window's frame as the server has it, border included; empty when it cannot be read.
Area FrameOf(Display* display, Window window) {
  Window frame = TopLevelOf(display, window);
  Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (frame == 0 ||
      XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth) == 0) {
    return {};
  }
  return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

// A server with a light window manager of the test's choice, and a panel beside it if asked.
class ManagedServer : public ProgramOnServer {
 protected:
  // Starts `command` (none: no manager) and waits until it manages windows.
  void StartManager(const char* command, bool ewmh) {
    if (command == nullptr) return;
    // A home of its own: some managers write their settings there on first start.
    const std::string& home = home_.emplace("vendrasil-wm").Path();
    ASSERT_FALSE(home.empty());
    // fluxbox would otherwise open a dialog over the window about the wallpaper it cannot set.
    std::filesystem::create_directory(home + "/.fluxbox");
    std::ofstream(home + "/.fluxbox/overlay") << "background: none\n";
    ASSERT_TRUE(Launch(&manager_, command, HomeLaunch()));
    auto ready = [&] {
      return RedirectTaken(probe_) &&
             (!ewmh ||
              !ReadLongs(probe_, DefaultRootWindow(probe_), "_NET_SUPPORTING_WM_CHECK").empty());
    };
    ASSERT_TRUE(WaitUntil([&] { return ready() || !IsRunning(&manager_); }) && ready())
        << command << " did not start (scripts/setup-debian.sh installs it): " << manager_.Stderr;
  }
  // Starts the panel `command` beside the manager and waits until the manager's work area
  // leaves it room.
  void StartPanel(const char* command) {
    ASSERT_TRUE(Launch(&panel_, command, HomeLaunch()));
    ASSERT_TRUE(WaitUntil([&] {
                  const Area work = CurrentWorkArea();
                  return (work.Height > 0 && work.Height < ServerHeight()) || !IsRunning(&panel_);
                }) &&
                IsRunning(&panel_))
        << command << " did not start (scripts/setup-debian.sh installs it): " << panel_.Stderr;
  }
  // _NET_WORKAREA of the first desktop; empty when the manager sets none.
  Area CurrentWorkArea() {
    const std::vector<long> area = ReadLongs(probe_, DefaultRootWindow(probe_), "_NET_WORKAREA");
    if (area.size() < 4) return {};
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
            static_cast<int>(area[3])};
  }
  int ServerHeight() { return DisplayHeight(probe_, DefaultScreen(probe_)); }
  void TearDown() override {
    Kill(&panel_);
    ProgramOnServer::TearDown();
    home_.reset();
  }

  std::optional<TemporaryFolder> home_;  // only for a manager
  LaunchedProgram panel_;

 private:
  LaunchOptions HomeLaunch() const {
    LaunchOptions launch;
    launch.Display = server_.Name;
    launch.Locale = "C";
    launch.Environment = {{"HOME", home_ ? home_->Path() : std::string()}};
    return launch;
  }
};

class EachWindowManager : public ManagedServer, public testing::WithParamInterface<ManagerCase> {
 protected:
  void SetUp() override {
    ManagedServer::SetUp();
    StartServer();
    StartManager(GetParam().Command, GetParam().Ewmh);
  }
};

INSTANTIATE_TEST_SUITE_P(Managers, EachWindowManager, testing::ValuesIn(ManagerCases),
                         [](const testing::TestParamInfo<ManagerCase>& info) {
                           return std::string(info.param.Name);
                         });

// The whole window, the manager's frame included, is centred on the screen: as much room left
// as right, above as below (the halves round down). The frame is what the server reports, so
// that a manager that does not say how large its frame is counts too.
TEST_P(EachWindowManager, CentresTheWholeWindow) {
  StartProgram();
  int left = 0, right = 0, top = 0, bottom = 0;
  auto centred = [&] {
    const Area frame = FrameOf(probe_, window_);
    if (frame.Width == 0) return false;
    left = frame.X;
    top = frame.Y;
    right = 1280 - (frame.X + frame.Width);
    bottom = 1024 - (frame.Y + frame.Height);
    return std::abs(left - right) <= 1 && std::abs(top - bottom) <= 1;
  };
  EXPECT_TRUE(WaitUntil(centred)) << "left " << left << ", right " << right << ", above " << top
                                  << ", below " << bottom;
}

// What another client may ask of the window's size: a resize of its own, and through an EWMH
// manager a maximise or full screen, as a pager or a command-line tool asks (the state's
// client message with one or two states to add).
struct SizeRequest {
  const char* Name;
  const char* States[2];  // none: a plain resize
};

constexpr SizeRequest SizeRequests[] = {
    {"a resize", {nullptr, nullptr}},
    {"a maximise", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}},
    {"full screen", {"_NET_WM_STATE_FULLSCREEN", nullptr}},
};

long AtomOrNone(Display* display, const char* name) {
  return name == nullptr ? 0 : static_cast<long>(XInternAtom(display, name, False));
}

// Each request in turn: whatever the manager makes of it, the client area comes back to its own
// size and shows the whole scene at that size. An EWMH manager offers neither a resize nor a
// maximise to begin with.
TEST_P(EachWindowManager, KeepsTheClientAreaItsOwnSize) {
  StartProgram();
  if (GetParam().Ewmh) {
    std::vector<std::string> actions;
    EXPECT_TRUE(WaitUntil([&] {
      actions = ReadAtomNames(probe_, window_, "_NET_WM_ALLOWED_ACTIONS");
      return !actions.empty();
    }));
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                               "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
      EXPECT_FALSE(Contains(actions, action)) << action;
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return WholeFrameShown(TakeScreenshot(probe_, window_)); }));
  CaptionWatch watch;
  StartCaptionWatch(&watch, probe_, window_);
  for (const SizeRequest& request : SizeRequests) {
    SCOPED_TRACE(request.Name);
    if (request.States[0] == nullptr) {
      XResizeWindow(probe_, window_, 1000, 800);
    } else if (GetParam().Ewmh) {
      SendToManager(probe_, window_, "_NET_WM_STATE", 1, AtomOrNone(probe_, request.States[0]),
                    AtomOrNone(probe_, request.States[1]));
    } else {
      continue;
    }
    XSync(probe_, False);
    // Two caption refreshes later the manager has long dealt with the request.
    ASSERT_TRUE(WaitForCaptionUpdates(&watch, 2, PatientMs)) << "no frames after the request";
    int width = 0, height = 0;
    auto ownSize = [&] {
      ReadClientSize(probe_, window_, &width, &height);
      return width == DefaultClientWidth && height == DefaultClientHeight;
    };
    EXPECT_TRUE(WaitUntil(ownSize)) << width << " x " << height;
    EXPECT_TRUE(WholeFrameShown(ShotWhen(WholeFrameShown))) << "the scene is no longer drawn whole";
  }
}

// Window managers with a panel along the screen's bottom: icewm's own taskbar, and openbox with
// a panel of its own beside it.
struct PanelCase {
  const char* Name;
  const char* Manager;
  const char* Panel;  // null: the manager's own
};

constexpr PanelCase PanelCases[] = {
    {"icewm", "icewm", nullptr},
    {"openbox_and_lxpanel", "openbox", "lxpanel"},
};

void PrintTo(const PanelCase& panel, std::ostream* out) { *out << panel.Name; }

class ManagerWithPanel : public ManagedServer, public testing::WithParamInterface<PanelCase> {
 protected:
  void SetUp() override {
    ManagedServer::SetUp();
    XvfbOptions options;
    options.Width = 1920;
    options.Height = 1080;
    StartServer(options);
    StartManager(GetParam().Manager, true);
    if (GetParam().Panel != nullptr) StartPanel(GetParam().Panel);
    ASSERT_TRUE(WaitUntil([&] {
      const Area work = CurrentWorkArea();
      return work.Height > 0 && work.Height < ServerHeight();
    })) << "the manager leaves no room for a panel";
  }
};

INSTANTIATE_TEST_SUITE_P(Panels, ManagerWithPanel, testing::ValuesIn(PanelCases),
                         [](const testing::TestParamInfo<PanelCase>& info) {
                           return std::string(info.param.Name);
                         });

// A phone photo is fitted to the work area, frame included; centred on the whole screen its
// frame would reach under the bottom panel, so it is centred on the work area instead.
TEST_P(ManagerWithPanel, APhonePhotosFrameStaysInTheWorkArea) {
  const std::string photos = VENDRASIL_PHOTOS;
  for (const char* photo : {"phone-4032x3024.jpg", "phone-4032x3024-orientation-6.jpg"}) {
    SCOPED_TRACE(photo);
    StartProgram(nullptr, "C", {photos + "/" + photo});
    // Once frames are drawn the program has long placed its frame.
    ASSERT_TRUE(WaitUntil([&] { return CaptionFrameRate(ReadUtf8Caption(probe_, window_)) > 0; },
                          FrameWaitMs));
    const Area work = CurrentWorkArea();
    Area frame;
    EXPECT_TRUE(WaitUntil([&] {
      frame = FrameOf(probe_, window_);
      return work.Holds(frame);
    })) << "frame "
        << frame.Width << " x " << frame.Height << " at " << frame.X << ", " << frame.Y
        << "; work area " << work.Width << " x " << work.Height << " at " << work.X << ", "
        << work.Y;
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
  }
}

// A window manager that maps windows but never hands out the focus, and answers nothing else:
// the program must not wait for it for ever. Played by the test's own connection.
TEST_F(ProgramOnServer, StartsUnderAManagerThatNeverGivesTheFocus) {
  StartServer();
  Window root = DefaultRootWindow(probe_);
  XSelectInput(probe_, root, SubstructureRedirectMask);
  Window check = XCreateSimpleWindow(probe_, root, 0, 0, 1, 1, 0, 0, 0);
  Atom checkAtom = XInternAtom(probe_, "_NET_SUPPORTING_WM_CHECK", False);
  for (Window on : {root, check}) {
    XChangeProperty(probe_, on, checkAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
  }
  XSync(probe_, False);
  ASSERT_TRUE(Launch(&program_, ProgramPath, server_.Name.c_str(), "C"));
  // Maps what asks to be mapped and lets configure requests through; nothing more.
  auto serve = [&] {
    while (XPending(probe_) > 0) {
      XEvent event;
      XNextEvent(probe_, &event);
      if (event.type == MapRequest) XMapWindow(probe_, event.xmaprequest.window);
      if (event.type == ConfigureRequest) {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        XWindowChanges changes{
            request.x,     request.y,     request.width, request.height, request.border_width,
            request.above, request.detail};
        XConfigureWindow(probe_, request.window, static_cast<unsigned>(request.value_mask),
                         &changes);
      }
    }
    XFlush(probe_);
  };
  ASSERT_TRUE(WaitUntil([&] {
    serve();
    if (window_ == 0) window_ = FindProgramWindow(probe_, program_.Pid, 0);
    return window_ != 0 && CaptionFrameRate(ReadUtf8Caption(probe_, window_)) > 0;
  })) << "no frames without the focus; stderr: "
      << program_.Stderr;
  SendCloseRequest(probe_, window_);
  EXPECT_TRUE(WaitUntil([&] {
    serve();
    return !IsRunning(&program_);
  }));
  EXPECT_EQ(ExitStatusWithin(), 0);
}

}  // namespace

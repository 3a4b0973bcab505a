// The real program under a real window manager (openbox): framed, focused, not resizable or
// maximisable, centred frame included, minimised and restored, and closed through the
// manager's own close action.
#include "tests/e2e/program_fixture.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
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
      count += (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && shot.At(x, y) != kBackground;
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
  EXPECT_EQ(width, kClientWidth);
  EXPECT_EQ(height, kClientHeight);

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

  std::string caption = WaitForLongerCaption(probe_, window_, 41, kFrameWaitMs);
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
    right = 1280 - (x + kClientWidth + static_cast<int>(frame[1]));
    top = y - static_cast<int>(frame[2]);
    bottom = 1024 - (y + kClientHeight + static_cast<int>(frame[3]));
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
  EXPECT_EQ(width, kClientWidth);
  EXPECT_EQ(height, kClientHeight);
  EXPECT_FALSE(HasNetState(probe_, window_, "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_FALSE(HasNetState(probe_, window_, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  EXPECT_TRUE(WholeFrameShown(ShotWhen(WholeFrameShown))) << "the scene is no longer drawn whole";
}

// With the focus on another window the pointer counts as being at (-1, -1), even over the
// picture: the hole it made closes again.
TEST_F(WindowManagerTest, WithTheFocusElsewhereThePointerIsIgnored) {
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return ReadInputFocus(probe_) == window_; }));
  constexpr int kCentreX = 462, kCentreY = 330, kRadius = 40;
  MovePointer(probe_, window_, kCentreX, kCentreY);
  auto hole = [&](const Screenshot& s) {
    return ParticlePixelsInDisk(s, kCentreX, kCentreY, kRadius) <= 4;
  };
  ASSERT_TRUE(hole(ShotWhen(hole))) << "the particles do not flee the pointer to begin with";

  // Another window in the screen's corner, away from the program's, takes the focus.
  XSetWindowAttributes attributes{};
  Window other = XCreateWindow(probe_, DefaultRootWindow(probe_), 0, 0, 120, 90, 0,
                               CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
  XMapWindow(probe_, other);
  SendToManager(probe_, other, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  ASSERT_TRUE(WaitUntil([&] { return ReadInputFocus(probe_) == other; }))
      << "the other window did not get the focus";
  int area = 0;
  for (int y = -kRadius; y <= kRadius; ++y)
    for (int x = -kRadius; x <= kRadius; ++x) area += x * x + y * y <= kRadius * kRadius;
  auto refilled = [&](const Screenshot& s) {
    return ParticlePixelsInDisk(s, kCentreX, kCentreY, kRadius) > area * 9 / 10;
  };
  EXPECT_TRUE(refilled(ShotWhen(refilled)))
      << "the particles still flee a pointer the program should no longer see";
  XDestroyWindow(probe_, other);
  XFlush(probe_);
}

}  // namespace

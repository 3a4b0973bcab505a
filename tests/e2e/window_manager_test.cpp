// The real program under a real window manager (openbox): framed, focused, not resizable or
// maximisable, and closed through the manager's own close action.
// gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/launched_program.h"
#include "tests/e2e/x_probe.h"
#include "tests/support/xvfb_server.h"

namespace {

std::vector<std::string> ReadAtomList(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 256, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const long* atoms = reinterpret_cast<const long*>(data);  // format 32 arrives as longs
    for (unsigned long i = 0; i < count; ++i) {
      char* text = XGetAtomName(display, static_cast<Atom>(atoms[i]));
      if (text != nullptr) {
        names.emplace_back(text);
        XFree(text);
      }
    }
  }
  if (data != nullptr) XFree(data);
  return names;
}

bool HasManager(Display* display) {
  return !ReadAtomList(display, DefaultRootWindow(display), "_NET_SUPPORTED").empty();
}

bool Contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class WindowManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartXvfb(&server_, &error)) << error;
    probe_ = XOpenDisplay(server_.Name.c_str());
    ASSERT_NE(probe_, nullptr);
    MovePointer(probe_, 0, 0, 0);
    ASSERT_TRUE(Launch(&manager_, "openbox", server_.Name.c_str(), "C"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HasManager(probe_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(HasManager(probe_)) << "openbox did not start: " << manager_.Stderr;
  }

  void TearDown() override {
    Kill(&program_);
    Kill(&manager_);
    if (probe_ != nullptr) XCloseDisplay(probe_);
    StopXvfb(&server_);
  }

  XvfbServer server_;
  Display* probe_ = nullptr;
  LaunchedProgram manager_;
  LaunchedProgram program_;
};

TEST_F(WindowManagerTest, FramedFocusedFixedInSizeAndClosedByTheManager) {
  ASSERT_TRUE(Launch(&program_, VENDRASIL_PROGRAM, server_.Name.c_str(), "C"));
  Window window = FindProgramWindow(probe_, program_.Pid, 10000);
  ASSERT_NE(window, 0u) << program_.Stderr;

  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(probe_, window, &root, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  EXPECT_NE(parent, root) << "the manager did not frame the window";

  int width = 0, height = 0;
  ReadClientSize(probe_, window, &width, &height);
  EXPECT_EQ(width, 924);
  EXPECT_EQ(height, 660);

  Window focus = 0;
  int revert = 0;
  XGetInputFocus(probe_, &focus, &revert);
  EXPECT_EQ(focus, window) << "the window did not get the input focus";

  std::vector<std::string> actions = ReadAtomList(probe_, window, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_MINIMIZE"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_RESIZE"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(Contains(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));

  std::string caption = WaitForLongerCaption(probe_, window, 41, 3000);
  EXPECT_GT(caption.size(), 41u) << "no frame rate under the manager: " << caption;

  // The manager's close action: it asks the window to close with WM_DELETE_WINDOW.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(probe_, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // from a pager or taskbar, which the manager always obeys
  XSendEvent(probe_, DefaultRootWindow(probe_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(probe_, False);
  int status = -1;
  ASSERT_TRUE(WaitForExit(&program_, 5000, &status)) << "the close action did not end it";
  EXPECT_EQ(status, 0);
}

}  // namespace

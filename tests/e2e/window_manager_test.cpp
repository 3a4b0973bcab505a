// The real program under a real window manager (openbox): framed, focused, not resizable or
// maximisable, and closed through the manager's own close action.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"

namespace {

bool Contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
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

}  // namespace

// The runtime's window on a private Xvfb, seen from a second connection the way a window manager
// or a user would see it, and from the program's side through the runtime's operations.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rewrite its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/window/window_runtime_control.h"
#include "platform/x11/native_window.h"
#include "tests/support/launched_program.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_input.h"
#include "tests/support/x_properties.h"
#include "tests/support/xvfb_server.h"
#include "window/graphics_window.h"

namespace {

constexpr int32_t ClientWidth = 320;
constexpr int32_t ClientHeight = 200;

// Takes queued events until one of the type arrives; false when none comes in time.
bool TakeEventOfType(int32_t type, WindowEvent* found, int timeoutMs = PatientMs) {
  return WaitUntil(
      [&] {
        WindowEvent event{};
        while (PollWindowEvent(&event) != 0) {
          if (event.Type == type) {
            *found = event;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
}

void DrainRuntime() {
  WindowEvent event{};
  while (PollWindowEvent(&event) != 0) {
  }
  while (!ReadKey().empty()) {
  }
}

struct Reading {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Wheel = 0;
  int32_t Buttons = 0;
  int32_t Clip = 0;
};

Reading Mouse() {
  Reading reading;
  QueryMouse(&reading.X, &reading.Y, &reading.Wheel, &reading.Buttons, &reading.Clip);
  return reading;
}

// One window on one private server for the whole suite, as a program has.
class WindowRuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(StartXvfb(&Server, &error)) << error;
    setenv("DISPLAY", Server.Name.c_str(), 1);
    SelectDriver("GDI");
    OpenGraphicsWindow(ClientWidth, ClientHeight, 24, 1, 0, 0);
    ASSERT_EQ(GraphicsWindowFailure(), "");
    ASSERT_NE(GetNativeWindowHandle(), nullptr);
    Client = GetNativeWindowHandle()->Window;
    Probe = XOpenDisplay(Server.Name.c_str());
    ASSERT_NE(Probe, nullptr);
  }

  static void TearDownTestSuite() {
    CloseGraphicsWindow();
    if (Probe != nullptr) XCloseDisplay(Probe);
    Probe = nullptr;
    StopXvfb(&Server);
  }

  void SetUp() override {
    if (Probe == nullptr || Client == 0) FAIL() << "no window to test: the suite's set-up failed";
  }

  // Moves the pointer to a client position (which may lie outside the client area).
  static void MovePointerTo(int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    XTranslateCoordinates(Probe, Client, DefaultRootWindow(Probe), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(Probe, DefaultScreen(Probe), rootX, rootY, CurrentTime);
    XFlush(Probe);
  }

  static void FakeButton(unsigned int button, bool press) {
    XTestFakeButtonEvent(Probe, button, press ? True : False, CurrentTime);
    XFlush(Probe);
  }

  static void TapKey(KeySym keysym) {
    KeyCode code = XKeysymToKeycode(Probe, keysym);
    ASSERT_NE(code, 0) << "no key for keysym 0x" << std::hex << keysym;
    XTestFakeKeyEvent(Probe, code, True, CurrentTime);
    XTestFakeKeyEvent(Probe, code, False, CurrentTime);
    XFlush(Probe);
  }

  static inline XvfbServer Server;
  static inline Display* Probe = nullptr;
  static inline Window Client = 0;
};

TEST_F(WindowRuntimeTest, OpensFocusedWithBlackContentAndTheProgramsName) {
  EXPECT_EQ(GetNativeWindowHandle()->DisplayName, Server.Name);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(Probe, &focus, &revert);
  EXPECT_EQ(focus, Client) << "without a window manager the runtime takes the focus itself";
  XImage* image = XGetImage(Probe, Client, 0, 0, ClientWidth, ClientHeight, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int notBlack = 0;
  for (int y = 0; y < ClientHeight; ++y) {
    for (int x = 0; x < ClientWidth; ++x) notBlack += XGetPixel(image, x, y) != 0 ? 1 : 0;
  }
  XDestroyImage(image);
  EXPECT_EQ(notBlack, 0);
  EXPECT_EQ(ReadText(Probe, Client, "WM_ICON_NAME"), "platform_x11_tests");
}

TEST_F(WindowRuntimeTest, CarriesTheHintsWindowManagersRead) {
  std::string windowClass = ReadText(Probe, Client, "WM_CLASS");
  EXPECT_EQ(windowClass, std::string("platform_x11_tests\0Platform_x11_tests\0", 38));
  // flags (functions, decorations), move|minimise|close, border|title|menu|minimise.
  EXPECT_EQ(ReadLongs(Probe, Client, "_MOTIF_WM_HINTS"), (std::vector<long>{3, 44, 58, 0, 0}));
  EXPECT_EQ(ReadLongs(Probe, Client, "_NET_WM_PID"), std::vector<long>{getpid()});
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_NE(XGetWMProtocols(Probe, Client, &protocols, &count), 0);
  std::vector<Atom> listed(protocols, protocols + count);
  XFree(protocols);
  EXPECT_EQ(listed, std::vector<Atom>{XInternAtom(Probe, "WM_DELETE_WINDOW", False)});
  XWMHints* hints = XGetWMHints(Probe, Client);
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE((hints->flags & InputHint) != 0 && hints->input == True);
  XFree(hints);
}

TEST_F(WindowRuntimeTest, CaptionIsCutAt127CharactersInBothForms) {
  const std::string a126(126, 'a');
  SetCaption(a126 + "\xE2\x82\xAC\xE2\x82\xAC");  // two euro signs: the 127th and the 128th
  Atom type = None;
  std::string utf8;
  ASSERT_TRUE(WaitUntil([&] {
    utf8 = ReadText(Probe, Client, "_NET_WM_NAME", &type);
    return utf8.rfind(a126, 0) == 0;
  })) << utf8;
  EXPECT_EQ(utf8, a126 + "\xE2\x82\xAC");
  EXPECT_EQ(type, XInternAtom(Probe, "UTF8_STRING", False));
  EXPECT_EQ(ReadText(Probe, Client, "WM_NAME", &type), a126 + "?");
  EXPECT_EQ(type, XA_STRING);
}

TEST_F(WindowRuntimeTest, QueryMouseReadsThePointerOnlyOverTheClientArea) {
  MovePointerTo(10, 20);
  ASSERT_TRUE(WaitUntil([] { return Mouse().X == 10 && Mouse().Y == 20; }));
  EXPECT_EQ(Mouse().Clip, 0);
  struct Outside {
    int X;
    int Y;
  };
  constexpr Outside Places[] = {{-1, 20}, {ClientWidth, 20}, {10, ClientHeight}, {10, -30}};
  for (const Outside& place : Places) {
    MovePointerTo(place.X, place.Y);
    EXPECT_TRUE(WaitUntil([] {
      Reading r = Mouse();
      return r.X == -1 && r.Y == -1 && r.Wheel == -1 && r.Buttons == -1 && r.Clip == -1;
    })) << "pointer at "
        << place.X << ", " << place.Y;
    MovePointerTo(ClientWidth - 1, ClientHeight - 1);
    EXPECT_TRUE(WaitUntil([] { return Mouse().X == ClientWidth - 1; }));
  }
}

TEST_F(WindowRuntimeTest, ButtonsAndWheelReachQueryMouseAndTheQueue) {
  MovePointerTo(40, 50);
  ASSERT_TRUE(WaitUntil([] { return Mouse().X == 40; }));
  DrainRuntime();
  int32_t wheelBefore = Mouse().Wheel;
  FakeButton(1, true);
  FakeButton(3, true);
  EXPECT_TRUE(WaitUntil([] { return Mouse().Buttons == 3; })) << Mouse().Buttons;
  FakeButton(1, false);
  FakeButton(3, false);
  EXPECT_TRUE(WaitUntil([] { return Mouse().Buttons == 0; }));
  FakeButton(2, true);
  EXPECT_TRUE(WaitUntil([] { return Mouse().Buttons == 4; })) << "middle is 4";
  FakeButton(2, false);
  for (unsigned int button : {4u, 4u, 4u, 5u}) {
    FakeButton(button, true);
    FakeButton(button, false);
  }
  EXPECT_TRUE(WaitUntil([&] { return Mouse().Wheel == wheelBefore + 2; })) << Mouse().Wheel;
  WindowEvent down{};
  ASSERT_TRUE(TakeEventOfType(EventMouseDown, &down));
  EXPECT_EQ(down.Value1, 40);
  EXPECT_EQ(down.Value2, 50);
  EXPECT_EQ(down.Value3, 1);
  WindowEvent wheel{};
  ASSERT_TRUE(TakeEventOfType(EventMouseWheel, &wheel));
  EXPECT_EQ(wheel.Value3, 1);
}

TEST_F(WindowRuntimeTest, KeysArriveAsTheirTextsInOrder) {
  DrainRuntime();
  for (KeySym key : {XK_Escape, XK_F1, XK_Left, XK_a, XK_Return}) TapKey(key);
  std::vector<std::string> texts;
  ASSERT_TRUE(WaitUntil([&] {
    for (std::string text = ReadKey(); !text.empty(); text = ReadKey()) texts.push_back(text);
    return texts.size() >= 5;
  }));
  EXPECT_EQ(texts, (std::vector<std::string>{"\x1B", "\xFF\x3B", "\xFF\x4B", "a", "\r"}));
  WindowEvent event{};
  ASSERT_TRUE(TakeEventOfType(EventKeyDown, &event));
  EXPECT_EQ(event.Value1, 27);
  EXPECT_EQ(event.Value2, 1);
  ASSERT_TRUE(TakeEventOfType(EventKeyUp, &event));
  EXPECT_EQ(event.Value1, 27);
  ASSERT_TRUE(TakeEventOfType(EventKeyDown, &event));
  EXPECT_EQ(event.Value1, 59) << "F1";
  EXPECT_EQ(event.Value2, 0);
}

// The server's own auto-repeat of a held key takes no new slot behind the key it repeats, so
// the key buffer does not fill up with it.
TEST_F(WindowRuntimeTest, AutoRepeatsOfAHeldKeyTakeNoSlot) {
  DrainRuntime();
  unsigned delay = 0;
  unsigned interval = 0;
  SetKeyRepeat(Probe, 50, 5, &delay, &interval);
  PressKey(Probe, XK_a, true);
  // Taken as they come, the events show each repeat as a press; the keys are left pending.
  int presses = 0;
  bool repeated = WaitUntil([&] {
    WindowEvent event{};
    while (PollWindowEvent(&event) != 0) presses += event.Type == EventKeyDown ? 1 : 0;
    return presses >= 40;
  });
  // Esc while the key is still held. Its event shows when it is queued; the keys are read only
  // then, since a key taken makes room for the next repeat.
  TapKey(XK_Escape);
  bool escaped = WaitUntil([&] {
    WindowEvent event{};
    bool esc = false;
    while (PollWindowEvent(&event) != 0)
      esc = esc || (event.Type == EventKeyDown && event.Value1 == 27);
    return esc;
  });
  std::vector<std::string> texts;
  for (std::string text = ReadKey(); !text.empty(); text = ReadKey()) texts.push_back(text);
  PressKey(Probe, XK_a, false);
  SetKeyRepeat(Probe, delay, interval);
  ASSERT_TRUE(repeated) << "the server repeated the key " << presses - 1 << " times";
  ASSERT_TRUE(escaped);
  // Esc comes first, ahead of the key pending before it.
  EXPECT_EQ(texts, (std::vector<std::string>{"\x1B", "a"}));
  DrainRuntime();
}

TEST_F(WindowRuntimeTest, ACloseRequestComesFirstAndMotionsCrowdOutNoOtherEvent) {
  DrainRuntime();
  InputStream stream;
  ASSERT_TRUE(StartInputStream(&stream, Server.Name, 1000, [](Display* d, long tick) {
    MovePointer(d, Client, static_cast<int>(tick % ClientWidth),
                static_cast<int>(tick % ClientHeight));
  }));
  auto motionsPass = [&](long count) {
    long until = InputStreamTicks(stream) + count;
    return WaitUntil([&] { return InputStreamTicks(stream) >= until; });
  };
  ASSERT_TRUE(motionsPass(500));
  for (KeySym key : {XK_a, XK_b, XK_c}) TapKey(key);
  ASSERT_TRUE(motionsPass(500));
  SendCloseRequest(Probe, Client);
  ASSERT_TRUE(motionsPass(200));
  StopInputStream(&stream);
  // Once the runtime has the pointer at this last place it has queued everything before it.
  MovePointerTo(ClientWidth - 1, 1);
  ASSERT_TRUE(WaitUntil([] { return Mouse().X == ClientWidth - 1 && Mouse().Y == 1; }));

  std::vector<int32_t> types;
  WindowEvent event{};
  while (PollWindowEvent(&event) != 0) types.push_back(event.Type);
  ASSERT_EQ(std::count(types.begin(), types.end(), EventWindowClose), 1);
  ASSERT_EQ(types.front(), EventWindowClose) << "the close request waits behind other events";
  long others = std::count_if(types.begin() + 1, types.end(),
                              [](int32_t type) { return type != EventMouseMove; });
  EXPECT_GE(others, 6) << "three keys pressed and released, not pushed out by motions";
  // At most one motion before, between and after the others, and one behind the close request.
  EXPECT_LE(types.size() - 1, static_cast<size_t>(2 * others + 2)) << "motions took slots apart";
  EXPECT_EQ(ReadKey(), "a");
  while (!ReadKey().empty()) {
  }
}

TEST_F(WindowRuntimeTest, CloseButtonQueuesTheCloseEventAndKeyTextAndKeepsTheWindow) {
  DrainRuntime();
  // Another WM_PROTOCOLS message is no close request.
  SendProtocolMessage(Probe, Client, "WM_TAKE_FOCUS");
  SendCloseRequest(Probe, Client);
  WindowEvent close{};
  ASSERT_TRUE(TakeEventOfType(EventWindowClose, &close));
  EXPECT_EQ(close.Type, 13);
  EXPECT_EQ(ReadKey(), "\xFF\x6B");
  EXPECT_EQ(ReadKey(), "") << "one close request, one key";
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(Probe, Client, &attributes), 0);
  EXPECT_EQ(attributes.map_state, IsViewable);
}

// With a window manager the runtime asks for the focus instead of taking it, and the manager
// reads the hints as a fixed-size window without maximise.
class UnderAWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartXvfb(&Server, &error)) << error;
    setenv("DISPLAY", Server.Name.c_str(), 1);
    Probe = XOpenDisplay(Server.Name.c_str());
    ASSERT_NE(Probe, nullptr);
    LaunchOptions options;
    options.Display = Server.Name;
    options.Arguments = {"--sm-disable"};
    ASSERT_TRUE(Launch(&Manager, "openbox", options));
    // The manager names itself before it manages windows; its client list, even an empty one,
    // appears once it does.
    bool managing = WaitUntil([&] {
      Atom type = None;
      ReadProperty(Probe, DefaultRootWindow(Probe), "_NET_CLIENT_LIST", &type);
      return type != None;
    });
    ASSERT_TRUE(managing) << "openbox did not start (scripts/setup-debian.sh installs it)";
  }

  void TearDown() override {
    CloseGraphicsWindow();
    Stop(&Manager, PatientMs);
    if (Probe != nullptr) XCloseDisplay(Probe);
    StopXvfb(&Server);
  }

  XvfbServer Server;
  Display* Probe = nullptr;
  LaunchedProgram Manager;
};

TEST_F(UnderAWindowManager, OpensFramedFocusedAndFixedInSize) {
  OpenGraphicsWindow(ClientWidth, ClientHeight, 24, 1, 0, 0);
  ASSERT_EQ(GraphicsWindowFailure(), "");
  Window client = GetNativeWindowHandle()->Window;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(Probe, &focus, &revert);
  EXPECT_EQ(focus, client) << "the manager gave the focus before OpenGraphicsWindow returned";
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(Probe, client, &root, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  EXPECT_NE(parent, root) << "the manager framed the window";
  std::vector<long> allowed;
  ASSERT_TRUE(WaitUntil([&] {
    allowed = ReadLongs(Probe, client, "_NET_WM_ALLOWED_ACTIONS");
    return !allowed.empty();
  }));
  auto allows = [&](const char* action) {
    long atom = static_cast<long>(XInternAtom(Probe, action, False));
    return std::find(allowed.begin(), allowed.end(), atom) != allowed.end();
  };
  EXPECT_TRUE(allows("_NET_WM_ACTION_MOVE"));
  EXPECT_TRUE(allows("_NET_WM_ACTION_MINIMIZE"));
  EXPECT_TRUE(allows("_NET_WM_ACTION_CLOSE"));
  EXPECT_FALSE(allows("_NET_WM_ACTION_RESIZE"));
  EXPECT_FALSE(allows("_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(allows("_NET_WM_ACTION_MAXIMIZE_VERT"));
  XWindowAttributes attributes{};
  XGetWindowAttributes(Probe, client, &attributes);
  EXPECT_EQ(attributes.width, ClientWidth);
  EXPECT_EQ(attributes.height, ClientHeight);
}

// A window manager that died leaves its check window's id on the root; reading the gone window
// fails with BadWindow, which must neither end the process nor count as a manager.
TEST(StaleWindowManager, LeftoverCheckWindowIsIgnored) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(StartXvfb(&server, &error)) << error;
  setenv("DISPLAY", server.Name.c_str(), 1);
  Display* probe = XOpenDisplay(server.Name.c_str());
  ASSERT_NE(probe, nullptr);
  long gone = 0x1FFFFF;  // no window of any client
  XChangeProperty(probe, DefaultRootWindow(probe),
                  XInternAtom(probe, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
  XSync(probe, False);
  OpenGraphicsWindow(ClientWidth, ClientHeight, 24, 1, 0, 0);
  EXPECT_EQ(GraphicsWindowFailure(), "");
  ASSERT_NE(GetNativeWindowHandle(), nullptr);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(probe, &focus, &revert);
  EXPECT_EQ(focus, GetNativeWindowHandle()->Window) << "no manager: the runtime took the focus";
  CloseGraphicsWindow();
  EXPECT_EQ(GetNativeWindowHandle(), nullptr);
  XCloseDisplay(probe);
  StopXvfb(&server);
}

}  // namespace

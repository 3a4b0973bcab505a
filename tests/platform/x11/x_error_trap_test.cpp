// The platform's one X error trap, shared by the window runtime's connection and the GDI
// stand-in's: a trap sees only its own connection's errors, and an error outside any trap is
// the platform's one warning, not a message per request and not the end of the process.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rewrite its names.
#include <X11/Xlib.h>

#include <string>

#include "platform/x11/x11_errors.h"
#include "tests/support/xvfb_server.h"

namespace {

// No server hands out this id to anyone: every request on it fails with BadWindow.
constexpr Window NoWindow = 0x7FFF0001;

class XErrorTrapTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartXvfb(&server_, &error)) << error;
    std::string failure;
    runtime_ = OpenXConnection(server_.Name.c_str(), &failure);
    drawing_ = OpenXConnection(server_.Name.c_str(), &failure);
    ASSERT_NE(runtime_, nullptr);
    ASSERT_NE(drawing_, nullptr);
  }
  void TearDown() override {
    if (runtime_ != nullptr) CloseXConnection(runtime_);
    if (drawing_ != nullptr) CloseXConnection(drawing_);
    StopXvfb(&server_);
  }

  XvfbServer server_;
  Display* runtime_ = nullptr;
  Display* drawing_ = nullptr;
};

TEST_F(XErrorTrapTest, EachTrapSeesItsOwnConnectionOnly) {
  testing::internal::CaptureStderr();
  BeginXErrorTrap(runtime_);
  XMapWindow(runtime_, NoWindow);
  EXPECT_EQ(EndXErrorTrap(runtime_), BadWindow);

  // An error on the other connection, which has no trap open, is not this trap's.
  BeginXErrorTrap(runtime_);
  XMapWindow(drawing_, NoWindow);
  XSync(drawing_, False);
  XMapWindow(runtime_, DefaultRootWindow(runtime_));
  EXPECT_EQ(EndXErrorTrap(runtime_), Success);

  // Nor is an error of a request sent before the trap began.
  XMapWindow(drawing_, NoWindow);
  BeginXErrorTrap(drawing_);
  EXPECT_EQ(EndXErrorTrap(drawing_), Success);
  std::string said = testing::internal::GetCapturedStderr();

  // The untrapped errors (the same failed request twice) make one warning line.
  EXPECT_EQ(said.rfind("vendrasil: warning: an X request failed unexpectedly: BadWindow", 0), 0u)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace

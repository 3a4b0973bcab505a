// Start-up failures of the real program: each one line on stderr, a non-zero status, and no
// window ever made, so nothing flashes on the screen before the refusal.
// The harness first: gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include "tests/e2e/program_fixture.h"

#include <algorithm>
#include <string>

namespace {

struct FailureCase {
  const char* Name;
  const char* Program;
  enum { NoDisplay, NoServer, OwnServer } Display;
  int Depth;            // of the test's own server
  const char* Message;  // somewhere in the line
};

const FailureCase kFailureCases[] = {
    {"no DISPLAY", kProgram, FailureCase::NoDisplay, 24, "cannot open the window: DISPLAY"},
    {"no server on the display", kProgram, FailureCase::NoServer, 24, "\":4093\""},
    // The pixel surface's words are 24-bit TrueColor; other displays are refused, not garbled.
    {"a display of depth 8", kProgram, FailureCase::OwnServer, 8, "PseudoColor depth 8"},
    {"a display of depth 15", kProgram, FailureCase::OwnServer, 15, "TrueColor depth 15"},
    {"a display of depth 16", kProgram, FailureCase::OwnServer, 16, "TrueColor depth 16"},
    {"a display of depth 30", kProgram, FailureCase::OwnServer, 30, "TrueColor depth 30"},
    {"a picture that does not decode", VENDRASIL_BAD_PICTURE_PROGRAM, FailureCase::OwnServer, 24,
     "the embedded picture: it does not decode as a JPEG picture: "},
    {"a picture too small to show", VENDRASIL_TINY_PICTURE_PROGRAM, FailureCase::OwnServer, 24,
     "the embedded picture: it is too small: "},
    {"a picture too large to show", VENDRASIL_HUGE_PICTURE_PROGRAM, FailureCase::OwnServer, 24,
     "the embedded picture: it is too large to hold: "},
};

// Windows the server made for anyone since the root's substructure was first watched.
int WindowsCreated(Display* display) {
  XSync(display, False);
  int created = 0;
  XEvent event;
  while (XCheckTypedEvent(display, CreateNotify, &event)) ++created;
  return created;
}

class StartUpFailureTest : public ProgramOnServer {};

TEST_F(StartUpFailureTest, EachFailureEndsWithOneLineAndNoWindow) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.Name);
    const char* display = c.Display == FailureCase::NoServer ? ":4093" : nullptr;
    if (c.Display == FailureCase::OwnServer) {
      XvfbOptions options;
      options.Depth = c.Depth;
      StartServer(options);
      ASSERT_NE(probe_, nullptr);
      XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureNotifyMask);
      XSync(probe_, False);
      display = server_.Name.c_str();
    }
    ASSERT_TRUE(Launch(&program_, c.Program, display, "C"));
    int status = 0;
    ASSERT_TRUE(WaitForExit(&program_, kPatientMs, &status)) << "it did not end";
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "it crashed";
    const std::string& err = program_.Stderr;
    EXPECT_EQ(err.rfind("vendrasil: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.Message), std::string::npos) << err;
    if (c.Display == FailureCase::OwnServer) {
      EXPECT_EQ(WindowsCreated(probe_), 0) << "a window was made before the refusal";
    }
  }
}

}  // namespace

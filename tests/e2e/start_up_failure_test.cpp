// Start-up failures of the real program: each one line on stderr, a non-zero status, and no
// window ever made, so nothing flashes on the screen before the refusal.
// The harness first: gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include "tests/e2e/program_fixture.h"

#include <algorithm>
#include <string>

#ifdef VENDRASIL_WINE_TESTS
#include "tests/e2e/wine_program.h"
#endif

namespace {

struct FailureCase {
  const char* Name;
  const char* Program;  // null: the kind's own; kBadPicture: its build with a bad picture
  enum { NoDisplay, NoServer, OwnServer } Display;
  int Depth;            // of the test's own server
  const char* Message;  // somewhere in the line
  // The same under Wine, which tells the program only that no window came, and whose GDI draws
  // on any display; null where the case is the Linux build's alone.
  const char* WineMessage;
};

const char kBadPicture[] = "the build with a picture that does not decode";

const FailureCase kFailureCases[] = {
    {"no DISPLAY", nullptr, FailureCase::NoDisplay, 24, "cannot open the window: DISPLAY",
     "cannot open the window: "},
    {"no server on the display", nullptr, FailureCase::NoServer, 24, "\":4093\"",
     "cannot open the window: "},
    // The pixel surface's words are 24-bit TrueColor; other displays are refused, not garbled.
    {"a display of depth 8", nullptr, FailureCase::OwnServer, 8, "PseudoColor depth 8", nullptr},
    {"a display of depth 15", nullptr, FailureCase::OwnServer, 15, "TrueColor depth 15", nullptr},
    {"a display of depth 16", nullptr, FailureCase::OwnServer, 16, "TrueColor depth 16", nullptr},
    {"a display of depth 30", nullptr, FailureCase::OwnServer, 30, "TrueColor depth 30", nullptr},
    {"a picture that does not decode", kBadPicture, FailureCase::OwnServer, 24,
     "the embedded picture: it is not a picture this program reads (JPEG, PNG, GIF, BMP, TIFF, "
     "WebP, HEIC, AVIF)",
     // Wine's imaging library reports a file of no format it reads as a plain failure.
     "the embedded picture: it does not decode as a picture: this program reads JPEG, PNG, GIF, "
     "BMP, TIFF"},
    {"a picture too small to show", VENDRASIL_TINY_PICTURE_PROGRAM, FailureCase::OwnServer, 24,
     "the embedded picture: it is too small: ", nullptr},
};

// Windows the server made for anyone since the root's substructure was first watched.
int WindowsCreated(Display* display) {
  XSync(display, False);
  int created = 0;
  XEvent event;
  while (XCheckTypedEvent(display, CreateNotify, &event)) ++created;
  return created;
}

class StartUpFailureTest : public EachProgram {};

INSTANTIATE_TEST_SUITE_P(Linux, StartUpFailureTest, testing::Values(&kLinuxProgram), KindName);
#ifdef VENDRASIL_WINE_TESTS
INSTANTIATE_TEST_SUITE_P(Wine, StartUpFailureTest, testing::Values(&kWindowsProgramUnderWine),
                         KindName);
#endif

TEST_P(StartUpFailureTest, EachFailureEndsWithOneLineAndNoWindow) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.Name);
    const char* message = kind_->UnderWine ? c.WineMessage : c.Message;
    if (message == nullptr) continue;
    const char* program = c.Program == nullptr    ? kind_->Program
                          : c.Program == kBadPicture ? kind_->BadPictureProgram
                                                     : c.Program;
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
    ASSERT_TRUE(kind_->Start(&program_, program, {}, display, "C"));
    int status = 0;
    ASSERT_TRUE(WaitForExit(&program_, kPatientMs, &status)) << "it did not end";
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "it crashed";
    const std::string& err = program_.Stderr;
    EXPECT_EQ(err.rfind("vendrasil: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(message), std::string::npos) << err;
    // Wine makes windows of its own, its desktop's, whatever the program does.
    if (c.Display == FailureCase::OwnServer && !kind_->UnderWine) {
      EXPECT_EQ(WindowsCreated(probe_), 0) << "a window was made before the refusal";
    }
  }
}

}  // namespace

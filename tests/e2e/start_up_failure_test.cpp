// Start-up failures of the real program: each one line on stderr, a non-zero status, and no
// window ever made, so nothing flashes on the screen before the refusal.
// The harness first: gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include "tests/e2e/program_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_x_server.h"
#include "tests/support/temporary_folder.h"

#ifdef VENDRASIL_WINE_TESTS
#include "tests/e2e/wine_program.h"
#endif

namespace {

struct FailureCase {
  const char* Name;
  const char* Program;  // null: the kind's own; BadPicture: its build with a bad picture
  // OwnServer: a fresh Xvfb; the fake servers: the set-ups a real server cannot be made to give.
  enum { NoDisplay, NoServer, OwnServer, RefusingFake, DroppingFake } Display;
  int Depth;            // of the test's own server
  const char* Message;  // somewhere in the line
  // The same under Wine, which tells the program only that no window came, and whose GDI draws
  // on any display; null where the case is the Linux build's alone.
  const char* WineMessage;
  const char* DisplaySuffix = "";  // after the display's name in DISPLAY
};

// A refusing server's reason that would colour the terminal and ring its bell.
constexpr char RawReason[] = "go away \x1b[31mnow\a";

const char BadPicture[] = "the build with a picture that does not decode";

const FailureCase FailureCases[] = {
    {"no DISPLAY", nullptr, FailureCase::NoDisplay, 24, "cannot open the window: DISPLAY",
     "cannot open the window: "},
    {"no server on the display", nullptr, FailureCase::NoServer, 24, "\":4093\"",
     "cannot open the window: "},
    // The pixel surface's words are 24-bit TrueColor; other displays are refused, not garbled.
    {"a display of depth 8", nullptr, FailureCase::OwnServer, 8, "PseudoColor depth 8", nullptr},
    {"a display of depth 15", nullptr, FailureCase::OwnServer, 15, "TrueColor depth 15", nullptr},
    {"a display of depth 16", nullptr, FailureCase::OwnServer, 16, "TrueColor depth 16", nullptr},
    {"a display of depth 30", nullptr, FailureCase::OwnServer, 30, "TrueColor depth 30", nullptr},
    {"a picture that does not decode", BadPicture, FailureCase::OwnServer, 24,
     "the embedded picture: it is not a picture this program reads (JPEG, PNG, GIF, BMP, TIFF, "
     "WebP, HEIC, AVIF)",
     // Wine's imaging library reports a file of no format it reads as a plain failure.
     "the embedded picture: it does not decode as a picture: this program reads JPEG, PNG, GIF, "
     "BMP, TIFF"},
    {"a picture too small to show", VENDRASIL_TINY_PICTURE_PROGRAM, FailureCase::OwnServer, 24,
     "the embedded picture: it is too small: ", nullptr},
    // Xlib takes a negative screen number as it is.
    {"a negative screen", nullptr, FailureCase::OwnServer, 24, "\": it has no screen -1", nullptr,
     ".-1"},
    // The server's answer after its set-up never comes: Xlib's own wait for it finds the
    // connection gone, while the refusal's text is still being caught.
    {"a server that drops the connection after its set-up", nullptr, FailureCase::DroppingFake, 24,
     "\": the X server closed the connection during its set-up", nullptr},
    // Outside text is shown with its control characters escaped, on one line.
    {"a newline in DISPLAY", nullptr, FailureCase::NoServer, 24,
     "cannot open the X display \":4093\\x0Aelsewhere:0\"", nullptr, "\nelsewhere:0"},
    {"a terminal's title sequence in DISPLAY", nullptr, FailureCase::NoServer, 24,
     "cannot open the X display \":4093\\x1B]0;owned\\x07\"", nullptr, "\x1b]0;owned\a"},
    {"escape and bell bytes in the server's reason", nullptr, FailureCase::RefusingFake, 24,
     "the X server refused the connection: go away \\x1B[31mnow\\x07", nullptr},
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

INSTANTIATE_TEST_SUITE_P(Linux, StartUpFailureTest, testing::Values(&LinuxProgram), KindName);
#ifdef VENDRASIL_WINE_TESTS
INSTANTIATE_TEST_SUITE_P(Wine, StartUpFailureTest, testing::Values(&WindowsProgramUnderWine),
                         KindName);
#endif

TEST_P(StartUpFailureTest, EachFailureEndsWithOneLineAndNoWindow) {
  for (const FailureCase& c : FailureCases) {
    SCOPED_TRACE(c.Name);
    const char* message = kind_->UnderWine ? c.WineMessage : c.Message;
    if (message == nullptr) continue;
    const char* program = c.Program == nullptr      ? kind_->Program
                          : c.Program == BadPicture ? kind_->BadPictureProgram
                                                    : c.Program;
    std::string display = c.Display == FailureCase::NoServer ? ":4093" : "";
    std::unique_ptr<FakeXServer> fake;
    if (c.Display == FailureCase::RefusingFake || c.Display == FailureCase::DroppingFake) {
      fake = std::make_unique<FakeXServer>(
          c.Display == FailureCase::RefusingFake ? FakeSetUp::Refuse : FakeSetUp::AcceptThenClose,
          RawReason);
      ASSERT_NE(fake->Name(), "") << "no display number for the fake server";
      display = fake->Name();
    }
    if (c.Display == FailureCase::OwnServer) {
      XvfbOptions options;
      options.Depth = c.Depth;
      StartServer(options);
      ASSERT_NE(probe_, nullptr);
      XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureNotifyMask);
      XSync(probe_, False);
      display = server_.Name;
    }
    if (!display.empty()) display += c.DisplaySuffix;
    ASSERT_TRUE(kind_->Start(&program_, program, {},
                             c.Display == FailureCase::NoDisplay ? nullptr : display.c_str(), "C"));
    int status = 0;
    ASSERT_TRUE(WaitForExit(&program_, PatientMs, &status)) << "it did not end";
    EXPECT_NE(status, 0);
    EXPECT_LT(status, 128) << "it crashed";
    const std::string& err = program_.Stderr;
    EXPECT_EQ(err.rfind("vendrasil: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(std::count_if(err.begin(), err.end(),
                            [](char b) { return static_cast<unsigned char>(b) < 0x20; }),
              1)
        << "a control character besides the line's end: " << err;
    EXPECT_NE(err.find(message), std::string::npos) << err;
    // Wine makes windows of its own, its desktop's, whatever the program does.
    if (c.Display == FailureCase::OwnServer && !kind_->UnderWine) {
      EXPECT_EQ(WindowsCreated(probe_), 0) << "a window was made before the refusal";
    }
  }
}

// An authority file of one cookie that holds for every display (family and number left open).
void WriteCookieFile(const std::string& path, uint8_t fill) {
  const std::string name = "MIT-MAGIC-COOKIE-1";
  std::string bytes = {'\xFF', '\xFF', 0, 0, 0, 0, 0, static_cast<char>(name.size())};
  bytes += name;
  bytes += {0, 16};
  bytes += std::string(16, static_cast<char>(fill));
  std::ofstream(path, std::ios::binary) << bytes;
}

struct RefusalCase {
  const char* Name;
  enum { NoCookie, WrongCookie, FullServer, RoomForOne } Kind;
  const char* Message;  // somewhere in the line
};

constexpr RefusalCase RefusalCases[] = {
    {"no cookie for a server that wants one", RefusalCase::NoCookie,
     "cannot open the window: cannot open the X display \":"},
    {"no cookie, the server's reason", RefusalCase::NoCookie,
     "\": the X server refused the connection: Authorization required"},
    {"a wrong cookie", RefusalCase::WrongCookie,
     "the X server refused the connection: Invalid MIT-MAGIC-COOKIE-1 key"},
    {"a full server", RefusalCase::FullServer,
     "the X server refused the connection: Maximum number of clients reached"},
    // Room for the window's connection but not for the drawing's: refused before any window.
    {"a server with room for one client", RefusalCase::RoomForOne,
     "cannot open the window: a second connection for drawing: cannot open the X display \":"},
};

// A server that refuses the program's connections: the program says why in its one line, with
// the server's own words, and Xlib's text for it never reaches stderr.
class RefusedConnectionTest : public ProgramOnServer {
 protected:
  void SetUp() override {
    ProgramOnServer::SetUp();
    ASSERT_FALSE(folder_.Path().empty());
    WriteCookieFile(folder_.Path() + "/good", 0x5A);
    WriteCookieFile(folder_.Path() + "/wrong", 0xA5);
    // The test's own connections carry the good cookie.
    setenv("XAUTHORITY", (folder_.Path() + "/good").c_str(), 1);
  }
  // Also called by StartServer: the fillers go before their server does.
  void TearDown() override {
    for (Display* filler : fillers_) XCloseDisplay(filler);
    fillers_.clear();
    ProgramOnServer::TearDown();
  }
  ~RefusedConnectionTest() override { unsetenv("XAUTHORITY"); }
  // Connects until the server takes no more, then lets `room` of them go again.
  void FillServer(size_t room) {
    while (Display* filler = XOpenDisplay(server_.Name.c_str())) fillers_.push_back(filler);
    for (size_t i = 0; i < room && !fillers_.empty(); ++i) {
      XCloseDisplay(fillers_.back());
      fillers_.pop_back();
    }
    XSync(probe_, False);
  }

  TemporaryFolder folder_{"vendrasil-auth"};
  std::vector<Display*> fillers_;
};

TEST_F(RefusedConnectionTest, EndsWithTheServersReasonInOneLineAndNoWindow) {
  for (const RefusalCase& c : RefusalCases) {
    SCOPED_TRACE(c.Name);
    XvfbOptions options;
    options.Authority = folder_.Path() + "/good";
    if (c.Kind == RefusalCase::FullServer || c.Kind == RefusalCase::RoomForOne) {
      options.MostClients = 64;
    }
    StartServer(options);
    ASSERT_NE(probe_, nullptr);
    XSelectInput(probe_, DefaultRootWindow(probe_), SubstructureNotifyMask);
    XSync(probe_, False);
    std::string authority = folder_.Path() + "/good";
    if (c.Kind == RefusalCase::NoCookie) authority = "/dev/null";
    if (c.Kind == RefusalCase::WrongCookie) authority = folder_.Path() + "/wrong";
    if (c.Kind == RefusalCase::FullServer) FillServer(0);
    if (c.Kind == RefusalCase::RoomForOne) FillServer(1);
    LaunchOptions launch;
    launch.Display = server_.Name;
    launch.Locale = "C";
    launch.Environment = {{"XAUTHORITY", authority}};
    ASSERT_TRUE(Launch(&program_, ProgramPath, launch));
    int status = 0;
    ASSERT_TRUE(WaitForExit(&program_, PatientMs, &status)) << "it did not end";
    EXPECT_EQ(status, 1);
    const std::string& err = program_.Stderr;
    EXPECT_EQ(err.rfind("vendrasil: cannot open the window: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.Message), std::string::npos) << err;
    EXPECT_EQ(WindowsCreated(probe_), 0) << "a window was made before the refusal";
  }
}

}  // namespace

// The Windows program under Wine as a Windows user meets it: a picture whose name the ANSI
// code page cannot write opens and shows right in failure text, and --help started without a
// console (as a shortcut starts it) shows a message box.
// The fixture first: gtest before Xlib, whose None and Bool macros break gtest's own headers.
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/wine_program.h"
#include "tests/support/temporary_folder.h"

#include <X11/keysym.h>

#include <filesystem>

namespace {

const std::string Pictures = VENDRASIL_E2E_PICTURES;
// Cyrillic and CJK: no ANSI code page holds both, the western one neither.
const std::string ForeignPictureName = "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE \xE5\x86\x99\xE7\x9C\x9F";
// Wine reads the command line's bytes in the locale's encoding.
constexpr const char* Utf8Locale = "C.UTF-8";

// Run for the Windows program alone: the Linux program has no code page to escape.
class WineDesktopTest : public EachProgram {
 protected:
  void SetUp() override {
    EachProgram::SetUp();
    StartServer();
    ASSERT_FALSE(files_.Path().empty());
  }

  // A top-level window captioned `name`, once it is shown; 0 when none is in time.
  Window WaitForWindowNamed(const std::string& name) {
    Window found = 0;
    WaitUntil([&] {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (XQueryTree(probe_, DefaultRootWindow(probe_), &root, &parent, &children, &count) == 0) {
        return false;
      }
      for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(probe_, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && ReadUtf8Caption(probe_, children[i]) == name) {
          found = children[i];
        }
      }
      if (children != nullptr) XFree(children);
      return found != 0;
    });
    return found;
  }

  TemporaryFolder files_{"vendrasil-wine"};
};

TEST_P(WineDesktopTest, APictureNamedOutsideTheAnsiCodePageOpens) {
  const std::string picture = files_.Path() + "/" + ForeignPictureName + ".jpg";
  std::filesystem::copy_file(Pictures + "/colour-265x199.jpg", picture);
  ASSERT_TRUE(LaunchWine(&program_, {kind_->Program, picture}, server_.Name.c_str(), Utf8Locale));
  window_ = FindProgramWindow(probe_, kind_->WindowPid(program_), PatientMs);
  ASSERT_NE(window_, 0u) << "no window appeared; stderr: " << program_.Stderr;
  // The colour picture's window and particle count, not the embedded picture's.
  const std::string caption = WaitForCaption(probe_, window_, CaptionPrefix, PatientMs);
  EXPECT_EQ(caption.rfind("Vendrasil v1 / #Particles: 13", 0), 0u) << caption;
  int width = 0, height = 0;
  ReadClientSize(probe_, window_, &width, &height);
  EXPECT_EQ(width, 462);
  EXPECT_EQ(height, 248);
  SendCloseRequest(probe_, window_);
  EXPECT_EQ(ExitStatusWithin(), 0);
}

TEST_P(WineDesktopTest, FailureTextShowsTheNameAsItIs) {
  const std::string missing = files_.Path() + "/" + ForeignPictureName + "-missing.jpg";
  ASSERT_TRUE(LaunchWine(&program_, {kind_->Program, missing}, server_.Name.c_str(), Utf8Locale));
  EXPECT_EQ(ExitStatusWithin(), 1);
  ReadStderr(&program_);
  EXPECT_NE(program_.Stderr.find(ForeignPictureName + "-missing.jpg: cannot open it"),
            std::string::npos)
      << program_.Stderr;
}

// `start` runs the program as a shortcut does: with no standard handles and no console. The
// text then shows in a message box, and the status is the one a console would have seen.
TEST_P(WineDesktopTest, HelpAndUsageWithoutAConsoleShowAMessageBox) {
  struct Case {
    const char* Argument;
    int ExitStatus;
  };
  constexpr Case Cases[] = {{"--help", 0}, {"--bogus", 2}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Argument);
    StartServer();
    ASSERT_TRUE(LaunchWine(&program_, {"start", "/wait", "/unix", kind_->Program, c.Argument},
                           server_.Name.c_str(), "C"));
    const Window box = WaitForWindowNamed("vendrasil");
    ASSERT_NE(box, 0u) << "no message box appeared; stderr: " << program_.Stderr;
    EXPECT_TRUE(IsRunning(&program_)) << "the box waits for its OK";
    // Without a window manager the test gives the box the focus, as one would.
    XSetInputFocus(probe_, box, RevertToPointerRoot, CurrentTime);
    XSync(probe_, False);
    TapKey(probe_, XK_Return);
    EXPECT_EQ(ExitStatusWithin(), c.ExitStatus);
  }
}

INSTANTIATE_TEST_SUITE_P(Wine, WineDesktopTest, testing::Values(&WindowsProgramUnderWine),
                         KindName);

}  // namespace

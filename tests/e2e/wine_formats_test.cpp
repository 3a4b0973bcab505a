// The picture formats Windows' own imaging library decodes, each given to the Windows program
// under Wine: every one opens the window and the particles of the same picture as a JPEG.
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/wine_program.h"

#include <string>
#include <vector>

namespace {

const std::string Pictures = VENDRASIL_E2E_PICTURES;

struct Shown {
  int Width = 0;
  int Height = 0;
  std::string Caption;
};

class WineFormatTest : public EachProgram {
 protected:
  // Runs the Windows program on `file` (Wine's drive Z: is the root), waits for its window and
  // caption, then closes it.
  Shown ShowUnderWine(const std::string& file) {
    Shown shown;
    StartServer();
    const std::string picture = "Z:" + Pictures + "/" + file;
    EXPECT_TRUE(
        LaunchUnderWineWith(&program_, kind_->Program, {picture}, server_.Name.c_str(), "C"));
    window_ = FindProgramWindow(probe_, kind_->WindowPid(program_), PatientMs);
    EXPECT_NE(window_, 0u) << "no window appeared; stderr: " << program_.Stderr;
    if (window_ == 0) return shown;
    shown.Caption = WaitForCaption(probe_, window_, CaptionPrefix, PatientMs);
    ReadClientSize(probe_, window_, &shown.Width, &shown.Height);
    SendCloseRequest(probe_, window_);
    EXPECT_EQ(ExitStatusWithin(), 0);
    return shown;
  }
};

INSTANTIATE_TEST_SUITE_P(Wine, WineFormatTest, testing::Values(&WindowsProgramUnderWine), KindName);

TEST_P(WineFormatTest, PngGifBmpAndTiffOpenAsTheSameJpegDoes) {
  const Shown jpeg = ShowUnderWine("colour-40x30.jpg");
  // 20 x 15 particles.
  ASSERT_EQ(jpeg.Caption.rfind("Vendrasil v1 / #Particles: 300", 0), 0u) << jpeg.Caption;
  for (const char* file :
       {"colour-40x30.png", "colour-40x30.gif", "colour-40x30.bmp", "colour-40x30.tif"}) {
    SCOPED_TRACE(file);
    const Shown shown = ShowUnderWine(file);
    EXPECT_EQ(shown.Width, jpeg.Width);
    EXPECT_EQ(shown.Height, jpeg.Height);
    EXPECT_EQ(shown.Caption.substr(0, 30), jpeg.Caption.substr(0, 30));
  }
}

}  // namespace

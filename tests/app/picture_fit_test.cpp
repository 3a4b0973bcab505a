// Fitting a picture to the screen's work area before it is halved, and the least window.
#include "app/picture_fit.h"

#include <gtest/gtest.h>

#include "app/screen_size.h"

namespace {

struct FitCase {
  const char* Name;
  PictureSides Picture;
  PictureSides Room;
  bool ActualSize;
  PictureSides Fitted;
};

constexpr PictureSides FullHd{1920, 1080};

const FitCase FitCases[] = {
    // Untouched: the window fits, or fitting is off.
    {"the default picture: 924 x 660 fits", {528, 528}, FullHd, false, {528, 528}},
    {"a window exactly the room's size", {1096, 864}, {1918, 1080}, false, {1096, 864}},
    {"a tiny picture", {2, 2}, FullHd, false, {2, 2}},
    {"--actual-size", {4032, 3024}, FullHd, true, {4032, 3024}},
    {"no room known", {4032, 3024}, {0, 0}, false, {4032, 3024}},
    // Scaled down, aspect kept, to even sides: the half-size copy is at most 548 wide (3.5 x
    // 548 = 1918) and 432 high (2.5 x 432 = 1080).
    {"both too large, the width limits", {4032, 3024}, FullHd, false, {1096, 822}},
    {"both too large, turned: the height limits", {3024, 4032}, FullHd, false, {648, 864}},
    {"too wide only", {20000, 200}, FullHd, false, {1096, 10}},
    {"too tall only", {200, 20000}, FullHd, false, {8, 864}},
    {"one pixel too wide", {1098, 600}, FullHd, false, {1096, 598}},
    // The room is the client area: a side of it one short of a window side loses a step.
    {"a room one pixel short", {1096, 864}, {1917, 1079}, false, {1094, 862}},
    // The width sets the scale, 548 / 2000: the other half side 1500.5 x 0.274 = 411.1 rounds
    // down, 1503 x 0.274 = 411.8 up.
    {"a half side rounds down to the nearest", {4000, 3001}, FullHd, false, {1096, 822}},
    {"a half side rounds up to the nearest", {4000, 3006}, FullHd, false, {1096, 824}},
    {"a side never goes below 2", {30000, 2}, FullHd, false, {1096, 2}},
};

TEST(PictureFit, ScalesDownOnlyWhatWouldNotFitAndKeepsTheAspect) {
  for (const FitCase& c : FitCases) {
    SCOPED_TRACE(c.Name);
    const PictureSides fitted = FitPicture(c.Picture, c.Room, c.ActualSize);
    EXPECT_EQ(fitted.Width, c.Fitted.Width);
    EXPECT_EQ(fitted.Height, c.Fitted.Height);
    if (c.ActualSize || c.Room.Width == 0) continue;
    // Whatever the picture, its window fits the room.
    EXPECT_LE(ComputeScreenWidth(static_cast<float>(fitted.Width / 2)), c.Room.Width);
    EXPECT_LE(ComputeScreenHeight(static_cast<float>(fitted.Height / 2)), c.Room.Height);
  }
}

TEST(PictureFit, ATinyPictureGetsTheLeastClientArea) {
  const struct {
    const char* Name;
    float Width, Height;
    uint32_t ScreenWidth, ScreenHeight;
  } cases[] = {
      {"the reference picture", 264.0f, 264.0f, 924, 660},
      {"one pixel", 1.0f, 1.0f, 320, 240},
      {"narrow and tall", 8.0f, 400.0f, 320, 1000},
      {"wide and flat", 400.0f, 8.0f, 1400, 240},
      {"just at the least", 92.0f, 96.0f, 322, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const PictureSides client = ClientAreaFor(c.Width, c.Height);
    EXPECT_EQ(client.Width, c.ScreenWidth);
    EXPECT_EQ(client.Height, c.ScreenHeight);
  }
}

}  // namespace

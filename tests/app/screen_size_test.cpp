#include "app/screen_size.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
  float PictureSide;
  uint32_t ScreenWidth;
  uint32_t ScreenHeight;
};

constexpr SizeCase SizeCases[] = {
    {264.0f, 924, 660},  // the default picture
    {265.0f, 928, 662},  // 927.5 and 662.5 both round to even
    {1.0f, 4, 2},        // 3.5 rounds up to even, 2.5 down
    {3.0f, 10, 8},       // 10.5 rounds down to even, 7.5 up
    {263.0f, 920, 658},  // 920.5 and 657.5
};

TEST(ScreenSize, FollowsThePictureRoundingHalfToEven) {
  for (const SizeCase& c : SizeCases) {
    SCOPED_TRACE(testing::Message() << "picture side " << c.PictureSide);
    EXPECT_EQ(ComputeScreenWidth(c.PictureSide), c.ScreenWidth);
    EXPECT_EQ(ComputeScreenHeight(c.PictureSide), c.ScreenHeight);
  }
}

}  // namespace

// The icon that task bars show: _NET_WM_ICON on the program's window.
#include "tests/e2e/program_fixture.h"

namespace {

TEST_F(ProgramOnServer, WindowCarriesTheIconInSeveralSizes) {
  StartServer();
  StartProgram();
  const std::vector<long> icon = ReadLongs(probe_, window_, "_NET_WM_ICON");
  // Width, height, then width x height opaque pixels 0xAARRGGBB, for each size in turn.
  std::vector<long> sizes;
  size_t at = 0;
  while (at + 2 <= icon.size()) {
    const long width = icon[at];
    const long height = icon[at + 1];
    ASSERT_EQ(width, height) << "the icon is square";
    ASSERT_GE(width, 1);
    ASSERT_LE(at + 2 + static_cast<size_t>(width * height), icon.size()) << "a size is cut short";
    for (long i = 0; i < width * height; ++i) {
      // Xlib hands format-32 items back as sign-extended longs: only the low 32 bits count.
      ASSERT_EQ((static_cast<unsigned long>(icon[at + 2 + i]) & 0xFFFFFFFFu) >> 24, 0xFFu)
          << "pixel " << i;
    }
    sizes.push_back(width);
    at += 2 + static_cast<size_t>(width * height);
  }
  EXPECT_EQ(at, icon.size());
  EXPECT_EQ(sizes, (std::vector<long>{16, 32, 48, 64}));
}

}  // namespace

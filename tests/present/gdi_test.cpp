// The GDI stand-in's own rules, beyond the one path the pixel surface takes: what it refuses,
// bottom-up sections and partial blits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_failure.h"
#include "platform_gdi.h"
#include "tests/support/test_window.h"
#include "tests/support/xvfb_server.h"

namespace {

constexpr int TestWidth = 40;
constexpr int TestHeight = 24;

BITMAPV5HEADER TopDownHeader(int width, int height) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_RGB;
  return header;
}

const BITMAPINFO* AsInfo(const BITMAPV5HEADER& header) {
  return reinterpret_cast<const BITMAPINFO*>(&header);
}

class GdiTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartXvfb(&server_, &error)) << error;
    ASSERT_TRUE(OpenTestWindow(&window_, server_.Name, TestWidth, TestHeight, &error)) << error;
    windowDC_ = GetDC(&window_.Handle);
    ASSERT_NE(windowDC_, nullptr);
  }
  void TearDown() override {
    if (windowDC_ != nullptr) {
      EXPECT_EQ(ReleaseDC(&window_.Handle, windowDC_), 1);
    }
    CloseTestWindow(&window_);
    StopXvfb(&server_);
  }

  XvfbServer server_;
  TestWindow window_;
  HDC windowDC_ = nullptr;
};

// Each refusal is a null result and a recorded reason; nothing is printed, and the process
// carries on.
TEST_F(GdiTest, GetDCRefusesWhatItCannotDrawInto) {
  HWND__ noServer{":65001", window_.Id};
  HWND__ noWindow{window_.Handle.DisplayName, 0x7FFF0001};
  struct Case {
    const char* Name;
    HWND Window;
  };
  const Case cases[] = {
      {"no window handle", nullptr},
      {"a display with no server", &noServer},
      {"a window id the server does not know", &noWindow},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    testing::internal::CaptureStderr();
    HDC context = GetDC(row.Window);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(LastPlatformFailure().rfind("GetDC: ", 0), 0u) << LastPlatformFailure();
  }
}

// An ARGB window would treat the top byte as alpha, which must have no effect.
TEST_F(GdiTest, GetDCRefusesADepth32Window) {
  XVisualInfo visual;
  // Xvfb offers one with its default extensions.
  ASSERT_TRUE(
      XMatchVisualInfo(window_.XDisplay, DefaultScreen(window_.XDisplay), 32, TrueColor, &visual))
      << "the server has no 32-bit visual";
  TestWindow argb;
  std::string error;
  ASSERT_TRUE(OpenTestWindow(&argb, server_.Name, 8, 8, &error, &visual)) << error;
  HDC context = GetDC(&argb.Handle);
  EXPECT_EQ(context, nullptr);
  EXPECT_NE(LastPlatformFailure().find("depth 32"), std::string::npos) << LastPlatformFailure();
  CloseTestWindow(&argb);
}

TEST_F(GdiTest, CreateDIBSectionRefusesWhatItDoesNotSupport) {
  struct Case {
    const char* Name;
    void (*Change)(BITMAPV5HEADER*, UINT* usage);
  };
  const Case cases[] = {
      {"24 bits per pixel", [](BITMAPV5HEADER* h, UINT*) { h->bV5BitCount = 24; }},
      {"16 bits per pixel", [](BITMAPV5HEADER* h, UINT*) { h->bV5BitCount = 16; }},
      {"BI_BITFIELDS", [](BITMAPV5HEADER* h, UINT*) { h->bV5Compression = 3; }},
      {"two planes", [](BITMAPV5HEADER* h, UINT*) { h->bV5Planes = 2; }},
      {"zero width", [](BITMAPV5HEADER* h, UINT*) { h->bV5Width = 0; }},
      {"negative width", [](BITMAPV5HEADER* h, UINT*) { h->bV5Width = -5; }},
      {"zero height", [](BITMAPV5HEADER* h, UINT*) { h->bV5Height = 0; }},
      {"too wide for X", [](BITMAPV5HEADER* h, UINT*) { h->bV5Width = 40000; }},
      {"too tall for X", [](BITMAPV5HEADER* h, UINT*) { h->bV5Height = -40000; }},
      {"header too short", [](BITMAPV5HEADER* h, UINT*) { h->bV5Size = 12; }},
      {"palette colours", [](BITMAPV5HEADER*, UINT* usage) { *usage = 1; }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    BITMAPV5HEADER header = TopDownHeader(TestWidth, TestHeight);
    UINT usage = DIB_RGB_COLORS;
    row.Change(&header, &usage);
    void* bits = &header;  // must come back null
    testing::internal::CaptureStderr();
    HBITMAP section = CreateDIBSection(windowDC_, AsInfo(header), usage, &bits, nullptr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(section, nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(LastPlatformFailure().rfind("CreateDIBSection: ", 0), 0u) << LastPlatformFailure();
  }
}

// A positive height is bottom-up: the first row in memory is the window's bottom row.
TEST_F(GdiTest, BottomUpSectionShowsItsFirstRowAtTheBottom) {
  BITMAPV5HEADER header = TopDownHeader(TestWidth, TestHeight);
  header.bV5Height = TestHeight;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(windowDC_, AsInfo(header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int i = 0; i < TestWidth * TestHeight; ++i) pixels[i] = static_cast<uint32_t>(i * 977 + 1);
  HDC memory = CreateCompatibleDC(windowDC_);
  HGDIOBJ previous = SelectObject(memory, section);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(BitBlt(windowDC_, 0, 0, TestWidth, TestHeight, memory, 0, 0, SRCCOPY), TRUE);
  GdiFlush();  // a shared-memory copy may still be running
  std::vector<uint32_t> shown = ReadWindowPixels(window_);
  ASSERT_EQ(shown.size(), static_cast<size_t>(TestWidth * TestHeight));
  size_t wrong = 0;
  for (int y = 0; y < TestHeight; ++y) {
    for (int x = 0; x < TestWidth; ++x) {
      uint32_t written = pixels[x + (TestHeight - 1 - y) * TestWidth] & 0xFFFFFF;
      wrong += shown[x + y * TestWidth] != written;
    }
  }
  EXPECT_EQ(wrong, 0u);
  SelectObject(memory, previous);
  EXPECT_EQ(DeleteDC(memory), TRUE);
  EXPECT_EQ(DeleteObject(section), TRUE);
}

class GdiBlitTest : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    if (HasFatalFailure()) return;
    BITMAPV5HEADER header = TopDownHeader(TestWidth, TestHeight);
    void* bits = nullptr;
    section_ = CreateDIBSection(windowDC_, AsInfo(header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section_, nullptr);
    pixels_ = static_cast<uint32_t*>(bits);
    for (int i = 0; i < TestWidth * TestHeight; ++i) pixels_[i] = 0xFF000000u | (i * 4099 + 7);
    memory_ = CreateCompatibleDC(windowDC_);
    previous_ = SelectObject(memory_, section_);
    ASSERT_NE(previous_, nullptr);
  }
  void TearDown() override {
    if (memory_ != nullptr) {
      SelectObject(memory_, previous_);
      EXPECT_EQ(DeleteDC(memory_), TRUE);
    }
    if (section_ != nullptr) {
      EXPECT_EQ(DeleteObject(section_), TRUE);
    }
    GdiTest::TearDown();
  }
  uint32_t Written(int x, int y) const { return pixels_[x + y * TestWidth] & 0xFFFFFF; }

  HBITMAP section_ = nullptr;
  uint32_t* pixels_ = nullptr;
  HDC memory_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// A rectangle from an offset lands at its target position; the rest of the window keeps its
// black background. A rectangle hanging over the section's edge is cut at the edge.
TEST_F(GdiBlitTest, CopiesOnlyTheRectangleAskedFor) {
  struct Case {
    const char* Name;
    int X, Y, Width, Height, SourceX, SourceY;
    int ShownWidth, ShownHeight;  // what is left after the cut at the section's edge
  };
  const Case cases[] = {
      {"inside", 10, 5, 8, 4, 3, 2, 8, 4},
      {"over the right and bottom edges", 2, 1, 30, 30, 30, 20, 10, 4},
      {"from a negative source", 6, 6, 5, 5, -2, -3, 3, 2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    XClearWindow(window_.XDisplay, window_.Id);
    XSync(window_.XDisplay, False);  // cleared before the blit, which comes on another connection
    EXPECT_EQ(BitBlt(windowDC_, row.X, row.Y, row.Width, row.Height, memory_, row.SourceX,
                     row.SourceY, SRCCOPY),
              TRUE);
    GdiFlush();  // a shared-memory copy may still be running
    std::vector<uint32_t> shown = ReadWindowPixels(window_);
    ASSERT_EQ(shown.size(), static_cast<size_t>(TestWidth * TestHeight));
    int left = row.X + (row.SourceX < 0 ? -row.SourceX : 0);
    int top = row.Y + (row.SourceY < 0 ? -row.SourceY : 0);
    int fromX = row.SourceX < 0 ? 0 : row.SourceX;
    int fromY = row.SourceY < 0 ? 0 : row.SourceY;
    size_t wrong = 0;
    for (int y = 0; y < TestHeight; ++y) {
      for (int x = 0; x < TestWidth; ++x) {
        bool inside =
            x >= left && x < left + row.ShownWidth && y >= top && y < top + row.ShownHeight;
        uint32_t expected = inside ? Written(fromX + x - left, fromY + y - top) : 0;
        wrong += shown[x + y * TestWidth] != expected;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(GdiBlitTest, RefusesWhatIsNotACopyFromASection) {
  HDC empty = CreateCompatibleDC(windowDC_);
  struct Case {
    const char* Name;
    HDC Target;
    HDC Source;
    DWORD Operation;
  };
  const Case cases[] = {
      {"an operation other than SRCCOPY", windowDC_, memory_, 0x00EE0086},
      {"a memory DC with no section", windowDC_, empty, SRCCOPY},
      {"a memory DC as the target", memory_, memory_, SRCCOPY},
      {"the window DC as the source", windowDC_, windowDC_, SRCCOPY},
      {"no target", nullptr, memory_, SRCCOPY},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(BitBlt(row.Target, 0, 0, TestWidth, TestHeight, row.Source, 0, 0, row.Operation),
              FALSE);
  }
  EXPECT_EQ(DeleteDC(empty), TRUE);
}

// A section is in one memory DC at a time and cannot be deleted while it is selected; the
// window DC is given back only with its own window.
TEST_F(GdiBlitTest, KeepsTheOwnershipRules) {
  HDC second = CreateCompatibleDC(windowDC_);
  EXPECT_EQ(SelectObject(second, section_), nullptr);
  EXPECT_EQ(DeleteDC(second), TRUE);

  EXPECT_EQ(DeleteObject(section_), FALSE);
  EXPECT_NE(LastPlatformFailure().find("still selected"), std::string::npos);

  HWND__ otherWindow{window_.Handle.DisplayName, window_.Id + 1};
  EXPECT_EQ(ReleaseDC(&otherWindow, windowDC_), 0);
  EXPECT_EQ(DeleteDC(windowDC_), FALSE);
  EXPECT_EQ(SelectObject(windowDC_, section_), nullptr);
  // What a fresh memory DC held before is a stock object: deleting it is harmless.
  EXPECT_EQ(DeleteObject(previous_), TRUE);
}

// A section outlives the DCs it was made with; the last holder closes the connection.
TEST_F(GdiBlitTest, SectionOutlivesItsContexts) {
  SelectObject(memory_, previous_);
  EXPECT_EQ(DeleteDC(memory_), TRUE);
  memory_ = nullptr;
  EXPECT_EQ(ReleaseDC(&window_.Handle, windowDC_), 1);
  windowDC_ = nullptr;
  pixels_[0] = 0x12345678;  // still writable
  EXPECT_EQ(DeleteObject(section_), TRUE);
  section_ = nullptr;
}

}  // namespace

// The pixel surface on a real X server, through the GDI stand-in, once with MIT-SHM and once
// on a server without it (the plain XPutImage path).
#include "present/pixel_surface.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform_failure.h"
#include "window/graphics_window.h"
#include "tests/support/test_window.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb_server.h"

namespace {

struct ServerCase {
  const char* Name;
  bool MitShm;
};
void PrintTo(const ServerCase& server, std::ostream* out) { *out << server.Name; }

constexpr ServerCase ServerCases[] = {
    {"SharedMemory", true},
    {"PlainPutImage", false},
};

struct SurfaceSize {
  int Width;
  int Height;
};
constexpr SurfaceSize SurfaceSizes[] = {
    {924, 660},                   // the reference window
    {1, 1},     {3, 7}, {17, 5},  // odd widths: a row stride that is not a power of two
    {255, 3},
};

std::string SizeText(const SurfaceSize& size) {
  return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

// The sizes of the System V segments this process made that still exist.
std::vector<size_t> OurSharedSegments() {
  std::vector<size_t> sizes;
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long long key, id, perms, creator;
    size_t size;
    if (fields >> key >> id >> perms >> size >> creator && creator == getpid()) {
      sizes.push_back(size);
    }
  }
  return sizes;
}

size_t OpenFileCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

// A distinct colour per index with a top byte that varies too.
uint32_t PatternColor(uint32_t index) { return (index * 2654435761u) ^ (index << 5); }

class PixelSurfaceTest : public testing::TestWithParam<ServerCase> {
 protected:
  void SetUp() override {
    std::string error;
    XvfbOptions options;
    options.MitShm = GetParam().MitShm;
    ASSERT_TRUE(StartXvfb(&server_, &error, options)) << error;
  }
  void TearDown() override {
    CloseTestWindow(&window_);
    StopXvfb(&server_);
  }

  // A fresh window of the size and a surface on it.
  PixelSurface Open(const SurfaceSize& size) {
    CloseTestWindow(&window_);
    std::string error;
    EXPECT_TRUE(OpenTestWindow(&window_, server_.Name, size.Width, size.Height, &error)) << error;
    PixelSurface surface = CreatePixelSurface(&window_.Handle, size.Width, size.Height);
    EXPECT_NE(surface.Bits, nullptr);
    return surface;
  }

  XvfbServer server_;
  TestWindow window_;
};

TEST_P(PixelSurfaceTest, ClearSetsEveryPixelToDarkGrey) {
  for (const SurfaceSize& size : SurfaceSizes) {
    SCOPED_TRACE(SizeText(size));
    PixelSurface surface = Open(size);
    ASSERT_NE(surface.Bits, nullptr);
    uint32_t pixels = static_cast<uint32_t>(size.Width * size.Height);
    EXPECT_EQ(surface.LastIndex, pixels - 1);
    EXPECT_EQ(surface.ClearBytes, pixels * 4);
    for (uint32_t i = 0; i < pixels; ++i) surface.Bits[i] = PatternColor(i);
    ClearPixelSurface(surface);
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < pixels; ++i) wrong += surface.Bits[i] != 0x40404040u;
    EXPECT_EQ(wrong, 0u) << "pixels not 0x40404040 after the clear";
    ReleasePixelSurface(surface, &window_.Handle);
  }
}

TEST_P(PixelSurfaceTest, PresentedClearShowsUniformGrey) {
  for (const SurfaceSize& size : SurfaceSizes) {
    SCOPED_TRACE(SizeText(size));
    PixelSurface surface = Open(size);
    ASSERT_NE(surface.Bits, nullptr);
    ClearPixelSurface(surface);
    PresentPixelSurface(surface);
    GdiFlush();  // the copy may still be running; the next clear waits the same way
    std::vector<uint32_t> shown = ReadWindowPixels(window_);
    ASSERT_EQ(shown.size(), static_cast<size_t>(size.Width * size.Height));
    size_t wrong = 0;
    for (uint32_t pixel : shown) wrong += pixel != 0x404040u;
    EXPECT_EQ(wrong, 0u) << "window pixels not (64, 64, 64)";
    ReleasePixelSurface(surface, &window_.Handle);
  }
}

TEST_P(PixelSurfaceTest, IndexMapsToWindowPositionRowByRowFromTheTop) {
  for (const SurfaceSize& size : SurfaceSizes) {
    SCOPED_TRACE(SizeText(size));
    PixelSurface surface = Open(size);
    ASSERT_NE(surface.Bits, nullptr);
    for (uint32_t i = 0; i <= surface.LastIndex; ++i) surface.Bits[i] = PatternColor(i);
    PresentPixelSurface(surface);
    GdiFlush();  // the copy may still be running; the next clear waits the same way
    std::vector<uint32_t> shown = ReadWindowPixels(window_);
    ASSERT_EQ(shown.size(), surface.LastIndex + size_t{1});
    EXPECT_EQ(shown.front(), PatternColor(0) & 0xFFFFFF) << "index 0 is not the top-left pixel";
    EXPECT_EQ(shown.back(), PatternColor(surface.LastIndex) & 0xFFFFFF)
        << "LastIndex is not the bottom-right pixel";
    uint32_t firstWrong = 0;
    size_t wrong = 0;
    for (uint32_t i = 0; i <= surface.LastIndex; ++i) {
      if (shown[i] == (PatternColor(i) & 0xFFFFFF)) continue;
      if (wrong++ == 0) firstWrong = i;
    }
    EXPECT_EQ(wrong, 0u) << "first wrong pixel at x " << firstWrong % size.Width << ", y "
                         << firstWrong / size.Width;
    ReleasePixelSurface(surface, &window_.Handle);
  }
}

// The next frame's clear writes the buffer right after the present: by then the server must
// have taken the pixels (a shared-memory put is read by the server later, unless waited for).
TEST_P(PixelSurfaceTest, PresentHasTakenThePixelsWhenItReturns) {
  constexpr SurfaceSize DefaultSurfaceSize = {924, 660};
  PixelSurface surface = Open(DefaultSurfaceSize);
  ASSERT_NE(surface.Bits, nullptr);
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (uint32_t i = 0; i <= surface.LastIndex; ++i) surface.Bits[i] = PatternColor(i + frame);
    PresentPixelSurface(surface);
    GdiFlush();  // the copy may still be running; the next clear waits the same way
    ClearPixelSurface(surface);
    std::vector<uint32_t> shown = ReadWindowPixels(window_);
    ASSERT_EQ(shown.size(), surface.LastIndex + size_t{1});
    size_t wrong = 0;
    for (uint32_t i = 0; i <= surface.LastIndex; ++i) {
      wrong += shown[i] != (PatternColor(i + frame) & 0xFFFFFF);
    }
    EXPECT_EQ(wrong, 0u) << "pixels not as presented: the clear after the present reached them";
  }
  ReleasePixelSurface(surface, &window_.Handle);
}

// The put of a shared-memory present is sent when the thread next pauses, not at the present:
// nothing else here sends it, so the window shows the frame only because the pause did. A put
// still queued when its surface is released goes with the connection; the next pause must not
// touch the closed connection.
TEST_P(PixelSurfaceTest, ThePauseSendsThePresentedFrameAndForgetsItOnceReleased) {
  constexpr SurfaceSize Size = {64, 48};
  PixelSurface surface = Open(Size);
  ASSERT_NE(surface.Bits, nullptr);
  for (uint32_t i = 0; i <= surface.LastIndex; ++i) surface.Bits[i] = PatternColor(i);
  PresentPixelSurface(surface);
  PauseMs(0);
  auto showsTheFrame = [&] {
    std::vector<uint32_t> shown = ReadWindowPixels(window_);
    for (uint32_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != (PatternColor(i) & 0xFFFFFF)) return false;
    }
    return shown.size() == surface.LastIndex + size_t{1};
  };
  EXPECT_TRUE(WaitUntil(showsTheFrame)) << "the frame never reached the window";
  PresentPixelSurface(surface);
  ReleasePixelSurface(surface, &window_.Handle);
  PauseMs(0);  // with the sanitizers, a send to the closed connection is reported here
}

TEST_P(PixelSurfaceTest, TopByteHasNoEffectOnWhatIsShown) {
  constexpr uint32_t TopBytes[] = {0x00, 0x01, 0x40, 0x7F, 0x80, 0xFE, 0xFF};
  constexpr uint32_t ParticleColour = 0x3A7FC1;
  constexpr int Columns = sizeof TopBytes / sizeof TopBytes[0];
  PixelSurface surface = Open({Columns, 3});
  ASSERT_NE(surface.Bits, nullptr);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < Columns; ++x)
      surface.Bits[x + y * Columns] = TopBytes[x] << 24 | ParticleColour;
  }
  PresentPixelSurface(surface);
  GdiFlush();  // the copy may still be running; the next clear waits the same way
  std::vector<uint32_t> shown = ReadWindowPixels(window_);
  ASSERT_EQ(shown.size(), static_cast<size_t>(Columns * 3));
  for (int x = 0; x < Columns; ++x) {
    EXPECT_EQ(shown[x + Columns], ParticleColour) << "top byte 0x" << std::hex << TopBytes[x];
  }
  ReleasePixelSurface(surface, &window_.Handle);
}

// While the surface lives it holds one segment (when the server offers MIT-SHM) and one X
// connection; release gives both back, every time.
TEST_P(PixelSurfaceTest, ReleaseLeavesNoSegmentAndNoConnection) {
  constexpr SurfaceSize DefaultSurfaceSize = {924, 660};
  ASSERT_TRUE(OurSharedSegments().empty()) << "a segment of an earlier test is left";
  std::string error;
  ASSERT_TRUE(OpenTestWindow(&window_, server_.Name, DefaultSurfaceSize.Width,
                             DefaultSurfaceSize.Height, &error))
      << error;
  size_t filesBefore = OpenFileCount();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PixelSurface surface =
        CreatePixelSurface(&window_.Handle, DefaultSurfaceSize.Width, DefaultSurfaceSize.Height);
    ASSERT_NE(surface.Bits, nullptr);
    ClearPixelSurface(surface);
    PresentPixelSurface(surface);
    GdiFlush();  // the copy may still be running; the next clear waits the same way
    std::vector<size_t> segments = OurSharedSegments();
    if (GetParam().MitShm) {
      ASSERT_EQ(segments.size(), 1u);
      EXPECT_GE(segments[0], size_t{DefaultSurfaceSize.Width * DefaultSurfaceSize.Height * 4});
    } else {
      EXPECT_TRUE(segments.empty());
    }
    EXPECT_EQ(OpenFileCount(), filesBefore + 1) << "the surface's X connection";
    ReleasePixelSurface(surface, &window_.Handle);
    EXPECT_TRUE(OurSharedSegments().empty());
    EXPECT_EQ(OpenFileCount(), filesBefore);
  }
}

// A surface that cannot be made has no pixels and prints nothing; the failing call records why.
// Releasing it anyway gives back whatever was taken.
TEST_P(PixelSurfaceTest, FailedSurfaceHasNoBitsAndReleasesCleanly) {
  std::string error;
  ASSERT_TRUE(OpenTestWindow(&window_, server_.Name, 16, 16, &error)) << error;
  HWND__ missingWindow{window_.Handle.DisplayName, 0x7FFF0001};
  struct Case {
    const char* Name;
    HWND Window;
    uint32_t Width;
    uint32_t Height;
    const char* FailedCall;
  };
  const Case cases[] = {
      {"a window the server does not know", &missingWindow, 924, 660, "GetDC: "},
      {"zero width", &window_.Handle, 0, 660, "CreateDIBSection: "},
      {"zero height", &window_.Handle, 924, 0, "CreateDIBSection: "},
  };
  size_t filesBefore = OpenFileCount();
  for (const Case& row : cases) {
    SCOPED_TRACE(row.Name);
    testing::internal::CaptureStderr();
    PixelSurface surface = CreatePixelSurface(row.Window, row.Width, row.Height);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(surface.Bits, nullptr);
    EXPECT_EQ(LastPlatformFailure().rfind(row.FailedCall, 0), 0u) << LastPlatformFailure();
    ReleasePixelSurface(surface, row.Window);
    EXPECT_EQ(OpenFileCount(), filesBefore) << "an X connection is left open";
  }
}

// Only the fallback says anything, and then the platform's one warning line: the surface works.
TEST_P(PixelSurfaceTest, FallbackWarnsOnceOnStderr) {
  std::string error;
  ASSERT_TRUE(OpenTestWindow(&window_, server_.Name, 31, 9, &error)) << error;
  testing::internal::CaptureStderr();
  PixelSurface surface = CreatePixelSurface(&window_.Handle, 31, 9);
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(surface.Bits, nullptr);
  if (GetParam().MitShm) {
    EXPECT_EQ(said, "");
  } else {
    EXPECT_EQ(said.rfind("vendrasil: warning: ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  }
  ReleasePixelSurface(surface, &window_.Handle);
}

INSTANTIATE_TEST_SUITE_P(Servers, PixelSurfaceTest, testing::ValuesIn(ServerCases),
                         [](const testing::TestParamInfo<ServerCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace

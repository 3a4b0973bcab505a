// A test that runs with the imaging service started, and the small helpers such tests share.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "picture/imaging.h"

class ImagingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartImaging(&Token)); }
  void TearDown() override { StopImaging(Token); }

  ULONG_PTR Token = 0;
};

// Decodes a whole file through a stream over a fresh block, as the decoder does; the block
// is freed with the stream.
inline GpStatus DecodeBytes(const std::vector<uint8_t>& bytes, GpBitmap** bitmap) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  auto* inside = static_cast<uint8_t*>(GlobalLock(block));
  std::copy(bytes.begin(), bytes.end(), inside);
  GlobalUnlock(block);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(block, TRUE, &stream);
  const GpStatus status = GdipCreateBitmapFromStream(stream, bitmap);
  stream->Release();
  return status;
}

// DecodeBytes, then a pixel read: the service reads only the header at first and decodes the
// pixels when they are first needed, so a damaged file may be refused by either step. A file
// refused leaves no image behind.
inline GpStatus DecodeWhole(const std::vector<uint8_t>& bytes, GpBitmap** bitmap) {
  GpStatus status = DecodeBytes(bytes, bitmap);
  if (status != Ok) return status;
  ARGB color = 0;
  status = GdipBitmapGetPixel(*bitmap, 0, 0, &color);
  if (status != Ok) {
    GdipDisposeImage(*bitmap);
    *bitmap = nullptr;
  }
  return status;
}

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of a colour 0xAARRGGBB.
inline int Channel(uint32_t color, int c) { return static_cast<int>(color >> (8 * c) & 0xFF); }

// The largest difference between two colours over their four channels.
inline int ColorDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(Channel(a, c) - Channel(b, c)));
  return most;
}

// The most memory this process has held at once.
inline rlim_t PeakBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<rlim_t>(usage.ru_maxrss) * 1024;
}

// True when `work` holds in a child process and takes at most `moreBytes` of memory beyond
// what the process held before it: for what must not take a copy of a large picture, nor the
// canvas a file only claims. The child's address space is limited to 1 GiB more than it had,
// so that a work that does take more cannot take the machine's. The address sanitizer's
// shadow memory leaves no room for such a limit: its builds leave these tests out.
inline bool HoldsWithLittleMemory(rlim_t moreBytes, const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlimit limit{pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30),
                       RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    const rlim_t before = PeakBytes();
    const bool held = work();
    _exit(held && PeakBytes() <= before + moreBytes ? 0 : 1);
  }
  int status = -1;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

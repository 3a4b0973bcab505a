// The picture work in a child process: what a work makes comes back whole; what it fails with
// comes back with its reason; a work that crashes, spins, takes too much memory or writes to
// the standard streams is refused in the one line's words, and the test process lives on.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "picture/confined_work.h"
#include "platform_failure.h"
#include "tests/picture/imaging_fixture.h"

namespace {

// A HEIC file's first bytes, enough for the refusals to name the format.
const std::vector<BYTE> HeicStart = {0,   0,   0,   16,  'f', 't', 'y', 'p',
                                     'h', 'e', 'i', 'c', 0,   0,   0,   0};

// A 3 x 2 bitmap whose pixels all differ.
GpBitmap* MakeSmall(const BYTE*, size_t, void*, GpStatus* status) {
  GpBitmap* bitmap = nullptr;
  *status = GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  BitmapData data{};
  GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
  for (UINT i = 0; i < 6; ++i) static_cast<ARGB*>(data.Scan0)[i] = 0x80000000u + i * 0x010203u;
  GdipBitmapUnlockBits(bitmap, &data);
  return bitmap;
}

GpBitmap* MakeNothing(const BYTE*, size_t, void*, GpStatus* status) {
  *status = Ok;
  return nullptr;
}

// Refuses as a decoder does: its status and its recorded reason.
GpBitmap* RefuseTooLarge(const BYTE*, size_t, void*, GpStatus* status) {
  GpBitmap* bitmap = nullptr;
  *status = GdipCreateBitmapFromScan0(30001, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  return bitmap;
}

GpBitmap* Crash(const BYTE*, size_t, void*, GpStatus*) {
  raise(SIGSEGV);
  return nullptr;
}

// A library's own line, and a good bitmap after it.
GpBitmap* Chatter(const BYTE* file, size_t size, void* context, GpStatus* status) {
  std::fputs("SPS error: CB alignment\n", stderr);
  return MakeSmall(file, size, context, status);
}

GpBitmap* Spin(const BYTE*, size_t, void*, GpStatus*) {
  volatile uint64_t turns = 0;
  for (;;) turns = turns + 1;
}

class ConfinedWork : public ImagingTest {
 protected:
  GpBitmap* Run(PictureWork work, GpStatus* status) {
    return RunPictureWorkConfined(HeicStart.data(), HeicStart.size(), work, nullptr, status);
  }
};

TEST_F(ConfinedWork, TheBitmapTheWorkMadeComesBackWithEveryPixel) {
  GpStatus status = GenericError;
  GpBitmap* bitmap = Run(MakeSmall, &status);
  ASSERT_EQ(status, Ok);
  ASSERT_NE(bitmap, nullptr);
  REAL width = 0.0f;
  REAL height = 0.0f;
  GdipGetImageDimension(bitmap, &width, &height);
  EXPECT_EQ(width, 3.0f);
  EXPECT_EQ(height, 2.0f);
  for (INT i = 0; i < 6; ++i) {
    ARGB colour = 0;
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, i % 3, i / 3, &colour), Ok);
    EXPECT_EQ(colour, 0x80000000u + static_cast<ARGB>(i) * 0x010203u) << i;
  }
  GdipDisposeImage(bitmap);
}

TEST_F(ConfinedWork, EachWorkThatMakesNoBitmapGivesItsStatusAndOneReason) {
  struct Case {
    const char* Name;
    PictureWork Work;
    GpStatus Status;
    const char* Reason;
  };
  const Case cases[] = {
      {"nothing to make", MakeNothing, Ok, ""},
      {"the work's own refusal", RefuseTooLarge, ValueOverflow,
       "a side is longer than 30000 pixels"},
      {"a crash", Crash, GenericError, "the HEIC data is damaged"},
      {"a library's own line", Chatter, GenericError, "the HEIC data is damaged"},
      {"past its CPU time", Spin, GenericError, "it takes too long to decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GpStatus status = Aborted;
    EXPECT_EQ(Run(c.Work, &status), nullptr);
    EXPECT_EQ(status, c.Status);
    EXPECT_EQ(LastPlatformFailure().rfind(c.Reason, 0), 0u) << LastPlatformFailure();
  }
}

// The address sanitizer's shadow memory leaves no room for a limit on the address space.
#if !defined(__SANITIZE_ADDRESS__)
// Takes memory page by page until the limit stops it, as a decoder bomb does.
GpBitmap* TakeAllMemory(const BYTE*, size_t, void*, GpStatus*) {
  for (;;) {
    auto* block = static_cast<char*>(std::malloc(size_t{64} << 20));
    if (block == nullptr) abort();
    std::memset(block, 1, size_t{64} << 20);
  }
}

TEST_F(ConfinedWork, AWorkThatTakesMoreMemoryThanAPictureMayIsRefusedAsTooLarge) {
  GpStatus status = Ok;
  EXPECT_EQ(Run(TakeAllMemory, &status), nullptr);
  EXPECT_EQ(status, OutOfMemory);
  EXPECT_EQ(LastPlatformFailure().rfind("it needs more memory than", 0), 0u)
      << LastPlatformFailure();
}
#endif

}  // namespace

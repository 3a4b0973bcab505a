// The kernel's global blocks and the stream over one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/imaging/global_blocks.h"
#include "platform_imaging.h"

namespace {

// Compares handles without locking the block, so it can be asked about a freed one.
bool IsLive(HGLOBAL block) {
  const std::vector<HGLOBAL> live = LiveGlobalBlocks();
  return std::find(live.begin(), live.end(), block) != live.end();
}

// Stores the text without its terminating NUL, so "kept" makes a 4-byte block, and returns it
// unlocked. The caller owns the block.
HGLOBAL BlockHolding(const char* text) {
  const size_t size = std::strlen(text);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), text, size);
  GlobalUnlock(block);
  return block;
}

TEST(GlobalMemory, BlocksAreZeroFilledLockedAndFreed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(std::all_of(bytes, bytes + 16, [](BYTE b) { return b == 0; }));
  EXPECT_EQ(GlobalLock(block), bytes) << "a second lock sees the same bytes";
  // Two locks are held here, so the first unlock leaves one and returns TRUE. The second brings
  // the count to zero and returns FALSE, as does an unlock with nothing left to undo.
  EXPECT_EQ(GlobalUnlock(block), TRUE) << "still locked once";
  EXPECT_EQ(GlobalUnlock(block), FALSE) << "unlocked";
  EXPECT_EQ(GlobalUnlock(block), FALSE) << "was not locked";

  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_FALSE(IsLive(block));
  // A freed handle is refused, not followed.
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  // GlobalFree returns null on success and the handle itself on failure, the opposite of the first
  // call above.
  EXPECT_EQ(GlobalFree(block), block);
}

TEST(GlobalMemory, AnEmptyBlockStillLocks) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);
  // A size of 0 must still give an address, so a null lock can be taken as failure whatever the
  // size.
  EXPECT_NE(GlobalLock(block), nullptr);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(BlockStream, ReadsAndSeeksOverTheBlock) {
  HGLOBAL block = BlockHolding("picture file");
  IStream* stream = nullptr;
  // TRUE hands the block to the stream, so the final Release frees it and the test does not call
  // GlobalFree.
  ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
  uint64_t size = 0;
  EXPECT_EQ(stream->GetSize(&size), S_OK);
  EXPECT_EQ(size, 12u);

  char read[16] = {};
  ULONG done = 0;
  EXPECT_EQ(stream->Read(read, 7, &done), S_OK);
  EXPECT_EQ(done, 7u);
  EXPECT_EQ(std::string(read, done), "picture");
  // Only 5 of the 12 bytes remain. A short read is still S_OK, so the count is what tells the
  // caller where the data ended.
  EXPECT_EQ(stream->Read(read, 16, &done), S_OK);
  EXPECT_EQ(std::string(read, done), " file") << "a read stops at the end";
  EXPECT_EQ(stream->Read(read, 16, &done), S_OK);
  EXPECT_EQ(done, 0u);

  uint64_t position = 0;
  // The seeks go to 12 - 4 = 8 and then 8 - 2 = 6, the last letter of "picture", so three bytes
  // from there read "e f".
  EXPECT_EQ(stream->Seek(-4, STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position, 8u);
  EXPECT_EQ(stream->Seek(-2, STREAM_SEEK_CUR, &position), S_OK);
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(stream->Read(read, 3, &done), S_OK);
  EXPECT_EQ(std::string(read, done), "e f");
  // A failed HRESULT is negative; the test does not fix which error it is.
  EXPECT_LT(stream->Seek(-1, STREAM_SEEK_SET, &position), 0) << "before the start";
  EXPECT_EQ(stream->Seek(100, STREAM_SEEK_SET, &position), S_OK);
  EXPECT_EQ(stream->Read(read, 4, &done), S_OK);
  EXPECT_EQ(done, 0u) << "past the end reads nothing";
  EXPECT_EQ(stream->Release(), 0u);
}

TEST(BlockStream, ReleasingTheLastReferenceFreesTheBlockOnlyWhenAsked) {
  for (const BOOL deleteOnRelease : {FALSE, TRUE}) {
    SCOPED_TRACE(deleteOnRelease ? "deleteOnRelease TRUE" : "deleteOnRelease FALSE");
    HGLOBAL block = BlockHolding("kept");
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, deleteOnRelease, &stream), S_OK);
    // The stream starts with one reference, so the block must outlive the first Release and its
    // fate is decided by the second.
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_TRUE(IsLive(block));
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(IsLive(block), !deleteOnRelease);
    // Without deleteOnRelease the block is still the caller's: its bytes are intact and it has to
    // be freed here.
    if (!deleteOnRelease) {
      EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block)), 4), "kept");
      GlobalUnlock(block);
      GlobalFree(block);
    }
  }
}

TEST(BlockStream, RefusesAFreedBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  GlobalFree(block);
  // Any non-null address will do, as it is never followed: the check for null below then shows
  // that the refusal cleared the pointer.
  IStream* stream = reinterpret_cast<IStream*>(&block);
  EXPECT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), E_INVALIDARG);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(CreateStreamOnHGlobal(block, FALSE, nullptr), E_INVALIDARG);
}

}  // namespace

// A read-and-seek stream over a global memory block, reference-counted like the Windows one.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "global_blocks.h"
#include "platform_imaging.h"

namespace {

// The stream errors a caller can meet here, with their Windows values.
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);

// Keeps the handle and not a pointer: the block is locked only while Read copies. The reference
// count is atomic, but Position is not, so threads that share a stream must take turns.
struct GlobalBlockStream final : IStream {
  GlobalBlockStream(HGLOBAL block, BOOL deleteOnRelease)
      : Block(block), DeleteOnRelease(deleteOnRelease), Size(GlobalSize(block)) {}

  ULONG AddRef() override { return ++References; }

  ULONG Release() override {
    // The count is kept in a local because the object, and its counter with it, may be gone by the
    // return.
    const ULONG left = --References;
    if (left == 0) {
      if (DeleteOnRelease) GlobalFree(Block);
      delete this;
    }
    return left;
  }

  HRESULT Read(void* buffer, ULONG count, ULONG* done) override {
    if (done != nullptr) *done = 0;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    // Seek may leave Position past the end, where the unsigned subtraction would wrap: with Size
    // 10 and Position 12 this gives 0, not a huge number.
    const uint64_t available = Position < Size ? Size - Position : 0;
    const auto taken = static_cast<ULONG>(std::min<uint64_t>(count, available));
    if (taken > 0) {
      auto* bytes = static_cast<const BYTE*>(GlobalLock(Block));
      if (bytes == nullptr) return STG_E_INVALIDFUNCTION;
      std::memcpy(buffer, bytes + Position, taken);
      GlobalUnlock(Block);
      Position += taken;
    }
    // A short read, even of 0 bytes at the end, is still S_OK; only this count tells the caller.
    if (done != nullptr) *done = taken;
    return S_OK;
  }

  HRESULT Seek(int64_t offset, DWORD origin, uint64_t* position) override {
    int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(Position); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(Size); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // A position before the start is refused; one past the end reads nothing.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) {
      return STG_E_INVALIDFUNCTION;
    }
    // The sum cannot overflow: base is never negative, and a positive offset was checked against
    // INT64_MAX - base. A refused seek leaves Position as it was.
    Position = static_cast<uint64_t>(base + offset);
    if (position != nullptr) *position = Position;
    return S_OK;
  }

  HRESULT GetSize(uint64_t* size) override {
    if (size == nullptr) return STG_E_INVALIDPOINTER;
    *size = Size;
    return S_OK;
  }

  HGLOBAL Block;
  BOOL DeleteOnRelease;
  // Measured once, at construction; a later resize of the block goes unnoticed.
  uint64_t Size;
  uint64_t Position = 0;
  // Starts at 1, the reference that CreateStreamOnHGlobal hands to its caller.
  std::atomic<ULONG> References{1};
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  // As on Windows, no block means a new, empty one.
  const bool madeBlock = block == nullptr;
  if (madeBlock) {
    block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (block == nullptr) return E_OUTOFMEMORY;
  } else if (GlobalLock(block) == nullptr) {
    return E_INVALIDARG;
  } else {
    // That lock only tested the handle; Read takes its own.
    GlobalUnlock(block);
  }
  auto* made = new (std::nothrow) GlobalBlockStream(block, deleteOnRelease);
  if (made == nullptr) {
    // On failure a block the caller passed in stays the caller's, whatever deleteOnRelease says.
    if (madeBlock) GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  *stream = made;
  return S_OK;
}

HGLOBAL StreamBlock(IStream* stream, uint64_t* position) {
  // Null for a null stream or another kind of stream, and position is then left unwritten. No
  // reference is added, so the caller must keep the stream alive if its release frees the block.
  auto* over = dynamic_cast<GlobalBlockStream*>(stream);
  if (over == nullptr) return nullptr;
  *position = over->Position;
  return over->Block;
}

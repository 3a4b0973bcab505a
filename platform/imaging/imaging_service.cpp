// The service state: the tokens handed out and the live images and drawing contexts. Handles
// are checked against these lists, so a stale or foreign handle gives InvalidParameter.
#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "imaging_records.h"

namespace {

struct ImagingService {
  std::mutex Guard;
  std::vector<ULONG_PTR> Tokens;
  ULONG_PTR LastToken = 0;
  std::vector<ArgbBitmap*> Bitmaps;
  std::vector<GpGraphics*> Contexts;
};

ImagingService& Service() {
  static ImagingService service;
  return service;
}

template <typename T>
bool Contains(const std::vector<T*>& list, const void* item) {
  return item != nullptr && std::find(list.begin(), list.end(), item) != list.end();
}

// Lists the object as live and hands it out; null, with the object freed, when the list
// cannot grow.
template <typename T>
T* Adopt(std::vector<T*>& list, std::unique_ptr<T> item) {
  try {
    list.push_back(item.get());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return item.release();
}

// Takes a live object off the list and frees it.
template <typename T>
void Discard(std::vector<T*>& list, T* item) {
  list.erase(std::find(list.begin(), list.end(), item));
  delete item;
}

}  // namespace

std::unique_lock<std::mutex> LockImagingService() { return std::unique_lock(Service().Guard); }

bool ImagingServiceRunning() { return !Service().Tokens.empty(); }

ULONG_PTR IssueImagingToken() {
  ImagingService& service = Service();
  const ULONG_PTR token = ++service.LastToken;
  service.Tokens.push_back(token);
  return token;
}

bool WithdrawImagingToken(ULONG_PTR token) {
  std::vector<ULONG_PTR>& tokens = Service().Tokens;
  const auto found = std::find(tokens.begin(), tokens.end(), token);
  if (token == 0 || found == tokens.end()) return false;
  tokens.erase(found);
  return true;
}

GpStatus MakeArgbBitmap(INT width, INT height, bool zeroFilled, std::unique_ptr<ArgbBitmap>* made) {
  if (width < 1 || height < 1) return InvalidParameter;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > MostBitmapPixels) return OutOfMemory;
  if (width > MostBitmapSide || height > MostBitmapSide) return ValueOverflow;
  auto bitmap = std::unique_ptr<ArgbBitmap>(new (std::nothrow) ArgbBitmap);
  if (!bitmap) return OutOfMemory;
  // A decoder writes every pixel, so only fresh drawing surfaces pay for the zeroing.
  bitmap->OwnedPixels.reset(zeroFilled ? new (std::nothrow) uint32_t[pixels]()
                                       : new (std::nothrow) uint32_t[pixels]);
  if (!bitmap->OwnedPixels) return OutOfMemory;
  bitmap->Width = width;
  bitmap->Height = height;
  bitmap->RowPixels = width;
  bitmap->Pixels = bitmap->OwnedPixels.get();
  *made = std::move(bitmap);
  return Ok;
}

GpBitmap* AdoptBitmap(std::unique_ptr<ArgbBitmap> bitmap) {
  return Adopt(Service().Bitmaps, std::move(bitmap));
}

ArgbBitmap* FindBitmap(GpImage* image) {
  if (!Contains(Service().Bitmaps, image)) return nullptr;
  return static_cast<ArgbBitmap*>(static_cast<GpBitmap*>(image));
}

bool DisposeBitmap(GpImage* image) {
  ArgbBitmap* bitmap = FindBitmap(image);
  if (bitmap == nullptr) return false;
  Discard(Service().Bitmaps, bitmap);
  return true;
}

GpGraphics* AdoptGraphics(std::unique_ptr<GpGraphics> graphics) {
  return Adopt(Service().Contexts, std::move(graphics));
}

bool IsLiveGraphics(GpGraphics* graphics) { return Contains(Service().Contexts, graphics); }

bool DeleteGraphics(GpGraphics* graphics) {
  if (!IsLiveGraphics(graphics)) return false;
  Discard(Service().Contexts, graphics);
  return true;
}

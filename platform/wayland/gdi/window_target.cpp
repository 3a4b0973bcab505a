/*
 * Builds the pair of shared-memory buffers a window is presented from, counts their holders and
 * picks the one to draw into next. MakeWindowTarget maps one file and makes an event queue, and
 * MakeBuffers cuts the file into two halves. TakeFreeBuffer then dispatches that queue, which is
 * when OnRelease clears a buffer's Held flag. The last ReleaseWindowTarget takes it all down.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "failure_record.h"
#include "gdi_records.h"
#include "runtime_clock.h"

namespace {

void OnRelease(void* data, wl_buffer* /*buffer*/) {
  static_cast<PresentBuffer*>(data)->Held = false;
}
const wl_buffer_listener ReleaseListener = {OnRelease};

void MakeBuffers(WindowTarget* target) {
  HWND__* window = target->Window;
  const int32_t stride = window->Width * 4;
  // For a 640 x 480 window the stride is 2560 and a buffer takes 1,228,800 bytes, which is also
  // the offset of the second.
  const size_t bufferBytes = static_cast<size_t>(stride) * window->Height;
  // The pool and its buffers are made through a wrapper on our queue, so that their releases
  // are read here and never dispatched on the runtime's thread.
  auto* shm = static_cast<wl_shm*>(wl_proxy_create_wrapper(window->Shm));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(shm), target->Queue);
  wl_shm_pool* pool =
      wl_shm_create_pool(shm, target->Memory.Fd, static_cast<int32_t>(target->Memory.Bytes));
  // The pool has taken the queue over from the wrapper and passes it on to its buffers, so the
  // wrapper can go.
  wl_proxy_wrapper_destroy(shm);
  for (size_t i = 0; i < target->Buffers.size(); ++i) {
    PresentBuffer& buffer = target->Buffers[i];
    const size_t offset = i * bufferBytes;
    buffer.Buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(offset), window->Width,
                                              window->Height, stride, WL_SHM_FORMAT_XRGB8888);
    buffer.Pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(target->Memory.Memory) + offset);
    // The listener keeps the address of this array element, so the WindowTarget must stay where it
    // was allocated.
    wl_buffer_add_listener(buffer.Buffer, &ReleaseListener, &buffer);
  }
  wl_shm_pool_destroy(pool);
}

}  // namespace

// Bits and Target stay null here, so DeleteObject has to return before it reaches the release of
// the target.
HGDIOBJ__ DefaultBitmap{ObjectKind::DefaultBitmap};

void RecordGdiFailure(const char* call, const std::string& why) {
  RecordPlatformFailure(call, why);
}

WindowTarget* MakeWindowTarget(const char* call, HWND__* window) {
  if (window->Display == nullptr || window->Surface == nullptr) {
    RecordGdiFailure(call, "the window is no longer open");
    return nullptr;
  }
  auto* target = new WindowTarget;
  target->Window = window;
  const size_t bufferBytes = static_cast<size_t>(window->Width) * window->Height * 4;
  std::string failure;
  if (!MakeShmFile(bufferBytes * target->Buffers.size(), &target->Memory, &failure)) {
    RecordGdiFailure(call, failure);
    delete target;
    return nullptr;
  }
  target->Queue = wl_display_create_queue(window->Display);
  MakeBuffers(target);
  // The caller counts as the first holder and must not retain it again.
  target->Users = 1;
  return target;
}

void RetainWindowTarget(WindowTarget* target) { ++target->Users; }

// The buffers go before their queue, which must outlive the proxies assigned to it.
void ReleaseWindowTarget(WindowTarget* target) {
  if (--target->Users > 0) return;
  ForgetSendOn(target->Window->Display);  // the flush below sends its last commit
  for (PresentBuffer& buffer : target->Buffers) wl_buffer_destroy(buffer.Buffer);
  wl_display_flush(target->Window->Display);
  wl_event_queue_destroy(target->Queue);
  ReleaseShmFile(&target->Memory);
  delete target;
}

int TakeFreeBuffer(const char* call, WindowTarget* target) {
  wl_display* display = target->Window->Display;
  // Handles the releases already queued, without waiting.
  if (wl_display_dispatch_queue_pending(display, target->Queue) < 0) {
    RecordGdiFailure(call, "lost the connection to the Wayland compositor");
    return -1;
  }
  while (true) {
    // The older buffer first: the one the window shows is the last to come back.
    for (int step = 1; step <= 2; ++step) {
      // With 0 shown this tries 1, then 0; before the first present (-1) it tries 0, then 1.
      int index = (target->LastPresented + step + 2) % 2;
      if (!target->Buffers[index].Held) return index;
    }
    wl_display_flush(display);
    // Sleeps without a time limit until this queue gets an event, then looks at both buffers
    // again.
    if (wl_display_dispatch_queue(display, target->Queue) < 0) {
      int cause = wl_display_get_error(display);
      RecordGdiFailure(call, std::string("lost the connection to the Wayland compositor") +
                                 (cause != 0 ? std::string(": ") + std::strerror(cause) : ""));
      return -1;
    }
  }
}

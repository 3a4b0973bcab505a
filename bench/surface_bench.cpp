// The pixel surface's share of the frame, and the whole frame, on private X servers: the clear
// beside a memset of the same buffer, the presentation with MIT-SHM and without, a bare
// MIT-SHM put with its wait (the presentation's floor), and clear, step, present and caption
// together without the pause.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_scene.h"
#include "bench/bench_table.h"
#include "present/pixel_surface.h"
#include "tests/support/test_window.h"
#include "window/frame_rate.h"
#include "window/graphics_window.h"

namespace {

constexpr int Width = 924;
constexpr int Height = 660;

const BenchServers* Servers = nullptr;

// A test window on the server and the program's surface on it, or a skipped benchmark.
struct SurfaceOnWindow {
  TestWindow Window;
  PixelSurface Surface;
  bool Open = false;

  SurfaceOnWindow(benchmark::State& state, const std::string& display) {
    std::string error;
    if (!OpenTestWindow(&Window, display, Width, Height, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Surface = CreatePixelSurface(&Window.Handle, Width, Height);
    Open = Surface.Bits != nullptr;
    if (!Open) state.SkipWithError("no pixel surface");
  }
  ~SurfaceOnWindow() {
    if (Open) ReleasePixelSurface(Surface, &Window.Handle);
    CloseTestWindow(&Window);
  }
  SurfaceOnWindow(const SurfaceOnWindow&) = delete;
  SurfaceOnWindow& operator=(const SurfaceOnWindow&) = delete;
};

void ClearBench(benchmark::State& state) {
  SurfaceOnWindow on(state, Servers->SharedMemory);
  if (!on.Open) return;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    ClearPixelSurface(on.Surface);
    benchmark::ClobberMemory();
  }
}

void MemsetBench(benchmark::State& state) {
  SurfaceOnWindow on(state, Servers->SharedMemory);
  if (!on.Open) return;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    std::memset(on.Surface.Bits, 0x40, on.Surface.ClearBytes);
    benchmark::ClobberMemory();
  }
}

void PresentBench(benchmark::State& state, bool sharedMemory) {
  SurfaceOnWindow on(state, sharedMemory ? Servers->SharedMemory : Servers->Plain);
  if (!on.Open) return;
  ClearPixelSurface(on.Surface);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    PresentPixelSurface(on.Surface);
  }
}

// The presentation's floor: one shared-memory put of the window's size and the wait for the
// server's completion event, straight on Xlib.
void BareShmPutBench(benchmark::State& state) {
  TestWindow window;
  std::string error;
  if (!OpenTestWindow(&window, Servers->SharedMemory, Width, Height, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Display* display = window.XDisplay;
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 24,
                                  ZPixmap, nullptr, &segment, Width, Height);
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * Height,
                         IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  std::memset(image->data, 0x40, static_cast<size_t>(image->bytes_per_line) * Height);
  GC gc = XCreateGC(display, window.Id, 0, nullptr);
  XSetGraphicsExposures(display, gc, False);
  const int completion = XShmGetEventBase(display) + ShmCompletion;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    XShmPutImage(display, window.Id, gc, image, 0, 0, 0, 0, Width, Height, True);
    XEvent event;
    XIfEvent(
        display, &event,
        [](Display*, XEvent* e, XPointer type) {
          return e->type == *reinterpret_cast<int*>(type) ? True : False;
        },
        reinterpret_cast<XPointer>(const_cast<int*>(&completion)));
  }
  XFreeGC(display, gc);
  XShmDetach(display, &segment);
  XSync(display, False);
  shmdt(segment.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  CloseTestWindow(&window);
}

// The frame loop's steps 1 to 6 on the program's own window, without the pause.
void WholeFrameBench(benchmark::State& state) {
  BenchScene scene = SettledBenchScene(DefaultPictureSide, true);
  if (!GraphicsWindowFailure().empty()) {
    state.SkipWithError(GraphicsWindowFailure().c_str());
    return;
  }
  PixelSurface surface = CreatePixelSurface(GetNativeWindowHandle(), scene.ScreenWidth,
                                            scene.ScreenHeight);
  if (surface.Bits == nullptr) {
    state.SkipWithError("no pixel surface");
    return;
  }
  const PixelView pixels{surface.Bits, surface.Width, surface.Height};
  const std::string caption = "Vendrasil v1 / #Particles: 69,696 / FPS: ";
  FrameRate rate{};
  StartFrameRate(&rate);
  int32_t radius = scene.BaseRadius;
  // Settled with the pointer inside the picture; from here the pointer is read as the program
  // reads it.
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    ClearPixelSurface(surface);
    int32_t x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
    QueryMouse(&x, &y, &wheel, &buttons, &clip);
    UpdateRepelRadius(&radius, scene.BaseRadius, buttons);
    StepParticles(scene.Field, radius, x, y, pixels, SecondsNow);
    PresentPixelSurface(surface);
    CountFrame(&rate, caption);
  }
  ReleasePixelSurface(surface, GetNativeWindowHandle());
}

}  // namespace

void RegisterSurfaceBenchmarks(const BenchServers& servers) {
  Servers = &servers;
  benchmark::RegisterBenchmark("clear", ClearBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("memset", MemsetBench)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("present/mit-shm", PresentBench, true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("present/put-image", PresentBench, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("present/bare-shm-put", BareShmPutBench)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("frame/default", WholeFrameBench)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

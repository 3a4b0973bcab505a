// The pixel surface's share of the frame, and the whole frame, on private X servers: the clear
// beside a memset of the same buffer, each as the program meets the buffer (after a present and
// the pause), the presentation with MIT-SHM and without, a bare MIT-SHM put with its wait, the
// pause itself; the whole frame (clear, step, present and caption) and the frame's bound, a
// bare loop that does only what the program cannot avoid, in the program's order.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_scene.h"
#include "app/driver.h"
#include "bench/bench_table.h"
#include "present/pixel_surface.h"
#include "runtime_clock.h"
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

// The clear, or a plain memset of the same bytes, timed alone as the frame loop meets the
// buffer: presented, then left for the pause, so that it is cold and has been read by the
// server.
void ClearBench(benchmark::State& state, bool plainMemset) {
  SurfaceOnWindow on(state, Servers->SharedMemory);
  if (!on.Open) return;
  ClearPixelSurface(on.Surface);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    PresentPixelSurface(on.Surface);
    PauseMs(FramePauseMs);
    const double start = SecondsNow();
    if (plainMemset) {
      GdiFlush();
      std::memset(on.Surface.Bits, 0x40, on.Surface.ClearBytes);
    } else {
      ClearPixelSurface(on.Surface);
    }
    benchmark::ClobberMemory();
    state.SetIterationTime(SecondsNow() - start);
  }
}

// The program's pause between frames, as long as it really takes.
void PauseBench(benchmark::State& state) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    PauseMs(FramePauseMs);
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

// A shared-memory image of the window's size on a test window, straight on Xlib: the
// presentation's floor is one put of it and the wait for the server's completion event.
struct BareShmImage {
  TestWindow Window;
  XShmSegmentInfo Segment{};
  XImage* Image = nullptr;
  GC Gc = nullptr;
  int Completion = 0;

  explicit BareShmImage(benchmark::State& state) {
    std::string error;
    if (!OpenTestWindow(&Window, Servers->SharedMemory, Width, Height, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Display* display = Window.XDisplay;
    Image = XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 24, ZPixmap,
                            nullptr, &Segment, Width, Height);
    Segment.shmid = shmget(IPC_PRIVATE, Bytes(), IPC_CREAT | 0600);
    Segment.shmaddr = Image->data = static_cast<char*>(shmat(Segment.shmid, nullptr, 0));
    XShmAttach(display, &Segment);
    XSync(display, False);
    shmctl(Segment.shmid, IPC_RMID, nullptr);
    Fill();
    Gc = XCreateGC(display, Window.Id, 0, nullptr);
    XSetGraphicsExposures(display, Gc, False);
    Completion = XShmGetEventBase(display) + ShmCompletion;
  }
  ~BareShmImage() {
    ForgetSendOn(Window.XDisplay);  // the connection closes below
    if (Image != nullptr) {
      XFreeGC(Window.XDisplay, Gc);
      XShmDetach(Window.XDisplay, &Segment);
      XSync(Window.XDisplay, False);
      shmdt(Segment.shmaddr);
      Image->data = nullptr;
      XDestroyImage(Image);
    }
    CloseTestWindow(&Window);
  }
  BareShmImage(const BareShmImage&) = delete;
  BareShmImage& operator=(const BareShmImage&) = delete;

  bool Open() const { return Image != nullptr; }
  size_t Bytes() const { return static_cast<size_t>(Image->bytes_per_line) * Height; }
  void Fill() { std::memset(Image->data, 0x40, Bytes()); }
  // The put, queued and sent as the next pause begins, as the program's is; the server reads
  // the image later. A wait for the completion sends it sooner.
  void Put() {
    XShmPutImage(Window.XDisplay, Window.Id, Gc, Image, 0, 0, 0, 0, Width, Height, True);
    SendBeforeNextPause([](void* display) { XFlush(static_cast<Display*>(display)); },
                        Window.XDisplay);
  }
  // The wait for the last put's completion event.
  void WaitForCompletion() {
    XEvent event;
    XIfEvent(
        Window.XDisplay, &event,
        [](Display*, XEvent* e, XPointer type) {
          return e->type == *reinterpret_cast<int*>(type) ? True : False;
        },
        reinterpret_cast<XPointer>(&Completion));
  }
  void PutAndWait() {
    Put();
    WaitForCompletion();
  }
};

void BareShmPutBench(benchmark::State& state) {
  BareShmImage image(state);
  if (!image.Open()) return;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    image.PutAndWait();
  }
}

// The whole loop's time per frame, its pause included: a frame rate's inverse.
void CountPeriod(benchmark::State& state, double seconds) {
  state.counters[PeriodCounter] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

// The frame's step (or the bare loop's readings) per frame, timed within the frame.
void CountFrameStep(benchmark::State& state, double seconds) {
  state.counters[FrameStepCounter] =
      benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

// The frame's bound: what the program's frame cannot do without, in its order. Wait for the
// last put (as the clear does), fill the image, two counter readings per particle of the
// default scene, the put, queued and not waited for, and the pause, untimed, which sends the
// put and during which the server copies the image. The pause is in the loop's period.
void BareLoopBench(benchmark::State& state) {
  BareShmImage image(state);
  if (!image.Open()) return;
  const size_t particles = SettledBenchScene(DefaultPictureSide, true).Field.size();
  bool pending = false;
  double readings = 0.0;
  const double begin = SecondsNow();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    const double start = SecondsNow();
    if (pending) image.WaitForCompletion();
    image.Fill();
    const double readingsStart = SecondsNow();
    benchmark::DoNotOptimize(TwoReadingsPerParticle(particles));
    readings += SecondsNow() - readingsStart;
    image.Put();
    pending = true;
    state.SetIterationTime(SecondsNow() - start);
    PauseMs(FramePauseMs);
  }
  CountPeriod(state, SecondsNow() - begin);
  CountFrameStep(state, readings);
  if (pending) image.WaitForCompletion();
}

// The frame loop's steps 1 to 6 on the program's own window. With the program's pause after
// each frame, untimed, as the program runs: the server copies the frame during the pause, and
// the figure is what a frame costs besides it. Or frame after frame without any pause, so that
// each clear waits for the server's copy, woken from idle, of the frame before.
void WholeFrameBench(benchmark::State& state, bool pauseBetweenFrames) {
  BenchScene scene = SettledBenchScene(DefaultPictureSide, true);
  if (!GraphicsWindowFailure().empty()) {
    state.SkipWithError(GraphicsWindowFailure().c_str());
    return;
  }
  PixelSurface surface =
      CreatePixelSurface(GetNativeWindowHandle(), scene.ScreenWidth, scene.ScreenHeight);
  if (surface.Bits == nullptr) {
    state.SkipWithError("no pixel surface");
    return;
  }
  const PixelView pixels{surface.Bits, surface.Width, surface.Height};
  const std::string caption = "Vendrasil v1 / #Particles: 69,696 / FPS: ";
  FrameRate rate{};
  StartFrameRate(&rate);
  int32_t radius = scene.BaseRadius;
  double steps = 0.0;
  // Settled with the pointer inside the picture; from here the pointer is read as the program
  // reads it.
  const double begin = SecondsNow();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    const double start = SecondsNow();
    ClearPixelSurface(surface);
    int32_t x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
    QueryMouse(&x, &y, &wheel, &buttons, &clip);
    UpdateRepelRadius(&radius, scene.BaseRadius, buttons);
    const double stepStart = SecondsNow();
    StepAsTheProgram(scene, radius, x, y, pixels);
    steps += SecondsNow() - stepStart;
    PresentPixelSurface(surface);
    CountFrame(&rate, caption);
    state.SetIterationTime(SecondsNow() - start);
    if (pauseBetweenFrames) PauseMs(FramePauseMs);
  }
  CountPeriod(state, SecondsNow() - begin);
  CountFrameStep(state, steps);
  ReleasePixelSurface(surface, GetNativeWindowHandle());
}

}  // namespace

void RegisterSurfaceBenchmarks(const BenchServers& servers) {
  Servers = &servers;
  // Timed apart from the pause they follow: a fixed count, or the pauses would run for minutes
  // until the timed part adds up to the library's minimum time.
  constexpr int PausedIterations = 150;
  benchmark::RegisterBenchmark("clear", ClearBench, false)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(PausedIterations);
  benchmark::RegisterBenchmark("memset", ClearBench, true)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(PausedIterations);
  benchmark::RegisterBenchmark("pause", PauseBench)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(PausedIterations);
  benchmark::RegisterBenchmark("present/mit-shm", PresentBench, true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("present/put-image", PresentBench, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("present/bare-shm-put", BareShmPutBench)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("frame/bare-loop", BareLoopBench)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(PausedIterations);
  benchmark::RegisterBenchmark("frame/default", WholeFrameBench, true)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(PausedIterations);
  benchmark::RegisterBenchmark("frame/back-to-back", WholeFrameBench, false)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime();
}

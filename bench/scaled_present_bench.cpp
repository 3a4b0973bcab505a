// The present on a high-DPI screen (private 3840 x 2160 Xvfb servers), the program's pixels
// shown 2 x 2 by the GDI subset's BitBlt, for the default picture's window and for the largest
// window the screen holds: where the server has XRender, the section put into a pixmap and
// scaled up there; on a server without it, the rows widened into a device-size MIT-SHM image on
// the program's side and that put. Beside them, XRender's pass on the server by itself, and the
// same device pixels put unscaled.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_table.h"
#include "gdi_records.h"
#include "present/pixel_surface.h"
#include "tests/support/test_window.h"
#include "window/graphics_window.h"

namespace {

constexpr int Scale = 2;

std::string RenderDisplay;  // with XRender
std::string PlainDisplay;   // without it

// The program's surface on a window of `scale` times its size, or a skipped benchmark.
struct ScaledSurface {
  TestWindow Window;
  PixelSurface Surface;
  bool Open = false;

  ScaledSurface(benchmark::State& state, const std::string& display, int width, int height,
                int scale) {
    std::string error;
    if (!OpenTestWindow(&Window, display, width * scale, height * scale, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Window.Handle.Scale = scale;
    Surface = CreatePixelSurface(&Window.Handle, width, height);
    Open = Surface.Bits != nullptr;
    if (!Open) state.SkipWithError("no pixel surface");
    if (Open) ClearPixelSurface(Surface);
  }
  ~ScaledSurface() {
    if (Open) ReleasePixelSurface(Surface, &Window.Handle);
    CloseTestWindow(&Window);
  }
  ScaledSurface(const ScaledSurface&) = delete;
  ScaledSurface& operator=(const ScaledSurface&) = delete;
};

// The present as a frame meets it: what the program's thread spends on it, the present itself
// and, after the frame's pause, the next clear's wait for the server to be done with the
// section (GdiFlush); then the server done with the last frame's scaling too (in the program
// the step gives it that time). Where XRender scales: the round trip for the last composite,
// the put into the pixmap and the composite's request; where the program does: the widening
// and the put's request.
void ScaledPresentInFrameBench(benchmark::State& state, bool render, int width, int height) {
  ScaledSurface on(state, render ? RenderDisplay : PlainDisplay, width, height, Scale);
  if (!on.Open) return;
  const double firstStart = SecondsNow();
  PresentPixelSurface(on.Surface);
  double lastPresent = SecondsNow() - firstStart;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    PauseMs(FramePauseMs);
    const double flushStart = SecondsNow();
    GdiFlush();
    const double waited = SecondsNow() - flushStart;
    Display* display = on.Surface.WindowDC->Connection->XDisplay;
    XSync(display, False);
    // In the program the last frame's composite is still unanswered when the next present
    // comes, which then makes a round trip for it: a request left so here too.
    if (render) XNoOp(display);
    const double start = SecondsNow();
    PresentPixelSurface(on.Surface);
    // This iteration's present with the last one's wait: one frame's share of each.
    const double presented = SecondsNow() - start;
    state.SetIterationTime(lastPresent + waited);
    lastPresent = presented;
  }
  GdiFlush();
}

// Presents back to back on the server without XRender, each waiting for the server's copy of
// the last (the next BitBlt waits before it fills the image again): the widened present's
// whole cost, the server's side included; at scale 1, the plain put of as many pixels.
void PresentBackToBackBench(benchmark::State& state, int width, int height, int scale) {
  ScaledSurface on(state, PlainDisplay, width, height, scale);
  if (!on.Open) return;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    PresentPixelSurface(on.Surface);
  }
  GdiFlush();
}

// XRender's pass alone, as the present leaves it to the server: a pixmap of the program's
// pixels scaled into the window through the transform, nearest filter, each pass waited for.
struct RenderPass {
  TestWindow Window;
  Pixmap Source = 0;
  Picture SourcePicture = 0;
  Picture WindowPicture = 0;
  int Width = 0;
  int Height = 0;

  RenderPass(benchmark::State& state, int width, int height) : Width(width), Height(height) {
    std::string error;
    if (!OpenTestWindow(&Window, RenderDisplay, width * Scale, height * Scale, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Display* display = Window.XDisplay;
    XRenderPictFormat* format =
        XRenderFindVisualFormat(display, DefaultVisual(display, DefaultScreen(display)));
    Source = XCreatePixmap(display, Window.Id, width, height, 24);
    SourcePicture = XRenderCreatePicture(display, Source, format, 0, nullptr);
    WindowPicture = XRenderCreatePicture(display, Window.Id, format, 0, nullptr);
    const XRenderColor grey{0x4040, 0x4040, 0x4040, 0xFFFF};
    XRenderFillRectangle(display, PictOpSrc, SourcePicture, &grey, 0, 0, width, height);
    XTransform half{{{XDoubleToFixed(1.0 / Scale), 0, 0},
                     {0, XDoubleToFixed(1.0 / Scale), 0},
                     {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(display, SourcePicture, &half);
    XRenderSetPictureFilter(display, SourcePicture, FilterNearest, nullptr, 0);
    XSync(display, False);
  }
  ~RenderPass() {
    if (WindowPicture != 0) {
      XRenderFreePicture(Window.XDisplay, WindowPicture);
      XRenderFreePicture(Window.XDisplay, SourcePicture);
      XFreePixmap(Window.XDisplay, Source);
    }
    CloseTestWindow(&Window);
  }
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;

  void ScaleAndWait() {
    XRenderComposite(Window.XDisplay, PictOpSrc, SourcePicture, None, WindowPicture, 0, 0, 0, 0, 0,
                     0, Width * Scale, Height * Scale);
    XSync(Window.XDisplay, False);
  }
};

void RenderPassBench(benchmark::State& state, int width, int height) {
  RenderPass pass(state, width, height);
  if (pass.WindowPicture == 0) return;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    pass.ScaleAndWait();
  }
}

}  // namespace

void RegisterScaledPresentBenchmarks(const std::string& renderDisplay,
                                     const std::string& plainDisplay) {
  RenderDisplay = renderDisplay;
  PlainDisplay = plainDisplay;
  constexpr int PausedIterations = 150;
  // The default picture's window, and the largest a 3840 x 2160 screen holds at scale 2.
  struct Size {
    const char* Name;
    int Width;
    int Height;
  };
  for (const Size& size : {Size{"default", 924, 660}, Size{"largest", 1920, 1080}}) {
    const std::string name = std::string("scaled-present/") + size.Name;
    for (const bool render : {true, false}) {
      benchmark::RegisterBenchmark(
          (name + (render ? "/xrender" : "/widened") + "/in-a-frame").c_str(),
          ScaledPresentInFrameBench, render, size.Width, size.Height)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(PausedIterations);
    }
    benchmark::RegisterBenchmark((name + "/widened/back-to-back").c_str(), PresentBackToBackBench,
                                 size.Width, size.Height, Scale)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/xrender-pass").c_str(), RenderPassBench, size.Width,
                                 size.Height)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  // The largest window's device pixels at scale 1: the put alone, nothing scaled.
  benchmark::RegisterBenchmark("scaled-present/largest/unscaled-put", PresentBackToBackBench,
                               1920 * Scale, 1080 * Scale, 1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

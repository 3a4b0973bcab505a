// The step's cost in the page, for bench/web/bench.js: the default scene (264 x 264 particles
// in a 924 x 660 canvas) stepped by the program's own kernel, with the page's clock read per
// particle per axis as in the program, or with a counting clock that asks the browser nothing
// (the law's own cost); the frame's own work beside the step, on the page's GDI; and the frame's
// ASYNCIFY sleep alone.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform_clock.h"
#include "present/pixel_surface.h"
#include "scene/particle_field.h"
#include "scene/step_paths.h"
#include "scene/timed_step.h"
#include "window/graphics_window.h"

// The page's GDI asks only for a window handle to make its contexts on; no window is opened.
struct HWND__ {};

namespace {

constexpr uint32_t PictureSide = 264;
constexpr uint32_t ScreenWidth = 924;
constexpr uint32_t ScreenHeight = 660;

struct Scene {
  ParticleField Field;
  std::vector<uint32_t> Pixels;
  int32_t Radius = 0;
};

Scene& TheScene() {
  static auto* scene = new Scene;
  return *scene;
}

// Seconds that advance a tenth of a microsecond a reading, as a busy clock would.
struct CountingClock {
  double* Now;
  double operator()() const { return *Now += 1.0e-7; }
};

template <class Clock>
double TimedFrames(StepPath path, int32_t frames, int32_t pointerX, int32_t pointerY, Clock clock) {
  Scene& scene = TheScene();
  const PixelView view{scene.Pixels.data(), ScreenWidth, ScreenHeight};
  double stepping = 0.0;
  for (int32_t frame = 0; frame < frames; ++frame) {
    std::fill(scene.Pixels.begin(), scene.Pixels.end(), 0x40404040u);
    const double start = SecondsNow();
    StepParticlesWithClock(path, scene.Field, scene.Radius, pointerX, pointerY, view, clock);
    stepping += SecondsNow() - start;
  }
  return stepping * 1000.0;
}

}  // namespace

extern "C" {

// The scene at rest, every particle at its home in the middle of the canvas; its count.
EMSCRIPTEN_KEEPALIVE uint32_t BenchSeed() {
  Scene& scene = TheScene();
  scene.Field = MakeParticleField(PictureSide * PictureSide);
  scene.Pixels.assign(size_t{ScreenWidth} * ScreenHeight, 0);
  scene.Radius = ComputeBaseRadius(PictureSide, PictureSide);
  const uint32_t offsetX = (ScreenWidth - PictureSide) / 2;
  const uint32_t offsetY = (ScreenHeight - PictureSide) / 2;
  for (uint32_t i = 0; i < scene.Field.size(); ++i) {
    Particle& particle = scene.Field[i];
    particle.HomeX = particle.X = offsetX + i % PictureSide;
    particle.HomeY = particle.Y = offsetY + i / PictureSide;
    particle.Color = 0xFF000000u | (i % 256) * 0x010101u;
  }
  return static_cast<uint32_t>(scene.Field.size());
}

// Milliseconds the step took over `frames` frames on the path (0 scalar, 1 SIMD), the
// pointer at (pointerX, pointerY), with the page's clock or (counting != 0) a counting one;
// timed by the page's clock, the one the program reads (page_clock.cpp).
EMSCRIPTEN_KEEPALIVE double BenchStep(int32_t frames, int32_t pointerX, int32_t pointerY,
                                      int32_t path, int32_t counting) {
  const StepPath chosen = path == 0 ? StepPath::Scalar : StepPath::Sse2;
  if (counting == 0) return TimedFrames(chosen, frames, pointerX, pointerY, MakeInlineClock());
  double now = 12345.0;
  return TimedFrames(chosen, frames, pointerX, pointerY, CountingClock{&now});
}

// Milliseconds a frame, over `frames` frames, of the frame's work beside the step as the program
// does it on the page's GDI: the clear (part 0), or the present's swap of red and blue into the
// canvas's order (part 1), without the putImageData after it: there is no page to show it on.
EMSCRIPTEN_KEEPALIVE double BenchFrameWork(int32_t frames, int32_t part) {
  static HWND__ window;
  static const PixelSurface surface = CreatePixelSurface(&window, ScreenWidth, ScreenHeight);
  if (surface.Bits == nullptr) return -1.0;
  const double start = SecondsNow();
  for (int32_t frame = 0; frame < frames; ++frame) {
    if (part == 0) {
      ClearPixelSurface(surface);
    } else {
      PresentPixelSurface(surface);
    }
  }
  return (SecondsNow() - start) * 1000.0 / frames;
}

// `count` of the frame's pauses of 0 ms, each an unwind to the browser and a rewind.
EMSCRIPTEN_KEEPALIVE void BenchSleeps(int32_t count) {
  for (int32_t i = 0; i < count; ++i) emscripten_sleep(0);
}

}  // extern "C"

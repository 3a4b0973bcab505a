// The scenes the benchmarks move: the program's layout for a square working picture, without
// the picture itself, and the table's names for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/particle_field.h"

struct BenchScene {
  std::string Name;  // "quarter", "default" or "four-times"
  uint32_t ScreenWidth = 0;
  uint32_t ScreenHeight = 0;
  int32_t BaseRadius = 0;
  ParticleField Field;
  std::vector<uint32_t> Pixels;

  PixelView View() { return PixelView{Pixels.data(), ScreenWidth, ScreenHeight}; }
};

// A quarter, the default and four times the default's particles: working pictures of 132,
// 264 and 528 pixels a side.
inline constexpr uint32_t BenchPictureSides[] = {132, 264, 528};
inline constexpr uint32_t DefaultPictureSide = 264;

// Every particle at home, the window sized from the picture as the program sizes it.
BenchScene MakeBenchScene(uint32_t pictureSide);
// The picture's middle, where the push is strongest.
int32_t PointerInsideX(const BenchScene& scene);
int32_t PointerInsideY(const BenchScene& scene);
// Moves the scene for `frames` frames with the pointer held at (x, y), as the program would.
void SettleBenchScene(BenchScene& scene, int32_t x, int32_t y, int frames);
// The scene after 200 frames with the pointer inside the picture or away (-1, -1); made once
// per size and pointer, since Google Benchmark calls each benchmark several times.
const BenchScene& SettledBenchScene(uint32_t pictureSide, bool pointerInside);

// What the law cannot avoid for each particle of the scene, with the pointer at (x, y): two
// readings of the program's clock and one arc tangent, summed so that none is dropped. The
// floor takes the C library's atan2; the law's floor takes the arc tangent the step takes, on
// the path the dispatcher chose.
double FloorOfScene(const BenchScene& scene, double x, double y);
double LawFloorOfScene(const BenchScene& scene, double x, double y);

// The reference clock: clock_gettime(CLOCK_MONOTONIC) per reading, out of line, as the program
// read it before its own counter.
double ClockGettimeSeconds();

// The scenes the benchmarks move: the program's layout for a square working picture, without
// the picture itself, and the table's names for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/particle_field.h"

struct BenchScene {
  std::string Name;  // "sixteenth", "quarter", "default", "four-times" or "sixteen-times"
  uint32_t ScreenWidth = 0;
  uint32_t ScreenHeight = 0;
  int32_t BaseRadius = 0;
  ParticleField Field;
  std::vector<uint32_t> Pixels;

  PixelView View() { return PixelView{Pixels.data(), ScreenWidth, ScreenHeight}; }
};

// 1/16, 1/4, 1, 4 and 16 times the default's particles: working pictures of 66 to 1056 pixels
// a side. The largest scene's particles and pixels (some 85 MB) leave every cache.
inline constexpr uint32_t BenchPictureSides[] = {66, 132, 264, 528, 1056};
inline constexpr uint32_t DefaultPictureSide = 264;

// The table's name of a scene of that side.
std::string BenchSceneName(uint32_t pictureSide);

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
// readings of the clock and one arc tangent, summed so that none is dropped. The floor reads
// the clock inline, as the program's step does, and takes the step's own arc tangent on the
// path the dispatcher chose, a block at a time; the library floor calls SecondsNow and the C
// library's atan2, as the benchmark's floor did before.
double FloorOfScene(const BenchScene& scene, double x, double y);
double LibraryFloorOfScene(const BenchScene& scene, double x, double y);

// StepParticles as the program's frame loop calls it: the chosen path, the inline clock.
void StepAsTheProgram(BenchScene& scene, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                      PixelView pixels);

// The reference clock: clock_gettime(CLOCK_MONOTONIC) per reading, out of line, as the program
// read it before its own counter.
double ClockGettimeSeconds();

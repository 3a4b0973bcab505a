// The scenes the benchmarks move: the program's layout for a square working picture, without
// the picture itself, and the table's names for them.
#pragma once

#include <cstddef>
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

// The step's true lower bound for `count` particles: the law reads the clock twice per
// particle, here two inline readings back to back and nothing else, summed so that none is
// dropped.
double TwoReadingsPerParticle(size_t count);

// StepParticles as the program's frame loop calls it: the chosen path, the inline clock.
void StepAsTheProgram(BenchScene& scene, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                      PixelView pixels);

// The step as the program calls it, but with a clock that always reads the same time: the
// law's arithmetic and plot without the readings' cost.
void StepWithConstantClock(BenchScene& scene, int32_t repelRadius, int32_t pointerX,
                           int32_t pointerY, PixelView pixels);

// The plain one-particle-at-a-time step, reading the same inline counter as the program.
void StepPlainWithInlineClock(BenchScene& scene, int32_t repelRadius, int32_t pointerX,
                              int32_t pointerY, PixelView pixels);

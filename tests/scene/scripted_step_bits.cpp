// The same scripted frames on every step path this CPU offers and on the plain step: a fake
// clock, the pointer wandering through the picture and out of the window, the left button
// pressed and released. Prints one line per path: its name and a hash of every particle's bits
// and every pixel after each frame. Built for Linux and for Windows; the Wine test compares the
// two outputs line for line.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "scene/particle_field.h"
#include "scene/step_paths.h"

namespace {

constexpr uint32_t PictureWidth = 61;
constexpr uint32_t PictureHeight = 47;
constexpr uint32_t ScreenWidth = 214;
constexpr uint32_t ScreenHeight = 118;
constexpr int Frames = 300;

// The fake clock: each reading a tenth of a millisecond after the one before.
double ClockNow = 0.0;
double FakeSecondsNow() {
  const double now = ClockNow;
  ClockNow += 1.0e-4;
  return now;
}

// FNV-1a over 64-bit words.
struct Hash {
  uint64_t Value = 0xCBF29CE484222325u;
  void Add(uint64_t word) {
    for (int byte = 0; byte < 8; ++byte) {
      Value = (Value ^ ((word >> (8 * byte)) & 0xFF)) * 0x100000001B3u;
    }
  }
};

ParticleField SeededField() {
  ParticleField field = MakeParticleField(PictureWidth * PictureHeight);
  const uint32_t offsetX = (ScreenWidth - PictureWidth) / 2;
  const uint32_t offsetY = (ScreenHeight - PictureHeight) / 2;
  for (uint32_t i = 0; i < field.size(); ++i) {
    field[i].HomeX = field[i].X = offsetX + i % PictureWidth;
    field[i].HomeY = field[i].Y = offsetY + i / PictureWidth;
    field[i].Color = 0xFF000000u | (i * 2654435761u >> 8);
  }
  return field;
}

// The frames on one path, or on the plain step when path is null; the hash of what they made.
uint64_t RunFrames(const StepPath* path) {
  ParticleField field = SeededField();
  std::vector<uint32_t> pixels(size_t{ScreenWidth} * ScreenHeight);
  const int32_t baseRadius = ComputeBaseRadius(PictureWidth, PictureHeight);
  int32_t radius = baseRadius;
  Hash hash;
  for (int frame = 0; frame < Frames; ++frame) {
    // Integer sweeps, so that no platform's library function shapes the script.
    int32_t x = 17 + frame * 7 % 180;
    int32_t y = 9 + frame * 5 % 100;
    int32_t buttons = (frame >= 120 && frame < 150) || (frame >= 200 && frame < 210) ? 1 : 0;
    if (frame == 210) buttons = 3;
    if (frame % 97 >= 90) x = y = buttons = -1;  // the pointer away from the window
    if (frame == 0) {                            // exactly on particle 0's home: a zero distance
      x = (ScreenWidth - PictureWidth) / 2;
      y = (ScreenHeight - PictureHeight) / 2;
    }
    std::fill(pixels.begin(), pixels.end(), 0x40404040u);
    UpdateRepelRadius(&radius, baseRadius, buttons);
    ClockNow = 12345.678 + frame * 0.016;
    const PixelView view{pixels.data(), ScreenWidth, ScreenHeight};
    if (path == nullptr) {
      StepParticlesPlain(field, radius, x, y, view, FakeSecondsNow);
    } else {
      StepParticlesOn(*path, field, radius, x, y, view, FakeSecondsNow);
    }
    for (const Particle& particle : field) {
      hash.Add(std::bit_cast<uint64_t>(particle.X));
      hash.Add(std::bit_cast<uint64_t>(particle.Y));
    }
    for (uint32_t pixel : pixels) hash.Add(pixel);
  }
  return hash.Value;
}

}  // namespace

int main() {
  std::printf("plain %016" PRIx64 "\n", RunFrames(nullptr));
  for (StepPath path : StepPathsOnThisMachine()) {
    std::printf("%s %016" PRIx64 "\n", StepPathName(path), RunFrames(&path));
  }
  return 0;
}

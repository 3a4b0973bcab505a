// The scene: one particle per pixel of the working picture, pushed away from the pointer,
// wobbling with the clock, drawn back toward home and plotted into the pixel surface. Pure
// logic: the surface's pixels and the clock come in as parameters.
#pragma once

#include <cstdint>
#include <vector>

// Positions are window pixels, 0 at the left and top edges; the homes are whole numbers.
struct Particle {
  double X;
  double Y;
  double HomeX;
  double HomeY;
  uint32_t Color;  // 0xAARRGGBB exactly as the working picture gives it
};

// One flat array indexed like the working picture's pixels, row by row; never resized.
using ParticleField = std::vector<Particle>;

// The pixels the particles are plotted into: Width x Height 32-bit pixels, rows from the top,
// pixel (x, y) at Bits[x + y * Width]. With Bits null nothing is plotted.
struct PixelView {
  uint32_t* Bits;
  uint32_t Width;
  uint32_t Height;
};

// The clock the motion law reads, in seconds; the program passes the runtime's SecondsNow.
using SecondsClock = double (*)();

// particleCount particles with every field zero.
ParticleField MakeParticleField(uint32_t particleCount);

// The push strength at rest: 5 times the larger side, in single precision, rounded half to even.
int32_t ComputeBaseRadius(float pictureWidth, float pictureHeight);

// Buttons exactly 1 (left alone) weakens the push by 100 down to 10; anything else restores
// baseRadius.
void UpdateRepelRadius(int32_t* repelRadius, int32_t baseRadius, int32_t buttons);

// Moves every particle once by the motion law against the pointer and plots it, in index order,
// on the fastest path this CPU offers; every path gives the same bits as StepParticlesPlain.
// Reads secondsNow twice per particle, in the law's order. Allocates nothing.
void StepParticles(ParticleField& field, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                   PixelView pixels, SecondsClock secondsNow);

// The motion law exactly as written, one particle after the other: the reference every faster
// path is held to.
void StepParticlesPlain(ParticleField& field, int32_t repelRadius, int32_t pointerX,
                        int32_t pointerY, PixelView pixels, SecondsClock secondsNow);

// Writes the colour to the pixels under floor(X or X + 0.5), floor(Y or Y + 0.5) when
// 1 <= X <= Width - 1 and 1 <= Y <= Height - 1 (all inclusive; NaN is outside).
void PlotParticle(const Particle& particle, PixelView pixels);

// The scene: one particle per pixel of the working picture, pushed away from the pointer,
// wobbling with the clock, drawn back toward home and plotted into the pixel surface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform_imaging.h"
#include "present/pixel_surface.h"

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

// particleCount particles with every field zero.
ParticleField MakeParticleField(uint32_t particleCount);

// The push strength at rest: 5 times the larger side, in single precision, rounded half to even.
int32_t ComputeBaseRadius(float pictureWidth, float pictureHeight);

// Lays the particles out in the picture's shape in the middle of the screen, each at home with
// its pixel's colour; reads every pixel once, row by row. Draws nothing. Pixels beyond the
// field's size are not read.
void SeedParticles(ParticleField& field, GpBitmap* workingPicture, float pictureWidth,
                   float pictureHeight, uint32_t screenWidth, uint32_t screenHeight);

// Buttons exactly 1 (left alone) weakens the push by 100 down to 10; anything else restores
// baseRadius.
void UpdateRepelRadius(int32_t* repelRadius, int32_t baseRadius, int32_t buttons);

// Moves every particle once by the motion law against the pointer and plots it, in index order.
// Reads SecondsNow for each axis of each particle. Allocates nothing.
void StepParticles(ParticleField& field, int32_t repelRadius, int32_t pointerX, int32_t pointerY,
                   const PixelSurface& surface);

// Writes the colour to the pixels under floor(X or X + 0.5), floor(Y or Y + 0.5) when
// 1 <= X <= Width - 1 and 1 <= Y <= Height - 1 (all inclusive; NaN is outside).
void PlotParticle(const Particle& particle, const PixelSurface& surface);

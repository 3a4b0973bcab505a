// Seeding the particles from the working picture, apart from the motion so that only the
// program's start-up needs the picture source.
#pragma once

#include <cstdint>

#include "picture/working_picture.h"
#include "scene/particle_field.h"

// Lays the particles out in the picture's shape in the middle of the screen, each at home with
// its pixel's colour; reads every pixel once, row by row. Draws nothing. Pixels beyond the
// field's size are not read.
void SeedParticles(ParticleField& field, GpBitmap* workingPicture, float pictureWidth,
                   float pictureHeight, uint32_t screenWidth, uint32_t screenHeight);

#include "scene/particle_seeding.h"

#include <cmath>
#include <cstddef>

namespace {

// Half the gap between the screen and the picture: the gap is formed and rounded in single
// precision, then halved in integers.
int32_t CentringOffset(uint32_t screenSide, float pictureSide) {
  const float gap = static_cast<float>(screenSide) - pictureSide;
  return static_cast<int32_t>(std::lrint(gap)) / 2;
}

}  // namespace

void SeedParticles(ParticleField& field, GpBitmap* workingPicture, float pictureWidth,
                   float pictureHeight, uint32_t screenWidth, uint32_t screenHeight) {
  const int32_t offsetX = CentringOffset(screenWidth, pictureWidth);
  const int32_t offsetY = CentringOffset(screenHeight, pictureHeight);
  const int32_t width = static_cast<int32_t>(std::lrint(pictureWidth));
  const int32_t height = static_cast<int32_t>(std::lrint(pictureHeight));
  // One lock for all the pixels; a service that cannot lock them is read pixel by pixel.
  PictureRows rows = LockPictureRows(workingPicture);
  size_t index = 0;
  for (int32_t y = 0; y < height; ++y) {
    const ARGB* row = rows.Pixels != nullptr && static_cast<UINT>(y) < rows.Locked.Height
                          ? rows.Pixels + static_cast<ptrdiff_t>(y) * rows.RowPixels
                          : nullptr;
    for (int32_t x = 0; x < width && index < field.size(); ++x, ++index) {
      Particle& particle = field[index];
      particle.HomeX = particle.X = static_cast<double>(offsetX + x);
      particle.HomeY = particle.Y = static_cast<double>(offsetY + y);
      particle.Color = row != nullptr && static_cast<UINT>(x) < rows.Locked.Width
                           ? row[x]
                           : ReadPicturePixel(workingPicture, x, y);
    }
  }
  UnlockPictureRows(workingPicture, &rows);
}

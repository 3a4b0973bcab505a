/*
 * Judges the program from outside, by its caption, its stderr text and the pixels it drew, where
 * any pixel that differs from the background counts as a particle. ClientArea turns an output shot
 * into client coordinates, which Settled and ParticlesInDisk then read. A shot too small for the
 * client area comes back 0 x 0; Settled rejects it by width, while ParticlesInDisk checks no
 * bounds, so its callers test the width first.
 */
#include "tests/wayland/program_pixels.h"

namespace {

int PictureCoverage(const OutputShot& shot) {
  int covered = 0;
  for (int y = AlwaysPicture.Top; y <= AlwaysPicture.Bottom; ++y) {
    for (int x = AlwaysPicture.Left; x <= AlwaysPicture.Right; ++x) {
      covered += shot.At(x, y) != BackgroundColour;
    }
  }
  return covered;
}

// Both edges are inclusive, hence the + 1: 171 * 186 = 31806 pixels.
constexpr int PictureArea =
    (AlwaysPicture.Right - AlwaysPicture.Left + 1) * (AlwaysPicture.Bottom - AlwaysPicture.Top + 1);

}  // namespace

bool IsRunningCaption(const std::string& title, const std::string& particles) {
  const std::string start = "Vendrasil v1 / #Particles: ";
  const std::string rate = " / FPS: ";
  size_t rateAt = title.find(rate);
  if (title.rfind(start, 0) != 0 || rateAt == std::string::npos) return false;
  std::string count = title.substr(start.size(), rateAt - start.size());
  std::string frames = title.substr(rateAt + rate.size());
  bool countOk = particles.empty()
                     ? !count.empty() && count.find_first_not_of("0123456789,") == std::string::npos
                     : count == particles;
  // A leading zero is refused, so a caption showing 0 frames does not yet count as running.
  return countOk && !frames.empty() && frames[0] != '0' &&
         frames.find_first_not_of("0123456789") == std::string::npos;
}

bool IsLostLine(const std::string& text) {
  // The first newline must be the last character, which rules out a second line and an
  // unterminated one.
  return text.rfind("vendrasil: lost the connection to the Wayland compositor", 0) == 0 &&
         text.find('\n') == text.size() - 1;
}

OutputShot ClientArea(const OutputShot& output, int left, int top, int scale) {
  OutputShot client;
  if (output.Width < (left + ClientWidth) * scale || output.Height < (top + ClientHeight) * scale) {
    return client;
  }
  client.Width = ClientWidth;
  client.Height = ClientHeight;
  for (int y = 0; y < ClientHeight; ++y) {
    for (int x = 0; x < ClientWidth; ++x) {
      // Takes the top-left pixel of each scale x scale block.
      client.Pixels.push_back(output.At((left + x) * scale, (top + y) * scale));
    }
  }
  return client;
}

int ParticlesInDisk(const OutputShot& shot, int cx, int cy, int radius) {
  int count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      bool inDisk = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
      // CursorImage is relative to the pointer, so (cx, cy) must be where the pointer is.
      if (!inDisk || CursorImage.Holds(x - cx, y - cy)) continue;
      count += shot.At(x, y) != BackgroundColour;
    }
  }
  return count;
}

bool Settled(const OutputShot& shot) {
  // The width test comes first because PictureCoverage would read past an empty shot. Settled
  // needs more than 28625 covered pixels.
  return shot.Width == ClientWidth && PictureCoverage(shot) > PictureArea * 9 / 10;
}

LaunchOptions OnCompositor(const std::string& socket) {
  LaunchOptions options;
  options.DisplayUnset = true;
  // Not `= "C"`: GCC 12's -Wrestrict takes that copy, inlined here, for an overlapping one.
  options.Locale.assign(1, 'C');
  if (!socket.empty()) options.Environment.emplace_back("WAYLAND_DISPLAY", socket);
  return options;
}

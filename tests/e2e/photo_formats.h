// The test photo written in the formats besides JPEG, each as a camera or a phone writes it
// large: for the tests and the benchmark that show such a photo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Fills row y of the photo as R, G, B bytes.
using PhotoRows = std::function<void(int y, uint8_t* rgb)>;

// Writes a width x height photo in the format the path's extension names: ".png" (".i.png":
// interlaced), ".tif" (LZW, strips of libtiff's default size), ".webp" (lossy) or ".heic" (a
// grid of 512 x 512 HEVC tiles, as phones store their photos; 64 x 64 ones for a picture of at
// most 256 a side, so that it still has several). False, with a message on stderr, when it
// cannot.
bool WritePhoto(const std::string& path, int width, int height, const PhotoRows& rows);

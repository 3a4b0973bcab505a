// The window's client size from the working picture's size.
#pragma once

#include <cstdint>

// ScreenWidth: the picture width x 3.5 in double precision, rounded half to even.
uint32_t ComputeScreenWidth(float pictureWidth);
// ScreenHeight: the picture height x 2.5 in double precision, rounded half to even.
uint32_t ComputeScreenHeight(float pictureHeight);

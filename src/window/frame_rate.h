// The frame-rate counter behind the caption, refreshed a little less often than once a second.
#pragma once

#include <cstdint>
#include <string>

// Frames presented since the interval began, and the SecondsNow reading at which it began.
struct FrameRate {
  uint32_t FrameCounter;
  double IntervalStart;
};

// Begins the first interval now, with no frame counted.
void StartFrameRate(FrameRate* rate);

// Counts one presented frame. Once more than 0.99 s have passed since the interval began, sets
// the caption to baseCaption and the interval's frame count, and begins a new interval.
void CountFrame(FrameRate* rate, const std::string& baseCaption);

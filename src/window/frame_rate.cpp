#include "window/frame_rate.h"

#include "knobs.h"
#include "window/graphics_window.h"

void StartFrameRate(FrameRate* rate) {
  rate->FrameCounter = 0;
  rate->IntervalStart = SecondsNow();
}

void CountFrame(FrameRate* rate, const std::string& baseCaption) {
  rate->FrameCounter += 1;
  const double now = SecondsNow();
  // NaN compares false, so a broken reading never refreshes.
  if (!(now - rate->IntervalStart > RefreshAfterSeconds)) {
    return;
  }
  SetCaption(baseCaption + std::to_string(rate->FrameCounter));
  rate->FrameCounter = 0;
  // A fresh reading, not the one above: the time the caption change takes counts in neither
  // interval.
  rate->IntervalStart = SecondsNow();
}

/*
 * Serves a scripted clock and a caption log from state shared by the whole process, so each test
 * sets or clears what it relies on.
 */
#include "tests/support/fake_window_runtime.h"

#include "window/graphics_window.h"

namespace {

double ClockNow = 0.0;
double ClockStep = 0.0;
int ClockReadings = 0;
std::vector<std::string> Captions;

}  // namespace

void SetFakeClock(double now, double stepPerReading) {
  ClockNow = now;
  ClockStep = stepPerReading;
  ClockReadings = 0;
}

int FakeClockReadings() { return ClockReadings; }

// The live list itself: later captions appear in it and clearing empties it.
const std::vector<std::string>& RecordedCaptions() { return Captions; }

void ClearRecordedCaptions() { Captions.clear(); }

double SecondsNow() {
  const double reading = ClockNow;
  ClockNow += ClockStep;
  ++ClockReadings;
  return reading;
}

void SetCaption(const std::string& text) { Captions.push_back(text); }

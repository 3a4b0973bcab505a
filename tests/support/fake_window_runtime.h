// Stand-ins for the runtime's clock and caption, linked into unit tests in place of the window
// runtime so that the logic above them runs without a display.
#pragma once

#include <string>
#include <vector>

// Every SecondsNow reading from now on returns the clock, then advances it by stepPerReading.
void SetFakeClock(double now, double stepPerReading = 0.0);
// How many times SecondsNow has been read since the last SetFakeClock.
int FakeClockReadings();

// Every text passed to SetCaption, oldest first, since the last ClearRecordedCaptions.
const std::vector<std::string>& RecordedCaptions();
void ClearRecordedCaptions();

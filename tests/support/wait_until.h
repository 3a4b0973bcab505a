// The one way tests wait: for a condition, checked again and again until a deadline. A test
// never sleeps a fixed time hoping that something has happened by then.
#pragma once

#include <functional>

// Deadlines for what must happen on a healthy run. They are long on purpose: the tests run one
// job per core and then again under the sanitizers on a shared machine, and a deadline only
// costs time when the test is failing anyway.
inline constexpr int PatientMs = 30000;    // a program starting, a window appearing, an exit
inline constexpr int FrameWaitMs = 15000;  // something the next few frames show

// Checks `condition` until it holds (true) or `timeoutMs` has passed (false). The deadline
// itself gets a last check, so a zero timeout checks exactly once.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = PatientMs);

// What the runtime clock's tests on both platforms measure: how far a clock stands from its
// platform's reference clock.
#pragma once

// The offset of `read`'s readings from `reference`'s, from the tightest of a few brackets so
// that a preemption on a loaded machine does not count as disagreement.
template <typename Read, typename Reference>
double OffsetFromReference(Read read, Reference reference) {
  double best = 0.0;
  double bestWidth = 1e9;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const double before = reference();
    const double reading = read();
    const double after = reference();
    if (after - before < bestWidth) {
      bestWidth = after - before;
      best = reading - (before + after) / 2;
    }
  }
  return best;
}

// A millisecond a minute, as a rate: 16.7 parts per million.
inline constexpr double MostDriftPerMinute = 1e-3;

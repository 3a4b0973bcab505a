// The scale of a window: how many device pixels each of the program's pixels takes, each way.
// Only whole factors: each program pixel is then an exact block of device pixels, so every
// dot of the plot stays crisp; a desktop at 125 % or 150 % gets the whole factor below its
// scale, a window a little smaller than its other windows, never a blurred one.
#pragma once

#include <cstdint>

// The whole factor of a screen's dots per inch, 96 being 1: rounded down, within 1 and
// MostWindowScale (knobs.h); 1 for a value that is not positive (unset or unreadable).
int32_t WholeScaleOfDpi(double dotsPerInch);

// The whole factor a text spells in decimal digits alone, within 1 and MostWindowScale; 0 when
// it spells none (null, empty, a sign, a fraction, 0 or too large).
int32_t WholeScaleOfText(const char* text);

// A device position in the program's pixels: divided by the scale, rounded toward minus
// infinity, so that a position left of or above the window stays outside it.
int32_t LogicalCoordinate(int32_t device, int32_t scale);

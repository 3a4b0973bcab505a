// The program's knobs, in one place: every fixed number that sets how the scene looks and moves,
// how large the window is and how the program paces its frames. Constants are named in
// capitalised words run together, without a prefix, as everything else in the program is.
#pragma once

#include <cstddef>
#include <cstdint>

// --- The motion law and the plot ----------------------------------------------------------
// The wobble's reach in pixels, across and down, and how much slower the downward one turns.
inline constexpr double HorizontalWobble = 4.0;
inline constexpr double VerticalWobble = 5.0;
inline constexpr double VerticalWobbleTimeDivisor = 2.0;
// Each frame a particle goes this fraction's inverse of the way back home: a tenth.
inline constexpr double ReturnDivisor = 10.0;
// A particle is plotted from this coordinate on, its dot's corner this far before it.
inline constexpr double VisibleFrom = 1.0;
inline constexpr double DotOffset = 0.5;

// --- The push ------------------------------------------------------------------------------
// The push at rest is this many times the working picture's longer side; held, the left
// button weakens it by the step each frame, down to the floor.
inline constexpr float RadiusFactor = 5.0f;
inline constexpr int32_t RadiusStep = 100;
inline constexpr int32_t RadiusFloor = 10;

// --- The window ----------------------------------------------------------------------------
// The client area's sides as multiples of the working picture's.
inline constexpr double ScreenWidthFactor = 3.5;
inline constexpr double ScreenHeightFactor = 2.5;
// The least client area a picture gets, so that a tiny one still makes a usable window.
inline constexpr uint32_t LeastScreenWidth = 320;
inline constexpr uint32_t LeastScreenHeight = 240;
// Every byte of a cleared pixel holds it: a dark grey behind the particles.
inline constexpr uint8_t BackgroundByte = 0x40;

// --- Waiting for the window manager ------------------------------------------------------
// A window manager that never hands over the focus must not keep the program from starting:
// the window goes on without the focus after this many milliseconds. A map or focus request
// still unanswered is sent again this often, since a manager that is starting up may drop
// one it received before it was ready.
inline constexpr int32_t FocusWaitMs = 2000;
inline constexpr int32_t RequestRepeatMs = 250;
// A window manager answers a frame-extents request at once; one that does not is waited for
// this many milliseconds, no more.
inline constexpr int32_t FrameExtentsWaitMs = 500;

// --- The desktop's scale -------------------------------------------------------------------
// The largest whole factor a window is scaled up by: an 8K screen at 800 %.
inline constexpr int32_t MostWindowScale = 8;
// The dots per inch of a screen at 100 %.
inline constexpr double DotsPerInchAtScale1 = 96.0;

// --- Pace and limits -------------------------------------------------------------------------
// The pause between two frames, in milliseconds.
inline constexpr int32_t FramePauseMs = 5;
// The pause while the window cannot be seen: the scene goes on at about ten frames a second,
// the processor nearly idle, and a close request still ends it within this long.
inline constexpr int32_t HiddenFramePauseMs = 100;
// The caption's frame rate is refreshed once more than this many seconds have passed.
inline constexpr double RefreshAfterSeconds = 0.99;
// Particle counts are formed in single precision, which is exact up to 2^24.
inline constexpr uint32_t MostParticles = 16777216;
// A picture file named on the command line is refused past this size, from its size, before
// any of it is read: far above any photograph, well below what the imaging service would try
// to hold.
inline constexpr size_t MostPictureFileBytes = size_t{64} << 20;

// What each window system's runtime provides beside the one front end (runtime_front_end.cpp):
// the few steps in which the window systems differ. Each platform's runtime library defines
// them; the linker picks the one the build is for.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform_types.h"

struct OpenOutcome {
  HWND Window = nullptr;  // null when the window could not be made
  std::string Failure;    // one line, when it could not
};

// The window systems the backend opens windows on, as WindowSystemNames() gives them.
std::vector<std::string> CarriedWindowSystems();

// Readies the process for a window thread, on the program's thread before the thread starts;
// the failure line, empty when ready.
std::string PrepareWindowThread();

// The scale the desktop asks of a window opened now (whole factors, window_scale.h), on the
// program's thread; 1 when it asks none.
int32_t DesktopScale();

// The thread's body: makes a window of width x height of the program's pixels, each shown as
// scale x scale device pixels, captioned with the executable's name, then serves it until the
// stop request. Fulfils `outcome` once the window is open (or could not be made); the window is
// destroyed before the function returns.
void RunWindowThread(int32_t width, int32_t height, int32_t scale,
                     std::promise<OpenOutcome> outcome);

// Wakes the thread so that it picks up the caption waiting in SharedRuntime().
void WakeWindowThread(HWND window);

// Asks the thread to destroy the window and end (StopRequested is already set).
void PostStopRequest(HWND window);

// Once the thread has ended: releases what PrepareWindowThread and the window left to the
// program's thread.
void ReleaseWindowThread();

// Given by the front end to the backends: the scale of the next window, SetWindowScale's, else
// the desktop's (asked once per process, so that the work area and the window agree).
int32_t ChosenWindowScale();
// Given by the front end: true when SetWindowScale chose the scale, which the window then keeps
// whatever monitor it is on.
bool WindowScaleRequested();

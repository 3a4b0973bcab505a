// The --scale=N option: how many device pixels each program pixel takes, each way.
#pragma once

#include <cstdint>
#include <string>

// True when `argument` is the scale option, with or without its value.
bool IsScaleOption(const char* argument);

// Reads the scale option's whole factor, 1 to MostWindowScale (knobs.h), into *scale; else
// returns the problem, one line without the program's name.
std::string ReadScaleOption(const char* argument, int32_t* scale);

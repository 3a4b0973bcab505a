// The caption's fixed part: the program's name and the particle count grouped by threes.
#pragma once

#include <cstdint>
#include <string>

// The count in decimal, the user's thousands separator between groups of three digits.
std::string FormatCount(uint32_t count);

// Sets the caption to "Vendrasil v1 / #Particles: <count> / FPS: " and returns that text.
std::string ComposeBaseCaption(uint32_t count);

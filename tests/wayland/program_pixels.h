// What the Wayland tests look for in the program's window: its caption, its lost-compositor
// line, and the default picture's particles in its client area read back from the output.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/launched_program.h"
#include "tests/wayland/compositor_session.h"

inline constexpr char AppId[] = "vendrasil";
inline constexpr uint32_t BackgroundColour = 0x404040;
inline constexpr int ClientWidth = 924;
inline constexpr int ClientHeight = 660;
inline constexpr int CentreX = ClientWidth / 2;
inline constexpr int CentreY = ClientHeight / 2;
// Where the default picture's particles always are, and beyond which none goes (as in
// tests/e2e/program_fixture.h, the reach widened by 24 pixels each way: under the sanitizers
// the picture's corner was seen 7 pixels past it), inclusive.
struct Box {
  int Left, Top, Right, Bottom;
  bool Holds(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};
inline constexpr Box AlwaysPicture = {400, 250, 570, 435};
inline constexpr Box Reachable = {276, 146, 694, 539};
// An output without a cursor plane has the pointer's arrow drawn into what is read back, right
// of and below the pointer, its shadow a little beyond.
inline constexpr Box CursorImage = {-4, -4, 28, 36};

// A caption with a frame rate: "Vendrasil v1 / #Particles: <particles> / FPS: <frames>", any
// count of particles when `particles` is empty.
bool IsRunningCaption(const std::string& title, const std::string& particles);
// The one line of a lost compositor.
bool IsLostLine(const std::string& text);
// The client area at (left, top) cut out of a shot of the output, scaled down by `scale`.
OutputShot ClientArea(const OutputShot& output, int left, int top, int scale = 1);
// Pixels of the disk around (cx, cy) that are particles (not the background), the cursor's
// image left out.
int ParticlesInDisk(const OutputShot& shot, int cx, int cy, int radius);
// The picture's middle covered by particles, as it is once they are home.
bool Settled(const OutputShot& shot);
// The program's launch on the compositor at `socket` (none when empty), with no X display.
LaunchOptions OnCompositor(const std::string& socket);

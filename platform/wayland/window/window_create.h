// Making the window and taking it down, on the runtime's thread: the surface and its toplevel
// role, the frame (the compositor's through xdg-decoration, else libdecor's), the fixed size,
// the title, and the wait until the compositor has shown it.
#pragma once

#include <cstdint>
#include <string>

#include "wayland_connection.h"

// Connects and makes a width x height window titled `title`, shown once with the runtime's own
// black content. False with *failure set (one line) when it cannot; what was made is taken
// down again.
bool CreateGraphicsWindow(WaylandConnection* connection, int32_t width, int32_t height,
                          const std::string& title, std::string* failure);

// The caption as the toplevel's title.
void SetWindowTitle(WaylandConnection* connection, const std::string& title);

// Takes the window down and closes the connection.
void DestroyGraphicsWindow(WaylandConnection* connection);

// Xlib ends the process from its default handler when the connection breaks. Every X
// connection of ours goes through this instead, so the user gets one clear line and a failure
// status rather than Xlib's multi-line dump.
#pragma once

// Installs the process-wide handler for a lost X connection. Safe to call more than once.
void InstallLostConnectionHandler();

// The one X error trap of the process. Xlib has one error handler and one I/O error handler
// for the whole process, and the default ones end it; every X connection of the platform (the
// window runtime's, the GDI stand-in's) is opened here, so that both handlers are ours.
//
// An error on one of our connections is recorded while a trap is open on it and passed to the
// platform's one warning line otherwise; an error on a connection that is not ours goes to
// whatever handler was installed before. A lost connection ends the process with one line.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Opens a connection with the handlers in place. Null when the server cannot be reached or
// refuses the connection, with *failure set to one line that names the display and gives the
// server's reason when it gave one; Xlib's own text for it never reaches stderr.
Display* OpenXConnection(const char* name, std::string* failure);
// Closes a connection of OpenXConnection; errors of its last requests are still swallowed.
void CloseXConnection(Display* display);

// From now until EndXErrorTrap, X errors on the display are recorded instead of reported.
// Earlier requests are synced first, so their errors are not the trap's. Traps do not nest.
void BeginXErrorTrap(Display* display);
// Waits until the server has answered everything sent so far (a round trip, unless a reply or
// event to the last request is in already) and ends the trap: the code of the first error it
// recorded, Success when there was none.
int EndXErrorTrap(Display* display);
// Waits until the server has answered the request of `serial`, reading its event, reply or
// error (or a later request's) as it comes in: no round trip, which would wait for the requests
// sent after it too. Only for a request the server answers, such as a put that sends its
// completion.
void AwaitRequestAnswered(Display* display, unsigned long serial);

// The server's text for an error code, such as "BadWindow (invalid Window parameter)".
std::string XErrorText(Display* display, int code);

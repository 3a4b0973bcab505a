// A desktop notification: where a user who started the program from a menu or a file manager
// sees what went wrong, since nobody reads its stderr.
#pragma once

#include <string>

// Asks the session's notification service to show `line`, and waits for its answer a moment at
// most. Does nothing when there is no session bus, no service on it, or it does not answer in
// time: the line is on stderr already.
void NotifyDesktop(const std::string& line);

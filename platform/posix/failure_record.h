// What the platform's stand-ins do instead of printing: a failing call records why, and the
// driver reads it through LastPlatformFailure (platform_failure.h). The one thing a stand-in
// says by itself is a warning about something that works, but worse than it should.
#pragma once

#include <string>

// Records why `call` failed on this thread; LastPlatformFailure gives it back, as "<call>:
// <why>", or the why alone where no call is named (a picture's words, for its user).
void RecordPlatformFailure(const std::string& call, const std::string& why);

// Writes "vendrasil: warning: <text>" as one line on stderr, the first time this text comes.
void WarnOnce(const std::string& text);

// Writes the process's one failure line (with its newline) to stderr, and returns true; every
// later call writes nothing and returns false once that line is out (or after two seconds of a
// stderr that takes nothing), so that a caller ending the process cannot cut it off. The
// driver's reason and a lost X connection noticed by another thread at the same moment must
// make one whole line.
bool WriteFailureLine(const std::string& line);

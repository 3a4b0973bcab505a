// What the platform's stand-ins do instead of printing: a failing call records why, and the
// driver reads it through LastPlatformFailure (platform_failure.h). The one thing a stand-in
// says by itself is a warning about something that works, but worse than it should.
#pragma once

#include <string>

// Records why `call` failed on this thread; LastPlatformFailure gives it back.
void RecordPlatformFailure(const std::string& call, const std::string& why);

// Writes "vendrasil: warning: <text>" as one line on stderr, the first time this text comes.
void WarnOnce(const std::string& text);

// Why a platform call failed, for the one line the driver prints.
#pragma once

#include <string>

// Why the last system call on this thread that failed did so: the system's text for the
// thread's last error code; empty when it holds none.
std::string LastPlatformFailure();

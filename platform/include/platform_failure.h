// Why a platform call failed, for the one line the driver prints.
#pragma once

#include <string>

// Why the last platform call on this thread that failed did so, as "<call>: <why>"; empty when
// none has failed.
std::string LastPlatformFailure();

// The system's words for its error codes.
#pragma once

#include <string>

#include "platform_types.h"

// The text for an error code, on one line and without its closing full stop.
std::string SystemErrorText(DWORD error);

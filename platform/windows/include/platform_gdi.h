// The GDI calls the pixel surface uses: on Windows the real ones, declared by <windows.h>.
#pragma once

#include "platform_types.h"

// Starting and stopping the imaging service around every other imaging call.
#pragma once

#include "platform_imaging.h"

// Starts the service (version 1, no debug callback). False when it cannot start.
bool StartImaging(ULONG_PTR* imagingToken);
// Hands the token back to the service.
void StopImaging(ULONG_PTR imagingToken);

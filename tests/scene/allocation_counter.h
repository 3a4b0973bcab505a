// Counts the program's heap allocations, so a test can check that a step allocates nothing.
#pragma once

#include <cstdint>

// Calls of the global operator new since the test program started.
int64_t AllocationCount();

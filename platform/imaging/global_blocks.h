// What the Linux stand-in adds to the kernel's global memory calls: a view of the live blocks,
// so that a test can find a block that the code under test allocated and never handed out.
#pragma once

#include <vector>

#include "platform_imaging.h"

// The blocks that are allocated now, oldest first.
std::vector<HGLOBAL> LiveGlobalBlocks();

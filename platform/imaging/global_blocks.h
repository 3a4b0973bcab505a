// What the Linux stand-in adds to the kernel's global memory calls: a view of the live blocks,
// so that a test can find a block that the code under test allocated and never handed out; and
// the block behind a stream, so that the imaging service reads a file in place.
#pragma once

#include <cstdint>
#include <vector>

#include "platform_imaging.h"

// The blocks that are allocated now, oldest first.
std::vector<HGLOBAL> LiveGlobalBlocks();
// The block a stream of CreateStreamOnHGlobal reads, with *position its place in it; null for
// a stream of any other kind.
HGLOBAL StreamBlock(IStream* stream, uint64_t* position);

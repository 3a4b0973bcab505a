// The fast sine's constants: the phase of an angle and the scale of the integer polynomial's
// result (SineOfPhases in lane_kernel.h).
#pragma once

#include <bit>
#include <cstdint>

// 2^32 / (2 pi): phase units per radian.
inline constexpr double PhaseScale = std::bit_cast<double>(uint64_t{0x41C45F306DC9C883});
// 1.5 * 2^52: after adding it, the low 32 bits of the pattern hold the rounded phase.
inline constexpr double PhaseBias = std::bit_cast<double>(uint64_t{0x4338000000000000});
// The double nearest to -1/161906688; maps the crest of the first half-turn to exactly 1.0.
inline constexpr double ResultScale = std::bit_cast<double>(uint64_t{0xBE3A87053BA28844});
// Added to a phase to turn the sine into the cosine.
inline constexpr uint32_t QuarterTurn = 0x40000000u;

static_assert(PhaseScale == 683565275.5764316);
static_assert(PhaseBias == 6755399441055744.0);

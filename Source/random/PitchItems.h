#pragma once

#include "random/RandomSource.h"

#include <array>

namespace gyrelles::random
{

// A pitch row for the 21 pitch steps and the quantiser's pitch classes to go with it.
struct PitchRow
{
    std::array<int, 22> pitch{};      // steps 1 .. 21 (index 0 unused)
    std::array<bool, 13> quantiser{}; // pitch classes C .. B at 1 .. 12 (index 0 unused)
};

// The "randomizer" ids that set a pitch row: 2 .. 7 draw one pitch per step from the chromatic
// octave or a scale, 8 .. 13 set a fixed run through the same scale from C.
constexpr int kFirstPitchItem = 2;
constexpr int kLastPitchItem = 13;
constexpr bool isPitchItem(int item)
{
    return item >= kFirstPitchItem && item <= kLastPitchItem;
}

// The row of pitch item `item` (2 .. 13). Drawn items take one draw per step, in step order; fixed
// runs take none. Any other item gives an empty row and takes no draw.
PitchRow pitchItem(int item, RandomSource& source);

} // namespace gyrelles::random

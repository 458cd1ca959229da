#pragma once

#include <array>
#include <optional>

namespace gyrelles::analysis
{

// The twelve "Quantiser Include" switches at indices 1 .. 12 (C .. B); index 0 is unused.
using QuantiserSwitches = std::array<bool, 13>;

inline constexpr QuantiserSwitches AllPitchClasses{false, true, true, true, true, true, true,
                                                   true,  true, true, true, true, true};

// The nearest note at or near `note` whose pitch class is switched on: offsets 0, +1, -1 .. +6 in
// that order, candidates limited to 0 .. 131. Empty when no candidate qualifies, which is the case
// for every note below -6 or above 136. The search is bounded by the table sizes.
std::optional<int> nearestIncludedNote(int note, const QuantiserSwitches& included);

bool anyIncluded(const QuantiserSwitches& included);

} // namespace gyrelles::analysis

/*
 * Tries the offsets of the QuantiserAction table in order and returns the first in-range note
 * whose pitch class matches a switched-on Quantiser entry; anyIncluded tells whether any switch is
 * on, and index 0 is skipped throughout.
 */
#include "QuantiserSearch.h"

#include "NoteTables.h"

namespace gyrelles::analysis
{

namespace
{
// The highest candidate: pitch class 11 in the eleventh octave (11 + 12 * 10).
constexpr int highestCandidate = 131;
} // namespace

std::optional<int> nearestIncludedNote(int note, const QuantiserSwitches& included)
{
    for (std::size_t o = 1; o <= 12; ++o)
    {
        const long long candidate = static_cast<long long>(note) + QuantiserAction[o];
        // Out-of-range candidates are skipped, which also keeps the % 12 below working on
        // non-negative values.
        if (candidate < 0 || candidate > highestCandidate)
            continue;
        for (std::size_t k = 1; k <= 12; ++k)
            if (included[k] && candidate % 12 == Quantiser[k])
                return static_cast<int>(candidate);
    }
    return std::nullopt;
}

bool anyIncluded(const QuantiserSwitches& included)
{
    for (std::size_t k = 1; k <= 12; ++k)
        if (included[k])
            return true;
    return false;
}

} // namespace gyrelles::analysis

#include "TickClock.h"

#include <cmath>

namespace gyrelles
{
namespace
{
// Positions are compared with this slack (in sixteenths) so that a host reporting 1.9999999999
// for 2.0 still counts as on the boundary.
constexpr double kEpsilon = 1.0e-9;

} // namespace

bool clockUsable(const HostPosition& host)
{
    return host.hasTempo && std::isfinite(host.bpm) && host.bpm > 0.0 && std::isfinite(host.sampleRate) &&
           host.sampleRate > 0.0 && host.hasPpq && std::isfinite(host.ppq) && host.numSamples > 0;
}

void TickClock::resetBefore(double ppq)
{
    if (!std::isfinite(ppq))
    {
        lastTickedSixteenth = kNone;
        previousEnd = kNoEnd;
        return;
    }
    lastTickedSixteenth = static_cast<int64_t>(std::ceil(ppq * 4.0 - kEpsilon)) - 1;
    previousEnd = kNoEnd;
}

int TickClock::findTick(const HostPosition& host)
{
    if (!clockUsable(host))
        return -1;

    const double sixteenthsPerSample = host.bpm / 60.0 / host.sampleRate * 4.0;
    const double start = host.ppq * 4.0; // in sixteenths

    if (!host.playing)
    {
        // Stopped: report a boundary inside the block without remembering it; nothing steps.
        const double next = std::ceil(start - kEpsilon);
        const double offset = std::ceil((next - start) / sixteenthsPerSample - kEpsilon);
        return offset <= host.numSamples ? static_cast<int>(std::max(0.0, offset)) : -1;
    }

    const double end = start + sixteenthsPerSample * host.numSamples;
    const double previous = previousEnd;
    previousEnd = end;

    // A boundary at or before the block start that has not ticked: when the previous block, by its
    // own position, ended before it, jitter moved it before this start and it ticks now. When it
    // lay inside the previous block, that block already had its one tick and it is not played late.
    const auto atOrBefore = static_cast<int64_t>(std::floor(start + kEpsilon));
    if (lastTickedSixteenth == kNone || atOrBefore > lastTickedSixteenth)
    {
        lastTickedSixteenth = atOrBefore;
        if (previous == kNoEnd || static_cast<double>(atOrBefore) > previous - kEpsilon)
            return 0;
    }

    const int64_t next = lastTickedSixteenth + 1;
    const double offset = std::ceil((static_cast<double>(next) - start) / sixteenthsPerSample - kEpsilon);
    if (offset > host.numSamples)
        return -1;
    lastTickedSixteenth = next;
    return static_cast<int>(std::max(0.0, offset));
}

} // namespace gyrelles

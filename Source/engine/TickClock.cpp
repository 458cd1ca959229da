#include "TickClock.h"

#include <algorithm>
#include <cmath>

namespace gyrelles
{
namespace
{
// Positions are compared with this slack (in sixteenths) so that a host reporting 1.9999999999
// for 2.0 still counts as on the boundary.
constexpr double kEpsilon = 1.0e-9;

} // namespace

bool tempoUsable(double bpm)
{
    return std::isfinite(bpm) && bpm >= kMinBpm && bpm <= kMaxBpm;
}

bool sampleRateUsable(double rate)
{
    return std::isfinite(rate) && rate >= 1.0 && rate <= kMaxSampleRate;
}

bool positionUsable(double ppq)
{
    return std::isfinite(ppq) && std::abs(ppq) <= kMaxPpq;
}

bool clockUsable(const HostPosition& host)
{
    return host.hasTempo && tempoUsable(host.bpm) && sampleRateUsable(host.sampleRate) && host.hasPpq &&
           positionUsable(host.ppq) && host.numSamples > 0;
}

void TickClock::resetBefore(double ppq)
{
    previousEnd = kNoEnd;
    lastTickedSixteenth =
        positionUsable(ppq) ? static_cast<int64_t>(std::ceil(ppq * 4.0 - kEpsilon)) - 1 : kNone;
}

int TickClock::findTicks(const HostPosition& host, int (&offsets)[kMaxTicksPerBlock])
{
    if (!clockUsable(host))
        return 0;

    const double sixteenthsPerSample = host.bpm / 60.0 / host.sampleRate * 4.0;
    const double start = host.ppq * 4.0; // in sixteenths
    const auto offsetOf = [&](double boundary)
    { return std::max(0.0, std::ceil((boundary - start) / sixteenthsPerSample - kEpsilon)); };

    if (!host.playing)
    {
        // Stopped: report a boundary inside the block without remembering it; nothing steps.
        const double offset = offsetOf(std::ceil(start - kEpsilon));
        if (offset > host.numSamples)
            return 0;
        offsets[0] = static_cast<int>(offset);
        return 1;
    }

    const double end = start + sixteenthsPerSample * host.numSamples;
    const double previous = previousEnd;
    previousEnd = end;

    int count = 0;
    // A boundary at or before the block start that has not ticked: when the previous block, by its
    // own position, ended before it, jitter moved it before this start and it ticks now. When it
    // lay inside the previous block, that block already ticked it or had no room left for it.
    const auto atOrBefore = static_cast<int64_t>(std::floor(start + kEpsilon));
    if (lastTickedSixteenth == kNone || atOrBefore > lastTickedSixteenth)
    {
        if (previous == kNoEnd || static_cast<double>(atOrBefore) > previous - kEpsilon)
        {
            lastTickedSixteenth = atOrBefore;
            offsets[count++] = 0;
        }
        else if (lastTickedSixteenth == kNone)
            lastTickedSixteenth = atOrBefore;
    }

    while (count < kMaxTicksPerBlock)
    {
        const int64_t next = lastTickedSixteenth + 1;
        const double offset = offsetOf(static_cast<double>(next));
        if (offset > host.numSamples)
            break;
        lastTickedSixteenth = next;
        offsets[count++] = static_cast<int>(offset);
    }
    return count;
}

} // namespace gyrelles

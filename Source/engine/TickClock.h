#pragma once

#include <cstdint>

namespace gyrelles
{

// What the host says at the start of a block.
struct HostPosition
{
    bool playing = false;
    bool hasTempo = false;
    double bpm = 0.0;
    bool hasPpq = false;
    double ppq = 0.0; // quarter notes at the block's first sample
    double sampleRate = 0.0;
    int numSamples = 0;
};

// Whether a block's values allow an internal clock at all: a positive finite tempo and sample
// rate and a finite position.
bool clockUsable(const HostPosition& host);

// Finds the sixteenth-note tick of a block. A tick lands on the first sample at or after a
// sixteenth boundary, at most one per block (a block holding two boundaries plays the first).
// While the transport plays it remembers the last boundary that ticked, so that host position
// jitter can neither skip a boundary (one that moved just before the block start ticks at offset
// 0) nor play it twice.
class TickClock
{
public:
    static constexpr int64_t kNone = INT64_MIN;

    // Forget what ticked and continue from the boundaries strictly before `ppq`, so that a
    // boundary exactly at `ppq` still ticks (a reset at 0, a relocation onto a beat).
    void resetBefore(double ppq);

    // Sample offset of the block's tick (0 .. numSamples), or -1 when none. The offset equals
    // numSamples when the boundary lies on the first sample of the next block.
    int findTick(const HostPosition& host);

private:
    static constexpr double kNoEnd = -1.0e300;
    int64_t lastTickedSixteenth = kNone;
    double previousEnd = kNoEnd; // where the previous playing block ended, in sixteenths
};

} // namespace gyrelles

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

// Host values outside these ranges are absurd and count as missing: a tempo below 1 BPM or above
// 10 000 BPM, a sample rate outside 1 Hz .. 10 MHz, a position beyond 10^15 quarter notes (where
// sixteenths no longer fit the arithmetic exactly).
constexpr double kMinBpm = 1.0;
constexpr double kMaxBpm = 10000.0;
constexpr double kMaxSampleRate = 1.0e7;
constexpr double kMaxPpq = 1.0e15;

bool tempoUsable(double bpm);
bool sampleRateUsable(double rate);
bool positionUsable(double ppq);

// Whether a block's values allow an internal clock at all: a usable tempo, sample rate and position.
bool clockUsable(const HostPosition& host);

// Finds the sixteenth-note ticks of a block. A tick lands on the first sample at or after a
// sixteenth boundary; every boundary the transport crosses ticks once, in order, whatever the
// block size. While the transport plays it remembers the last boundary that ticked, so that host
// position jitter can neither skip a boundary (one that moved just before the block start ticks at
// offset 0) nor play it twice.
class TickClock
{
public:
    static constexpr int64_t kNone = INT64_MIN;
    // More boundaries than this in one block (absurd block sizes or tempi) tick in the next blocks.
    static constexpr int kMaxTicksPerBlock = 64;

    // Forget what ticked and continue from the boundaries strictly before `ppq`, so that a
    // boundary exactly at `ppq` still ticks (a reset at 0, a relocation onto a beat).
    void resetBefore(double ppq);

    // Writes the sample offsets of the block's ticks (each 0 .. numSamples, ascending) to `offsets`
    // and returns how many there are (at most kMaxTicksPerBlock). An offset equal to numSamples
    // lies on the first sample of the next block. While the transport is stopped it reports the
    // boundary inside the block, if any, without remembering it.
    int findTicks(const HostPosition& host, int (&offsets)[kMaxTicksPerBlock]);

private:
    static constexpr double kNoEnd = -1.0e300;
    int64_t lastTickedSixteenth = kNone;
    double previousEnd = kNoEnd; // where the previous playing block ended, in sixteenths
};

} // namespace gyrelles

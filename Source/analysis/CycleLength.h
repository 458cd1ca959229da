#pragma once

// How long the active rhythms take to repeat together (LCM), and with the pitch sequence's
// verified period, rhythm and pitch together; in sixteenths, and as beats and remaining sixteenths.

#include "PitchSimulation.h"

#include <array>

namespace gyrelles::analysis
{

// Least common multiple of two cycle lengths, computed as x / gcd(x, y) * y in 64 bits and held at
// INT_MAX when it is larger. Lengths below 1 count as 1 (a sequencer that adds no cycle).
int lcmSaturating(int x, int y);

// The cycle a sequencer adds: length x speed for "Rhythm Only" and "Pitch and Rhythm", else 1.
int rhythmCycle(int type, int beats, int speed);

struct CycleLengths
{
    int LCM = 16;
    int BeatCount1 = 4, Remainder1 = 0;
    int LCM_PitchPlus = 16;
    int BeatCount2 = 4, Remainder2 = 0;
};

// The rhythm figures from the four cycles; when a pitch simulation ran since the last call
// (`pitchStreamCalculated`), also the rhythm-and-pitch figures, which otherwise keep their values.
void LowestCommonMultiple(const std::array<int, 4>& cycles, const PitchFigures& pitch,
                          bool pitchStreamCalculated, CycleLengths& out);

// The loop length as the editor publishes it to the engine: a float no larger than the largest
// float that still fits in an int (2,147,483,520).
float publishedLoopLength(int length);

} // namespace gyrelles::analysis

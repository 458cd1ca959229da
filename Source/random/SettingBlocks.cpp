/*
 * Draws the sequencer, velocity and Euclidean rhythm blocks from a RandomSource, each with a fixed
 * number and order of draws. drawFrom maps one draw onto a run of consecutive values, and
 * pulseChoices bounds the rhythm's Steps draw by the randomisation level.
 */
#include "random/SettingBlocks.h"

#include <algorithm>

namespace gyrelles::random
{
namespace
{

// A draw of `choices` values from `first` on.
int drawFrom(RandomSource& source, int first, int choices)
{
    return source.next() % choices + first;
}

struct Range
{
    int first, choices;
};

// Entry k - 1 gives velocity step k its lowest value and its count of values; for example, step 1
// falls in 116 .. 125.
constexpr Range kVelocityRanges[] = {{116, 10}, {91, 20}, {101, 20}, {91, 30},
                                     {101, 20}, {91, 20}, {101, 20}, {101, 25}};

} // namespace

SequencerSettings sequencerSettings(RandomSource& source)
{
    SequencerSettings s;
    const int lengthIndex = source.next() % 17;
    s.pitchSteps = lengthIndex + 5;
    const int stepDraw = source.next();
    // The step-size draw is taken even when it goes unused; lengthIndex 3 (8 pitch steps) gives
    // ids 1 .. 3.
    s.stepSizeId = lengthIndex == 0 ? 1 : stepDraw % lengthIndex + 1;
    s.path = drawFrom(source, 1, 6);
    s.range = drawFrom(source, 1, 176);
    s.swing = drawFrom(source, 1, 21);
    s.gate = drawFrom(source, 2001, 2000);
    s.humanise = drawFrom(source, 51, 200);
    s.pivot = drawFrom(source, 49, 24);
    return s;
}

VelocitySettings velocitySettings(RandomSource& source)
{
    VelocitySettings v;
    for (int step = 1; step <= 8; ++step)
    {
        const auto& r = kVelocityRanges[step - 1];
        v.velocity[static_cast<std::size_t>(step)] = drawFrom(source, r.first, r.choices);
    }
    v.velocitySteps = drawFrom(source, 3, 6);
    return v;
}

int pulseChoices(int level, int lengthIndex)
{
    const int beats = lengthIndex + 4;
    switch (level)
    {
    case 1:
        // For example, lengthIndex 5 gives 9 beats and 9 / 3 = 3, so Steps is drawn from 1 .. 3;
        // below 9 beats it is drawn from 1 .. 2.
        return beats / 3 >= 3 ? beats / 3 : 2;
    case 2:
        return beats / 2 >= 4 ? beats / 2 : 3;
    case 3:
        return std::max(lengthIndex, 1) + 3;
    default:
        return lengthIndex + 3;
    }
}

RhythmSettings rhythmSettings(int level, RandomSource& source)
{
    RhythmSettings r;
    for (int n = 1; n <= 4; ++n)
    {
        auto& e = r.sequencer[static_cast<std::size_t>(n)];
        if (n == 1)
            e.type = 4;
        else if (n < 4)
            e.type = drawFrom(source, 2, 3);
        else
            e.type = drawFrom(source, 1, 4);
        // Length index 0 .. 30 makes Beats 4 .. 34, the range pulseChoices is given.
        const int lengthIndex = source.next() % 31;
        e.beats = lengthIndex + 4;
        e.steps = drawFrom(source, 1, pulseChoices(level, lengthIndex));
    }
    r.levelAfter = 4;
    return r;
}

} // namespace gyrelles::random

// Cycle lengths: the least common multiple in 64 bits, held at INT_MAX, the sequencers' cycles by
// type, the pitch period folded in, and the float published to the engine.
#include "analysis/CycleLength.h"

#include <gtest/gtest.h>

#include <climits>

using namespace gyrelles::analysis;

// 544 and 543 are coprime, so their product 295392 is expected. 65536 × 65537 passes INT_MAX, so
// the result is held at INT_MAX. A zero argument is expected to give the other value.
TEST(CycleLength, LeastCommonMultiple)
{
    struct Case
    {
        int x, y, expected;
    };
    const Case cases[] = {
        {16, 12, 48},
        {1, 1, 1},
        {7, 7, 7},
        {1, 9, 9},
        {9, 1, 9},
        {0, 12, 12},
        {-4, 6, 6},
        {544, 543, 295392},
        {65536, 65537, INT_MAX},
        {INT_MAX, 2, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lcmSaturating(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(CycleLength, RhythmAndPitchFigures)
{
    const PitchFigures none{};
    const PitchFigures period24{24, 24, true, 1};
    const PitchFigures unverified{24, 24, false, 0};
    struct Case
    {
        const char* what;
        std::array<int, 4> cycles;
        PitchFigures pitch;
        int lcm, beats1, rest1, pitchPlus, beats2, rest2;
    };
    // The expected counts follow BeatCount = LCM / 4 and Remainder = LCM % 4. For example, 15
    // gives 3 and 3, and 48 gives 12 and 0.
    const Case cases[] = {
        {"16 and 12, rhythm only",
         {rhythmCycle(3, 16, 1), rhythmCycle(3, 12, 1), rhythmCycle(1, 30, 1), rhythmCycle(1, 7, 1)},
         none,
         48,
         12,
         0,
         48,
         12,
         0},
        {"pitch only", {rhythmCycle(2, 16, 1), rhythmCycle(2, 13, 3), 1, 1}, none, 1, 0, 1, 1, 0, 1},
        {"speed counts", {rhythmCycle(4, 5, 3), 1, 1, 1}, none, 15, 3, 3, 15, 3, 3},
        {"verified pitch period", {16, 1, 1, 1}, period24, 16, 4, 0, 48, 12, 0},
        {"unverified pitch period", {16, 1, 1, 1}, unverified, 16, 4, 0, 16, 4, 0},
        {"the worst four", {496, 435, 299, 209}, period24, INT_MAX, INT_MAX / 4, 3, INT_MAX, INT_MAX / 4, 3},
    };
    for (const auto& c : cases)
    {
        CycleLengths out;
        LowestCommonMultiple(c.cycles, c.pitch, true, out);
        EXPECT_EQ(out.LCM, c.lcm) << c.what;
        EXPECT_EQ(out.BeatCount1, c.beats1) << c.what;
        EXPECT_EQ(out.Remainder1, c.rest1) << c.what;
        EXPECT_EQ(out.LCM_PitchPlus, c.pitchPlus) << c.what;
        EXPECT_EQ(out.BeatCount2, c.beats2) << c.what;
        EXPECT_EQ(out.Remainder2, c.rest2) << c.what;
    }
}

TEST(CycleLength, PitchFiguresKeptWithoutANewSimulation)
{
    CycleLengths out;
    LowestCommonMultiple({16, 1, 1, 1}, {24, 24, true, 1}, true, out);
    // This call passes false and no pitch figures. LCM is recomputed to 12, while LCM_PitchPlus
    // keeps the 48 from the first call.
    LowestCommonMultiple({12, 1, 1, 1}, {}, false, out);
    EXPECT_EQ(out.LCM, 12);
    EXPECT_EQ(out.LCM_PitchPlus, 48);
}

TEST(CycleLength, PublishedLengthFitsAnInt)
{
    EXPECT_EQ(publishedLoopLength(300), 300.0f);
    // INT_MAX is not a float. The expected 2147483520 is 2^31 − 128, the largest float not above
    // INT_MAX.
    EXPECT_EQ(publishedLoopLength(INT_MAX), 2147483520.0f);
    EXPECT_LE(static_cast<double>(publishedLoopLength(INT_MAX)), static_cast<double>(INT_MAX));
}

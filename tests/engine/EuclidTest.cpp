/*
 * Checks three things about the Euclidean rhythm code. rebuildPattern turns the pulse, length,
 * speed, offset, inversion and reversal settings into a per-tick pattern. euclidTick steps through
 * that pattern and returns a value that depends on the type. stepKindFromSum maps weighted sums to
 * step kinds. Each pattern case sets the fields of a fresh EuclidSeq and then rebuilds it before
 * reading pattern.
 */
#include "engine/Euclid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gyrelles;

namespace
{

std::vector<int> hits(const EuclidSeq& e)
{
    std::vector<int> r;
    // A cycle has length × speed ticks. For example, 4 of 16 at speed 2 spans 32 ticks, with hits
    // at 0, 8, 16 and 24.
    for (int i = 0; i < e.length * e.speed; ++i)
        if (e.pattern[i] == 1)
            r.push_back(i);
    return r;
}

struct Case
{
    int pulses, length, speed, offset;
    bool inverted, reversed;
    std::vector<int> expected;
};

} // namespace

TEST(Euclid, PatternsFromSettings)
{
    // Offset 1 leaves the pattern unrotated, and offset n moves every hit by n − 1 ticks: 4 of 16
    // gives 0, 4, 8, 12 at offset 1 and 2, 6, 10, 14 at offset 3.
    const Case cases[] = {
        {4, 16, 1, 1, false, false, {0, 4, 8, 12}},
        {3, 8, 1, 1, false, false, {0, 3, 6}},
        {5, 8, 1, 1, false, false, {0, 2, 3, 5, 6}},
        {1, 16, 1, 1, false, false, {0}},
        {4, 16, 2, 1, false, false, {0, 8, 16, 24}}, // speed stretches steps
        {4, 16, 1, 3, false, false, {2, 6, 10, 14}}, // offset rotates
        {4, 16, 1, 1, true, false, {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}},
        {2, 4, 2, 1, true, false, {2, 6}},    // inversion leaves filler ticks empty
        {3, 8, 1, 1, false, true, {1, 4, 7}}, // reversal after rotation
        {3, 8, 1, 2, false, true, {0, 3, 6}},
        {6, 6, 1, 1, false, false, {0, 1, 2, 3, 4, 5}}, // pulses >= length: all hits
        {34, 2, 1, 1, false, false, {0, 1}},
        {1, 2, 1, 34, false, false, {1}},            // offset beyond the cycle wraps: (34-1) mod 2
        {4, 16, 1, 34, false, false, {1, 5, 9, 13}}, // (34-1) mod 16 = 1
        {17, 34, 16, 1, false, false, {}},           // full 544-tick cycle, checked below
    };
    for (const auto& c : cases)
    {
        EuclidSeq e;
        e.pulses = c.pulses;
        e.length = c.length;
        e.speed = c.speed;
        e.offset = c.offset;
        e.inverted = c.inverted;
        e.reversed = c.reversed;
        rebuildPattern(e);
        // An empty expected list marks the 544-tick case, which is checked only by its hit count
        // and by tick 528, the first tick of step 34.
        if (c.expected.empty())
        {
            EXPECT_EQ(hits(e).size(), 17u);
            EXPECT_EQ(e.pattern[543 - 15], 0); // last step's hit position is a multiple of 16
            continue;
        }
        EXPECT_EQ(hits(e), c.expected)
            << c.pulses << "/" << c.length << " speed " << c.speed << " offset " << c.offset
            << (c.inverted ? " inv" : "") << (c.reversed ? " rev" : "");
    }
}

TEST(Euclid, TickWalksTheCycleAndWeighsByType)
{
    EuclidSeq e;
    e.pulses = 1;
    e.length = 2;
    e.speed = 1;
    e.offset = 1;
    e.type = 3;
    rebuildPattern(e);
    // For a two-tick cycle of type 3, the ticks alternate 5, 0, 5, and three ticks leave position
    // at 1.
    EXPECT_EQ(euclidTick(e), 5);
    EXPECT_EQ(euclidTick(e), 0);
    EXPECT_EQ(euclidTick(e), 5);
    EXPECT_EQ(e.position, 1);
    EXPECT_EQ(euclidWeight(1), 0);
    EXPECT_EQ(euclidWeight(2), 1);
    EXPECT_EQ(euclidWeight(4), 25);
}

TEST(Euclid, StepKindFromWeightedSum)
{
    const std::pair<int, int> cases[] = {{0, 60},  {1, 24}, {4, 24},  {5, 48},  {10, 48},  {15, 48},
                                         {20, 48}, {6, 36}, {25, 36}, {11, 36}, {100, 36}, {30, 36}};
    // Kinds are compared as integers, so renumbering the enum also fails this test.
    for (const auto& [sum, kind] : cases)
        EXPECT_EQ(static_cast<int>(stepKindFromSum(sum)), kind) << sum;
}

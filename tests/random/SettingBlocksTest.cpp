/*
 * Checks the block generators sequencerSettings, velocitySettings and rhythmSettings, plus the
 * pulseChoices bound, by drawing many blocks from a RandomSource and keeping each field's smallest
 * and largest value in a Span. Reading draws() before and after each call fixes how many draws a
 * block takes, whatever values it produced, so blocks drawn one after another stay aligned. The
 * rhythm checks use pulseChoices with the length index Beats - 4 as the upper bound for each
 * sequencer's Steps.
 */
#include "random/SettingBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace gyrelles::random;

namespace
{

// The smallest and largest value a field took over many blocks.
struct Span
{
    // Starting at the opposite extremes makes the first add set both ends; a Span that never saw a
    // value keeps them and fails any range check.
    int low = INT_MAX, high = INT_MIN;
    void add(int v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

} // namespace

// Every field over its whole range and no further; every block takes eight draws, the shortest
// length (5 steps, where the step-size draw has no range of its own) included.
TEST(SequencerSettings, RangesAndDrawCount)
{
    RandomSource source;
    Span steps, stepSize, path, range, swing, gate, humanise, pivot;
    int shortest = 0;
    // 20000 blocks so that rare extremes, such as both ends of the 1 to 176 range, are reached.
    for (int block = 0; block < 20000; ++block)
    {
        const auto before = source.draws();
        const auto s = sequencerSettings(source);
        ASSERT_EQ(source.draws() - before, 8u);
        ASSERT_GE(s.stepSizeId, 1);
        // The step size may go up to pitchSteps - 5, floored at 1: 21 steps allow 16, and 5 steps
        // give max(1, 0) = 1.
        ASSERT_LE(s.stepSizeId, std::max(1, s.pitchSteps - 5)) << "steps " << s.pitchSteps;
        if (s.pitchSteps == 5)
        {
            ++shortest;
            ASSERT_EQ(s.stepSizeId, 1);
        }
        // Each Span is paired with its field so that one loop updates all eight, in the same order
        // as the expected table.
        const std::pair<Span*, int> fields[] = {
            {&steps, s.pitchSteps}, {&stepSize, s.stepSizeId}, {&path, s.path},         {&range, s.range},
            {&swing, s.swing},      {&gate, s.gate},           {&humanise, s.humanise}, {&pivot, s.pivot}};
        for (const auto& [span, v] : fields)
            span->add(v);
    }
    EXPECT_GT(shortest, 0);
    struct Case
    {
        const char* field;
        Span span;
        int low, high;
    };
    // The quoted names only label failures; low and high are inclusive extremes that must each be
    // reached.
    const Case cases[] = {
        {"midiControl2", steps, 5, 21},      {"stepSize", stepSize, 1, 16},
        {"midiControl4", path, 1, 6},        {"midiControl5", range, 1, 176},
        {"midiSwing", swing, 1, 21},         {"midiControl3", gate, 2001, 4000},
        {"midiControl8", humanise, 51, 250}, {"midiControl10", pivot, 49, 72},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.span.low, c.low) << c.field;
        EXPECT_EQ(c.span.high, c.high) << c.field;
    }
}

// A source whose first draw gives the shortest length: the step size is 1 and the next block
// starts at the same point as after any other block.
TEST(SequencerSettings, ShortestLengthStillTakesTheStepSizeDraw)
{
    std::uint64_t seed = 0;
    // 17 is the number of lengths from 5 to 21, so a first draw with remainder 0 is expected to
    // give length 5, which the next check asserts.
    while (RandomSource(seed).next() % 17 != 0)
        ++seed;
    RandomSource source(seed), reference(seed);
    const auto s = sequencerSettings(source);
    EXPECT_EQ(s.pitchSteps, 5);
    EXPECT_EQ(s.stepSizeId, 1);
    // Advancing the reference by eight plain draws and comparing whole sources shows that the
    // block took exactly eight, step-size draw included.
    for (int i = 0; i < 8; ++i)
        reference.next();
    EXPECT_EQ(source, reference);
}

TEST(VelocitySettings, RangesAndDrawCount)
{
    RandomSource source;
    // Index 0 is unused, 1 to 8 hold the eight velocity steps and 9 holds velocitySteps.
    std::array<Span, 10> spans{};
    for (int block = 0; block < 5000; ++block)
    {
        const auto before = source.draws();
        const auto v = velocitySettings(source);
        ASSERT_EQ(source.draws() - before, 9u);
        for (std::size_t step = 1; step <= 8; ++step)
            spans[step].add(v.velocity[step]);
        spans[9].add(v.velocitySteps);
    }
    // Entry 0 is a placeholder that the loop below skips.
    const std::pair<int, int> expected[] = {{0, 0},     {116, 125}, {91, 110},  {101, 120}, {91, 120},
                                            {101, 120}, {91, 110},  {101, 120}, {101, 125}, {3, 8}};
    for (std::size_t i = 1; i < spans.size(); ++i)
    {
        // Index 9 is labelled midiControl1; the others are labelled midiVolume with their step
        // number.
        EXPECT_EQ(spans[i].low, expected[i].first) << (i == 9 ? "midiControl1" : "midiVolume") << i;
        EXPECT_EQ(spans[i].high, expected[i].second) << (i == 9 ? "midiControl1" : "midiVolume") << i;
    }
}

// How many pulse counts Steps is drawn from, by level and drawn length index (Beats = index + 4).
TEST(RhythmSettings, PulseChoicesByLevel)
{
    struct Case
    {
        int level, lengthIndex, choices;
    };
    // The index is Beats - 4, so index 30 means Beats 34; level 0 gives the same 33 choices as
    // level 4 at that length.
    const Case cases[] = {
        {1, 0, 2},   {1, 30, 11}, {2, 1, 3}, {2, 30, 17}, {3, 0, 4},   {4, 0, 3},
        {4, 30, 33}, {1, 5, 3},   {2, 4, 4}, {3, 1, 4},   {3, 30, 33}, {0, 30, 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pulseChoices(c.level, c.lengthIndex), c.choices)
            << "level " << c.level << " index " << c.lengthIndex;
    // For every level and length there are never more pulse choices than Beats, that is index + 4.
    for (int level = 1; level <= 4; ++level)
        for (int index = 0; index <= 30; ++index)
            EXPECT_LE(pulseChoices(level, index), index + 4) << "level " << level << " index " << index;
}

TEST(RhythmSettings, TypesLengthsPulsesAndLevel)
{
    struct Span2
    {
        Span type, beats;
    };
    for (int level = 1; level <= 4; ++level)
    {
        // Each level gets its own seed and so its own repeatable stream.
        RandomSource source(static_cast<std::uint64_t>(level));
        std::array<Span2, 5> spans{};
        for (int block = 0; block < 3000; ++block)
        {
            const auto before = source.draws();
            const auto r = rhythmSettings(level, source);
            ASSERT_EQ(source.draws() - before, 11u);
            // levelAfter is 4 whatever level was passed in.
            ASSERT_EQ(r.levelAfter, 4);
            for (std::size_t n = 1; n <= 4; ++n)
            {
                const auto& e = r.sequencer[n];
                spans[n].type.add(e.type);
                spans[n].beats.add(e.beats);
                ASSERT_GE(e.steps, 1);
                // Subtracting 4 from Beats recovers the length index that pulseChoices takes.
                ASSERT_LE(e.steps, pulseChoices(level, e.beats - 4)) << "level " << level;
            }
        }
        // Entry 0 is unused; sequencer 1 is always type 4, sequencers 2 and 3 range over 2 to 4,
        // and sequencer 4 over 1 to 4.
        const std::pair<int, int> types[] = {{0, 0}, {4, 4}, {2, 4}, {2, 4}, {1, 4}};
        for (std::size_t n = 1; n <= 4; ++n)
        {
            EXPECT_EQ(spans[n].type.low, types[n].first) << "EuclideanType_" << n;
            EXPECT_EQ(spans[n].type.high, types[n].second) << "EuclideanType_" << n;
            EXPECT_EQ(spans[n].beats.low, 4) << "EuclideanBeats_" << n;
            EXPECT_EQ(spans[n].beats.high, 34) << "EuclideanBeats_" << n;
        }
    }
}

// The editor's rhythm patterns: the cases of the vector definitions, the engine's construction as
// the reference, and no cell outside the array for any settings.
#include "analysis/RhythmVectors.h"
#include "engine/Euclid.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace gyrelles::analysis;

namespace
{

// Copies the first count cells, which is one cycle when count is the period.
std::vector<int> cells(const Pattern& p, int count)
{
    return std::vector<int>(p.begin(), p.begin() + count);
}

// Collects the index of each nonzero cell over the whole array, including cells past the cycle.
std::vector<int> onsets(const Pattern& p)
{
    std::vector<int> at;
    for (int i = 0; i < kPatternCells; ++i)
        if (p[static_cast<std::size_t>(i)] != 0)
            at.push_back(i);
    return at;
}

} // namespace

TEST(RhythmVectors, EightThreeWithOffsetsFormsAndSpeed)
{
    struct Case
    {
        EuclidSettings s;
        std::vector<int> expected;
    };
    // type, beats, steps, offset id, speed, I, R
    const Case cases[] = {
        {{4, 8, 3, 1, 1, false, false}, {1, 0, 0, 1, 0, 0, 1, 0}},
        {{4, 8, 3, 3, 1, false, false}, {1, 0, 1, 0, 0, 1, 0, 0}},
        {{4, 8, 3, 1, 1, true, false}, {0, 1, 1, 0, 1, 1, 0, 1}},
        {{4, 8, 3, 1, 1, false, true}, {0, 1, 0, 0, 1, 0, 0, 1}},
        {{4, 8, 8, 1, 1, false, false}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {{4, 8, 8, 1, 1, true, false}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{4, 8, 1, 1, 1, false, false}, {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Pattern p;
        EXPECT_EQ(buildPattern(c.s, p), 8);
        EXPECT_EQ(cells(p, 8), c.expected) << "offset id " << c.s.offsetId << " I " << c.s.inverted << " R "
                                           << c.s.reversed << " steps " << c.s.steps;
    }

    Pattern doubled;
    // At speed 2 each beat spans two cells with its onset in the first, so 8 beats fill 16 cells
    // and onsets 0, 3, 6 land on 0, 6, 12.
    EXPECT_EQ(buildPattern({4, 8, 3, 1, 2, false, false}, doubled), 16);
    EXPECT_EQ(onsets(doubled), (std::vector<int>{0, 6, 12}));
}

TEST(RhythmVectors, StringFormAgreesWithTheEngineConstruction)
{
    for (int length = 1; length <= 34; ++length)
        for (int onsets = 0; onsets <= 36; ++onsets)
        {
            int ticks[gyrelles::kMaxEuclidTicks];
            gyrelles::Bjorklund(onsets, length, 1, false, ticks);
            std::string engine;
            for (int i = 0; i < length; ++i)
                engine += ticks[i] == 1 ? '1' : '0';
            EXPECT_EQ(Bjorklund(onsets, length), engine) << onsets << " in " << length;
        }
}

TEST(RhythmVectors, PatternAgreesWithWhatTheEnginePlays)
{
    // The grid of 6 by 5 by 4 by 3 by 4 covers 1440 settings, and each period must be beats times
    // speed.
    for (int beats : {2, 5, 8, 13, 16, 34})
        for (int steps : {1, 3, 5, 16, 34})
            for (int offsetId : {1, 2, 7, 34})
                for (int speed : {1, 3, 16})
                    for (int form = 0; form < 4; ++form)
                    {
                        const FormSwitches f = switchesOf(form);
                        const EuclidSettings s{4, beats, steps, offsetId, speed, f.inverse, f.retrograde};
                        Pattern p;
                        const int period = buildPattern(s, p);

                        gyrelles::EuclidSeq seq;
                        seq.length = beats;
                        seq.pulses = steps;
                        seq.offset = offsetId;
                        seq.speed = speed;
                        seq.inverted = f.inverse;
                        seq.reversed = f.retrograde;
                        gyrelles::rebuildPattern(seq);

                        ASSERT_EQ(period, beats * speed);
                        EXPECT_EQ(cells(p, period), std::vector<int>(seq.pattern, seq.pattern + period))
                            << beats << "/" << steps << " offset " << offsetId << " speed " << speed
                            << " form " << form;
                    }
}

TEST(RhythmVectors, LongestCycleAndStraySettingsStayInsideTheArray)
{
    Pattern p;
    // 34 beats at speed 16 give 544 cells, the whole array.
    EXPECT_EQ(buildPattern({4, 34, 5, 34, 16, true, true}, p), kPatternCells);

    // Values no control holds: the nearest item, or no cycle at all for a length below 1.
    const EuclidSettings stray[] = {
        {4, 35, 36, 0, 17, false, false},     {4, 0, 3, 1, 1, false, false},
        {4, -5, -3, -40, -2, true, true},     {4, INT_MAX, INT_MAX, INT_MAX, INT_MAX, true, false},
        {4, 34, 5, INT_MIN, 16, false, true}, {4, 2, 1, 34, 1, false, false},
    };
    for (const auto& s : stray)
    {
        // Each cell first holds 7, so any cell past the period that was not zeroed fails the check
        // below.
        p.fill(7);
        const int period = buildPattern(s, p);
        EXPECT_GE(period, 0);
        EXPECT_LE(period, kPatternCells);
        for (int i = period; i < kPatternCells; ++i)
            ASSERT_EQ(p[static_cast<std::size_t>(i)], 0) << "cell " << i << " beyond the cycle of " << period;
    }
    EXPECT_EQ(buildPattern({4, 0, 3, 1, 1, false, false}, p), 0);
}

// A box with no item selected (id 0) reads as the bound parameter's value, clamped to the items.
TEST(RhythmVectors, SettingWithoutItemFallsBackToTheParameter)
{
    struct Case
    {
        int id;
        double parameter;
        ItemRange items;
        int expected;
    };
    // A nonzero id in range is the value itself. Id 0, or an id past the items such as 35 or 36,
    // reads the parameter cut to a whole number and clamped: 20.9 gives 20, 40 gives 34 and 1
    // gives 2.
    const Case cases[] = {
        {12, 20.0, kBeatsItems, 12}, {0, 20.0, kBeatsItems, 20},  {0, 20.9, kBeatsItems, 20},
        {0, 0.0, kBeatsItems, 2},    {35, 40.0, kBeatsItems, 34}, {36, 1.0, kBeatsItems, 2},
        {0, 0.0, kOffsetItems, 1},   {0, 17.0, kSpeedItems, 16},  {0, 3.0, kTypeItems, 3},
        {0, -1.0, kStepsItems, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingValue(c.id, c.parameter, c.items), c.expected)
            << "id " << c.id << " value " << c.parameter;
}

TEST(RhythmVectors, FormsAndSwitches)
{
    for (int form = 0; form < 4; ++form)
    {
        const FormSwitches s = switchesOf(form);
        EXPECT_EQ(formOf(s.inverse, s.retrograde), form);
    }
    // Form 7 gives switches that read back as form 0.
    EXPECT_EQ(formOf(switchesOf(7).inverse, switchesOf(7).retrograde), 0);
}

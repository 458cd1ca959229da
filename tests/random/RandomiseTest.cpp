#include "random/Randomise.h"

#include <gtest/gtest.h>

#include <set>

using namespace gyrelles::random;

// Which blocks each "randomizer" id sets and how many draws it takes: only what it names.
TEST(Randomise, EachIdSetsOnlyItsBlocks)
{
    struct Case
    {
        int id;
        bool pitch, sequencer, velocity, rhythm;
        unsigned draws;
    };
    const Case cases[] = {
        {1, false, false, false, false, 0},  {2, true, false, false, false, 21},
        {7, true, false, false, false, 21},  {8, true, false, false, false, 0},
        {13, true, false, false, false, 0},  {14, false, true, false, false, 8},
        {15, false, false, true, false, 9},  {16, false, false, false, true, 11},
        {18, false, false, false, false, 0}, {19, false, false, false, false, 0},
        {0, false, false, false, false, 0},
    };
    for (const auto& c : cases)
    {
        RandomSource source;
        const auto r = randomise(c.id, 1, source);
        EXPECT_EQ(r.pitch.has_value(), c.pitch) << "id " << c.id;
        EXPECT_EQ(r.pitchItemId, c.pitch ? c.id : 0) << "id " << c.id;
        EXPECT_EQ(r.sequencer.has_value(), c.sequencer) << "id " << c.id;
        EXPECT_EQ(r.velocity.has_value(), c.velocity) << "id " << c.id;
        EXPECT_EQ(r.rhythm.has_value(), c.rhythm) << "id " << c.id;
        EXPECT_EQ(source.draws(), c.draws) << "id " << c.id;
    }
}

// "Randomise ALL Parameters": one of the twelve pitch items, each reachable, and all blocks.
TEST(Randomise, AllPicksAnyPitchItemAndEveryBlock)
{
    RandomSource source;
    std::set<int> items;
    for (int i = 0; i < 500; ++i)
    {
        const auto r = randomise(Item::All, 3, source);
        ASSERT_TRUE(r.pitch && r.sequencer && r.velocity && r.rhythm);
        items.insert(r.pitchItemId);
    }
    EXPECT_EQ(items, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

// Generating from the setting as it is: one and two more pulses in sequencer 1, one and two pitch
// steps fewer; Steps never past 34 or Beats (ids 35 and 36 do not exist and would blank the box).
TEST(AutoGenGyrelles, TwoStatesFromTheCurrentSetting)
{
    struct Case
    {
        GenerationBase base;
        int steps2, pitch2, steps3, pitch3;
    };
    const Case cases[] = {
        {{4, 16, 8}, 5, 7, 6, 6}, {{34, 34, 8}, 34, 7, 34, 6}, {{33, 34, 21}, 34, 20, 34, 19},
        {{7, 8, 5}, 8, 4, 8, 3},  {{15, 16, 2}, 16, 1, 16, 1}, {{0, 16, 8}, 1, 7, 2, 6},
    };
    for (const auto& c : cases)
    {
        RandomSource source;
        const auto g = Auto_Gen_Gyrelles(2, 3, c.base, source);
        EXPECT_FALSE(g.full.has_value());
        EXPECT_EQ(g.levelAfter, 3);
        EXPECT_EQ(source.draws(), 18u);
        EXPECT_EQ(g.variations[0].steps1Id, c.steps2)
            << "steps " << c.base.steps1Id << " beats " << c.base.beats1Id;
        EXPECT_EQ(g.variations[0].pitchSteps, c.pitch2);
        EXPECT_EQ(g.variations[1].steps1Id, c.steps3)
            << "steps " << c.base.steps1Id << " beats " << c.base.beats1Id;
        EXPECT_EQ(g.variations[1].pitchSteps, c.pitch3);
        EXPECT_NE(g.variations[0].velocity.velocity, g.variations[1].velocity.velocity);
    }
}

// Generating three: a level drawn first, a full randomisation, and the variations made from its
// result; the level ends at 4. Over many sources the variations stay valid.
TEST(AutoGenGyrelles, ThreeStatesFromAFullRandomisation)
{
    RandomSource source;
    std::set<int> levels;
    for (int i = 0; i < 400; ++i)
    {
        const auto g = Auto_Gen_Gyrelles(3, 2, {4, 16, 8}, source);
        ASSERT_TRUE(g.full && g.full->rhythm && g.full->sequencer);
        levels.insert(g.levelDrawn);
        EXPECT_EQ(g.levelAfter, 4);
        const auto& first = g.full->rhythm->sequencer[1];
        ASSERT_LE(first.steps, pulseChoices(g.levelDrawn, first.beats - 4));
        for (int k = 1; k <= 2; ++k)
        {
            const auto& v = g.variations[static_cast<std::size_t>(k - 1)];
            ASSERT_EQ(v.steps1Id, std::min(first.steps + k, first.beats));
            ASSERT_EQ(v.pitchSteps, g.full->sequencer->pitchSteps - k);
        }
    }
    EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4}));
}

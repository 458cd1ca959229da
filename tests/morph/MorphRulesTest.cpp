/*
 * Pins the morph rules between stored states, each turned into a flat ItemValues array by toItems.
 * Switched items follow a ladder: ladder(count) spaces thresholds over 0 .. 100 for count
 * differing items, rung picks how many thresholds a value has passed, and applyRule writes that
 * many switches into a scratch array. Continuous items go through blend. morphStep runs both kinds
 * over three states at once, honours the override and rhythm options, and returns a trace of the
 * difference counts it used.
 */
#include "morph/MorphRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using namespace gyrelles::morph;

namespace
{

ItemValues itemsOf(const StoredState& s)
{
    return toItems(s);
}

// Sets kill on the given step numbers (1 .. 21) of an otherwise default state; the Kill array is
// indexed by the step number directly.
ItemValues killsAt(std::initializer_list<int> steps)
{
    StoredState s;
    for (int n : steps)
        s.Kill[static_cast<std::size_t>(n)] = true;
    return toItems(s);
}

// Reads back, in ascending step order, the steps whose kill item is non-zero, so a comparison also
// checks that no other step was left on.
std::vector<int> killsOn(const ItemValues& v)
{
    std::vector<int> on;
    for (int n = 1; n <= 21; ++n)
        if (v[static_cast<std::size_t>(item::Kill(n))] != 0.0f)
            on.push_back(n);
    return on;
}

} // namespace

TEST(MorphRules, Ladders)
{
    struct Case
    {
        int count;
        std::vector<float> entries; // 0 .. count + 1; the rest must be 0
    };
    // The spacing is 100 / (count + 1) truncated to a whole number. 100 / 7 gives 14, so six items
    // end at 98, and 100 / 22 gives 4, so twenty-one items end at 88 rather than 100. A count of 0
    // leaves the ladder all zeros.
    const Case cases[] = {
        {0, {}},
        {1, {0, 50, 100}},
        {3, {0, 25, 50, 75, 100}},
        {6, {0, 14, 28, 42, 56, 70, 84, 98}},
        {21, {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88}},
    };
    for (const auto& c : cases)
    {
        const auto l = ladder(c.count);
        for (std::size_t i = 0; i < l.size(); ++i)
            EXPECT_EQ(l[i], i < c.entries.size() ? c.entries[i] : 0.0f)
                << "count " << c.count << " entry " << i;
    }
}

TEST(MorphRules, RungChoice)
{
    struct Case
    {
        int count;
        float value;
        int expected;
    };
    // The rung is the highest ladder index whose entry the value reaches, from 0 to count + 1.
    // With count 3 the ladder is 0, 25, 50, 75, 100, so 24.9 gives 0, 25 gives 1 and 100 gives 4.
    // Negative and NaN values stay at rung 0.
    const Case cases[] = {
        {3, 0.0f, 0},  {3, 24.9f, 0},    {3, 25.0f, 1}, {3, 99.0f, 3}, {3, 100.0f, 4}, {6, 97.9f, 6},
        {6, 98.0f, 7}, {21, 100.0f, 22}, {1, 49.0f, 0}, {1, 50.0f, 1}, {3, -1.0f, 0},  {3, std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rung(ladder(c.count), c.count, c.value), c.expected) << c.count << " at " << c.value;
}

TEST(MorphRules, DifferenceCountsCoverPassedOverItems)
{
    StoredState a, b;
    b.Kill[21] = true;
    b.SequencerPath = 4;
    b.ES[2].Type = 3;
    b.ES[4].Reverse = true;
    b.InvertPitches = true;
    b.VelocityMute[8] = 1.0f;
    b.Legato[1] = b.Legato[2] = true;
    b.GateLength = 100; // blended, not switched
    // Each kind of switched difference adds to its own group's count. The gate length difference
    // adds to no count, because that item is blended.
    const auto counts = differenceCounts(toItems(a), toItems(b));
    const GroupCounts expected{1, 0, 2, 0, 2, 2, 1};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(ladder(counts[0]), ladder(1)); // one kill difference: 0, 50, 100
}

// Kill steps differing at 4, 9 and 17: rung n switches the first n of them.
TEST(MorphRules, KillRungs)
{
    const auto a = killsAt({2});
    const auto b = killsAt({2, 4, 9, 17});
    // Rung 3 already switches all three differences; rung 4, the ladder's top, switches nothing
    // more.
    const std::vector<int> expected[] = {{2}, {2, 4}, {2, 4, 9}, {2, 4, 9, 17}, {2, 4, 9, 17}};
    for (int r = 0; r <= 4; ++r)
    {
        // Steps 1, 5 and 21 are on in neither state, so every rung also shows that the rule
        // rewrites every kill item and clears those three.
        ItemValues scratch = killsAt({1, 5, 21});
        applyRule(Group::Kill, a, b, r, MorphOptions{}, scratch);
        EXPECT_EQ(killsOn(scratch), expected[r]) << "rung " << r;
    }
}

// "Exclude Rhythm Morph" leaves the Euclidean boxes and switches alone and they use up no rung;
// the path override does the same for the path.
TEST(MorphRules, PassedOverItemsAreNotWrittenAndUseNoRung)
{
    StoredState s1, s2;
    s2.SequencerPath = 5;
    s2.LegatoLoop = 7;
    s2.ES[1].Type = 4;
    s2.ES[3].Speed = 9;
    s2.InvertPitches = true;
    s2.ES[2].Invert = true;
    const auto a = toItems(s1), b = toItems(s2);
    // The scratch array starts from values held in neither state. An item the rule leaves alone
    // therefore keeps its before value, while an item it writes takes state 1's or state 2's
    // value.
    StoredState before;
    before.SequencerPath = 10;
    before.LegatoLoop = 22;
    before.ES[1].Type = 2;
    before.ES[3].Speed = 16;
    before.ES[2].Invert = true;
    before.InvertPitches = true;
    struct Case
    {
        const char* name;
        MorphOptions options;
        Group group;
        int rung;
        std::vector<std::pair<int, float>> expected;
    };
    MorphOptions none, rhythm, path;
    rhythm.excludeRhythm = true;
    path.overrides[Override::PitchSequencerPath] = true;
    // Differing discrete items switch in item order. At rung 1 only the path takes state 2's value
    // of 5, while the legato loop and the type fall back to state 1's value of 1. Excluding rhythm
    // keeps type 2 and speed 16. Overriding the path keeps its 10 and hands rung 1 to the legato
    // loop, the next difference.
    const Case cases[] = {
        {"no exclusion, rung 1",
         none,
         Group::Discrete,
         1,
         {{item::SequencerPath, 5}, {item::LegatoLoop, 1}, {item::ES(1, item::Type), 1}}},
        {"no exclusion, rung 3",
         none,
         Group::Discrete,
         3,
         {{item::SequencerPath, 5},
          {item::LegatoLoop, 7},
          {item::ES(1, item::Type), 4},
          {item::ES(3, item::Speed), 1}}},
        {"rhythm excluded, rung 3",
         rhythm,
         Group::Discrete,
         3,
         {{item::SequencerPath, 5},
          {item::LegatoLoop, 7},
          {item::ES(1, item::Type), 2},
          {item::ES(3, item::Speed), 16}}},
        {"path overridden, rung 1",
         path,
         Group::Discrete,
         1,
         {{item::SequencerPath, 10}, {item::LegatoLoop, 7}, {item::ES(1, item::Type), 1}}},
        {"buttons, rhythm excluded, rung 0",
         rhythm,
         Group::Buttons,
         0,
         {{item::InvertPitches, 0}, {item::ES(2, item::Invert), 1}}},
        {"buttons, rung 2",
         none,
         Group::Buttons,
         2,
         {{item::InvertPitches, 1}, {item::ES(2, item::Invert), 1}}},
        {"buttons, rung 1",
         none,
         Group::Buttons,
         1,
         {{item::InvertPitches, 1}, {item::ES(2, item::Invert), 0}}},
    };
    for (const auto& c : cases)
    {
        auto scratch = toItems(before);
        applyRule(c.group, a, b, c.rung, c.options, scratch);
        for (const auto& [index, value] : c.expected)
            EXPECT_EQ(scratch[static_cast<std::size_t>(index)], value) << c.name << ", item " << index;
    }
}

TEST(MorphRules, VelocityMuteSwitchesOnAtItsRung)
{
    StoredState s1, s2;
    s2.VelocityMute[3] = 1.0f;
    s2.VelocityMute[6] = 1.0f;
    // Of the two differing mutes, rung 1 turns on step 3 and rung 2 adds step 6. Rung 0 leaves
    // both at state 1's off.
    for (int r = 0; r <= 2; ++r)
    {
        ItemValues scratch = toItems(s1);
        applyRule(Group::VelocityMute, toItems(s1), toItems(s2), r, MorphOptions{}, scratch);
        EXPECT_EQ(scratch[item::VelocityMute(3)], r >= 1 ? 1.0f : 0.0f) << r;
        EXPECT_EQ(scratch[item::VelocityMute(6)], r >= 2 ? 1.0f : 0.0f) << r;
    }
}

TEST(MorphRules, Blends)
{
    struct Case
    {
        float A, B, C;
        Distances d;
        float percentage, expected;
    };
    // On the first three rows the expected values agree with moving from A toward B by Aa over the
    // percentage. That gives 3000 − 2000 × 50 / 100 = 2000, all of the way to B at 50, and a third
    // of the way at 150. On the two overshoot rows that ratio is 2, taking 2 + 31 × 2 to 64 and 30
    // − 28 × 2 to −26.
    const Case cases[] = {
        {3000, 1000, 2000, {50, 0, 80, 0}, 100, 2000},
        {3000, 1000, 2000, {50, 0, 80, 0}, 50, 1000},
        {3000, 1000, 2000, {50, 0, 80, 0}, 150, 3000.0f - 2000.0f * (50.0f / 150.0f)},
        {60, 60, 60, {37, 12, 90, 0}, 100, 60},  // all equal: the value itself
        {10, 20, 40, {0, 50, 50, 0}, 100, 10},   // on corner 1's reference point
        {10, 20, 40, {100, 50, 50, 0}, 100, 30}, // the 2-3 edge, half way
        {2, 33, 33, {100, 0, 100, 0}, 50, 64},   // overshoot above
        {30, 2, 2, {100, 0, 100, 0}, 50, -26},   // overshoot below
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(blend(c.A, c.B, c.C, c.d, c.percentage), c.expected)
            << c.A << " " << c.B << " " << c.C << " at " << c.percentage;
}

// Gate 3000 / 1000 / 2000 at Aa 50, Bb 0, Cc 80: 2000, 1000 and 2333 at sensitivity 100, 50, 150;
// a Beats blend that overshoots is clamped to the box's items, a non-finite one leaves the box.
TEST(MorphRules, MorphStepBlendsTruncatesAndClamps)
{
    StoredState s1, s2, s3;
    s1.GateLength = 3000;
    s2.GateLength = 1000;
    s3.GateLength = 2000;
    s1.SequencerTranspose = -3.0f;
    s2.SequencerTranspose = -5.0f;
    s3.SequencerTranspose = -5.0f;
    s1.ES[1].Beats = 2;
    s2.ES[1].Beats = s3.ES[1].Beats = 33;
    s1.ES[2].Beats = 30;
    s2.ES[2].Beats = s3.ES[2].Beats = 2;
    const auto a = itemsOf(s1), b = itemsOf(s2), c = itemsOf(s3);
    struct Case
    {
        Distances d;
        float percentage;
        float gate, transpose, beats1, beats2;
    };
    // Blended values are truncated toward zero. 2 + 31 × 0.5 = 17.5 becomes 17. At 150 the
    // transpose −3 − 2 / 3 becomes −3, and the Beats values 12.33 and 20.67 become 12 and 20.
    const Case cases[] = {
        {{50, 0, 80, 0}, 100, 2000, -4, 17, 16},
        {{50, 0, 80, 0}, 50, 1000, -5, 33, 2},
        {{50, 0, 80, 0}, 150, 2333, -3, 12, 20},
        {{100, 0, 100, 0}, 50, 100, -7, 34, 2}, // -1000, 64 and -26 clamped to 100, 34 and 2
    };
    for (const auto& k : cases)
    {
        ItemValues scratch = itemsOf(StoredState{});
        morphStep({a, b, c}, k.d, k.percentage, MorphOptions{}, scratch);
        EXPECT_EQ(scratch[item::GateLength], k.gate) << k.percentage;
        EXPECT_EQ(scratch[item::SequencerTranspose], k.transpose) << k.percentage;
        EXPECT_EQ(scratch[item::ES(1, item::Beats)], k.beats1) << k.percentage;
        EXPECT_EQ(scratch[item::ES(2, item::Beats)], k.beats2) << k.percentage;
    }

    // States 2 and 3 differ while the indicator is on neither side's reference: 0 / 0.
    ItemValues scratch = itemsOf(StoredState{});
    // This marker value is one that no blend of these states produces, so if it survives, the gate
    // item was not written at all.
    scratch[item::GateLength] = 4321;
    morphStep({a, b, c}, {50, 0, 0, 0}, 100, MorphOptions{}, scratch);
    EXPECT_EQ(scratch[item::GateLength], 4321);
}

TEST(MorphRules, EachOverrideKeepsItsItem)
{
    StoredState s1, s2;
    s2.VelocitySteps = 8;
    s2.SequencerSteps = 20;
    s2.SequencerRange = 10;
    s2.SequencerTranspose = 30;
    s2.SequencerCompress = 80;
    s2.SequencerHumanise = 900;
    s2.Swing = 30;
    s2.GateLength = 8000;
    s2.ES[3].Offset = 20;
    s2.Pitch[5] = 100;
    const auto a = itemsOf(s1), b = itemsOf(s2);
    // With Aa 100 at percentage 100 the blend reaches state 2 fully, so each item that is not held
    // back must equal state 2's value.
    const Distances far{100, 0, 100, 0}; // all of state 2
    struct Case
    {
        int override; // -1: "Exclude Rhythm Morph"
        int item;
    };
    const Case cases[] = {
        {Override::PitchSequencerLength, item::SequencerSteps},
        {Override::PitchSequencerRange, item::SequencerRange},
        {Override::PitchSequencerTranspose, item::SequencerTranspose},
        {Override::CompressInvert, item::SequencerCompress},
        {Override::Humanise, item::SequencerHumanise},
        {Override::Swing, item::Swing},
        {Override::GateLength, item::GateLength},
        {Override::VelocitySteps, item::VelocitySteps},
        {-1, item::ES(3, item::Offset)},
    };
    // Each case starts over from initialState(3), so an item that is held must still hold exactly
    // its value there.
    const ItemValues before = itemsOf(initialState(3));
    for (const auto& c : cases)
    {
        MorphOptions o;
        if (c.override >= 0)
            o.overrides[static_cast<std::size_t>(c.override)] = true;
        else
            o.excludeRhythm = true;
        ItemValues scratch = before;
        morphStep({a, b, b}, far, 100, o, scratch);
        for (const auto& blended : blendedItems())
        {
            const auto i = static_cast<std::size_t>(blended.item);
            const float expected = blended.item == c.item ? before[i] : b[i];
            // With rhythm excluded, every blended item marked as rhythm must keep its starting
            // value, not only the Euclidean offset named in the case.
            if (c.override < 0 && blended.rhythm)
                EXPECT_EQ(scratch[i], before[i]) << "rhythm item " << i;
            else
                EXPECT_EQ(scratch[i], expected) << "override " << c.override << ", item " << i;
        }
    }
}

// The switches settle on pair 1-2: at the centre on state 1, from 140 px on state 2; a group on
// which states 1 and 2 agree ends on state 1 whatever state 3 holds; a group on which all agree is
// left alone.
TEST(MorphRules, MorphStepSwitching)
{
    StoredState s1, s2, s3;
    s2.Kill[3] = s2.Kill[8] = true;
    s3.Mute[5] = true; // states 1 and 2 agree on the mutes
    const auto a = itemsOf(s1), b = itemsOf(s2), c = itemsOf(s3);
    struct Case
    {
        float Rr;
        std::vector<int> kills;
    };
    // The two kill differences give ladder(2): 0, 33, 66, 99. Rr 33.3 passes one threshold and
    // switches step 3, 66.6 passes two and adds step 8, and 100 reaches the top rung with nothing
    // more to switch.
    const Case cases[] = {{0, {}}, {33.3f, {3}}, {66.6f, {3, 8}}, {100, {3, 8}}};
    for (const auto& k : cases)
    {
        ItemValues scratch = itemsOf(StoredState{});
        // Mute 5 starts on and states 1 and 2 both hold it off, so it ends at 0 whatever Rr is,
        // even though state 3 has it on.
        scratch[item::Mute(5)] = 1;
        scratch[item::Legato(2)] = 1; // no state differs on legato: untouched
        const auto trace = morphStep({a, b, c}, {50, 50, 50, k.Rr}, 100, MorphOptions{}, scratch);
        EXPECT_EQ(killsOn(scratch), k.kills) << k.Rr;
        EXPECT_EQ(scratch[item::Mute(5)], 0.0f) << k.Rr;
        EXPECT_EQ(scratch[item::Legato(2)], 1.0f) << k.Rr;
        // The trace keeps the counts for pair 1-2 and pair 2-3 separately. State 3's mute
        // difference appears in the 2-3 count, and the two kill differences in the 1-2 count.
        EXPECT_EQ(trace.counts12[static_cast<int>(Group::Kill)], 2);
        EXPECT_EQ(trace.counts23[static_cast<int>(Group::Mute)], 1);
    }
}

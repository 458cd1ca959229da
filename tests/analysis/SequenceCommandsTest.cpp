/*
 * Tests the sequence commands as pure functions, plus the note shaping that "Fix Sequence" and the
 * control reset depend on. runSequenceCommand takes a command number, a sequence (steps and step
 * count) and an optional undo snapshot, and returns the new sequence and snapshot. The tests chain
 * the calls, feeding one call's sequence and snapshot into the next, to check what Undo restores
 * after a rotation or a stretch. Steps are kept from index 1, so the helpers below fill and read
 * from there and leave index 0 unused.
 */
#include "analysis/SequenceCommands.h"
#include "analysis/ControlResets.h"
#include "analysis/NoteNaming.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace gyrelles::analysis;

namespace
{
// Steps 1 .. n from `first`, every later step 100 + its number, so untouched steps are recognisable.
PitchSteps steps(std::initializer_list<int> first)
{
    // Value-initialised, so index 0 stays 0 and only steps 1 .. PitchStepCount are set; steps({60,
    // 62}) gives 60, 62, 103, 104, ...
    PitchSteps s{};
    for (int n = 1; n <= PitchStepCount; ++n)
        s[static_cast<std::size_t>(n)] = 100 + n;
    // Restarts at step 1 so the listed values overwrite the 100 + n fillers from the front.
    int n = 1;
    for (int v : first)
        s[static_cast<std::size_t>(n++)] = v;
    return s;
}

// Steps 1 .. 21 holding 1 .. 21.
PitchSteps numbered()
{
    PitchSteps s{};
    for (int n = 1; n <= PitchStepCount; ++n)
        s[static_cast<std::size_t>(n)] = n;
    return s;
}

// Copies steps 1 .. count and skips index 0; count 3 yields s[1], s[2], s[3].
std::vector<int> firstSteps(const PitchSteps& s, int count)
{
    return std::vector<int>(s.begin() + 1, s.begin() + 1 + count);
}

// Command numbers as runSequenceCommand receives them; 4 and 7 get no name because no test sends
// them.
enum Command
{
    Title = 1,
    Left1 = 2,
    Left2 = 3,
    Left4 = 5,
    Right1 = 6,
    Right3 = 8,
    Right4 = 9,
    HalfSpeed = 10,
    FixSequence = 11,
    Undo = 12,
    ResetControls = 13,
    ResetRhythms = 14,
    SetAllToC60 = 15,
};
} // namespace

TEST(SequenceCommands, Rotations)
{
    // One command applied to `stepCount` steps; only steps 1 .. stepCount may move and the rest
    // must keep their 100 + n fillers.
    struct Case
    {
        int command;
        PitchSteps before;
        int stepCount;
        PitchSteps expected;
    };
    // Steps 1 .. 21 holding 1 .. 21 rotated so that step 1 holds `first`: shifted(2) gives 2, 3,
    // ..., 21, 1 (one place left) and shifted(21) gives 21, 1, ..., 20 (one place right).
    auto shifted = [](int first)
    {
        PitchSteps s{};
        for (int n = 1; n <= PitchStepCount; ++n)
            s[static_cast<std::size_t>(n)] = (first + n - 2) % PitchStepCount + 1;
        return s;
    };
    // Right3 on four steps equals Left1, and Left4 on four steps is a full turn; a count of 0
    // leaves everything as it is.
    const Case cases[] = {
        {Left1, steps({60, 62, 64, 65}), 4, steps({62, 64, 65, 60})},
        {Right1, steps({60, 62, 64, 65}), 4, steps({65, 60, 62, 64})},
        {Left4, steps({60, 62, 64, 65}), 4, steps({60, 62, 64, 65})},
        {Right3, steps({60, 62, 64, 65}), 4, steps({62, 64, 65, 60})},
        // Shifts longer than the sequence wrap round more than once.
        {Left4, steps({60, 62, 64}), 3, steps({62, 64, 60})},
        {Right4, steps({60, 62}), 2, steps({60, 62})},
        {Left2, steps({60}), 1, steps({60})},
        {Left1, numbered(), 21, shifted(2)},
        {Right1, numbered(), 21, shifted(21)},
        // 22 steps are rotated as 21.
        {Left1, numbered(), 22, shifted(2)},
        {Right1, numbered(), 22, shifted(21)},
        {Left1, steps({60, 62}), 0, steps({60, 62})},
    };
    for (const auto& c : cases)
    {
        // With no earlier snapshot, every rotation, including a no-op or a count of 0, must return
        // the steps as they were before it.
        const auto out = runSequenceCommand(c.command, {c.before, c.stepCount}, std::nullopt);
        EXPECT_EQ(out.sequence.steps, c.expected) << "command " << c.command << " S " << c.stepCount;
        EXPECT_EQ(out.sequence.stepCount, c.stepCount);
        EXPECT_EQ(out.undo, c.before);
    }
}

TEST(SequenceCommands, HalfSpeed)
{
    struct Case
    {
        PitchSteps before;
        int stepCount;
        PitchSteps expected;
        int expectedCount;
    };
    // Each step is written twice: 3 steps become 5 (the last is not repeated), 4 become 8, and 11
    // fill all 21. 12 would need more than 21, so those steps stay and so does the count; 1 step
    // stays 1.
    const Case cases[] = {
        {steps({60, 62, 64}), 3, steps({60, 60, 62, 62, 64}), 5},
        {steps({60, 62, 64, 65}), 4, steps({60, 60, 62, 62, 64, 64, 65, 65}), 8},
        {steps({60}), 1, steps({60}), 1},
        {numbered(), 11, steps({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11}), 21},
        {numbered(), 12, numbered(), 12},
        {numbered(), 22, numbered(), 22},
    };
    for (const auto& c : cases)
    {
        const auto out = runSequenceCommand(HalfSpeed, {c.before, c.stepCount}, std::nullopt);
        EXPECT_EQ(out.sequence.steps, c.expected) << "S " << c.stepCount;
        EXPECT_EQ(out.sequence.stepCount, c.expectedCount) << "S " << c.stepCount;
        EXPECT_EQ(out.undo, c.before) << "S " << c.stepCount;
    }
}

TEST(SequenceCommands, Undo)
{
    // Three steps and a count of 3, so "Half Speed" stretches to 5 and every later step keeps its
    // 100 + n filler.
    const PitchSequence start{steps({60, 62, 64}), 3};

    // Before any rotation or stretch there is nothing to restore: the steps stay as they are.
    const auto nothing = runSequenceCommand(Undo, start, std::nullopt);
    EXPECT_EQ(nothing.sequence.steps, start.steps);
    EXPECT_FALSE(nothing.undo.has_value());

    const auto rotated = runSequenceCommand(Left1, start, std::nullopt);
    const auto undone = runSequenceCommand(Undo, rotated.sequence, rotated.undo);
    EXPECT_EQ(undone.sequence.steps, start.steps);

    // "Undo" after "Half Speed" restores the steps but keeps the doubled step count.
    const auto halved = runSequenceCommand(HalfSpeed, start, std::nullopt);
    const auto unhalved = runSequenceCommand(Undo, halved.sequence, halved.undo);
    EXPECT_EQ(unhalved.sequence.steps, start.steps);
    EXPECT_EQ(unhalved.sequence.stepCount, 5);

    // A rotation after "Half Speed" is undone back to the stretched order, step count unchanged.
    const auto rotatedAfter = runSequenceCommand(Right1, halved.sequence, halved.undo);
    const auto back = runSequenceCommand(Undo, rotatedAfter.sequence, rotatedAfter.undo);
    EXPECT_EQ(back.sequence.steps, halved.sequence.steps);
    EXPECT_EQ(back.sequence.stepCount, 5);

    // Commands that work on controls leave the steps and the snapshot alone.
    for (int command :
         std::initializer_list<int>{Title, FixSequence, ResetControls, ResetRhythms, SetAllToC60, 0, 16})
    {
        // Numbers 0 and 16 lie outside the command range and must act like the control commands:
        // no change to the steps or the snapshot.
        const auto out = runSequenceCommand(command, rotated.sequence, rotated.undo);
        EXPECT_EQ(out.sequence.steps, rotated.sequence.steps) << command;
        EXPECT_EQ(out.undo, rotated.undo) << command;
    }
}

TEST(SequenceCommands, FixSequenceBakesTheShownNotes)
{
    // With pivot 60, range 50 and no quantiser, the expected notes sit half as far from the pivot:
    // 72 (12 above) becomes 66, 48 (12 below) becomes 54, and 60 stays.
    NoteShapingControls c;
    c.pivot = 60;
    c.range = 50;
    c.quantiserOn = false;
    const auto fixed = realisedSteps(steps({72, 48, 60}), c);
    EXPECT_EQ(firstSteps(fixed, 3), (std::vector<int>{66, 54, 60}));
}

// After the control reset every note plays as written, and "Set All To C60" labels its steps C, 5.
TEST(SequenceCommands, NeutralControlsShapeNothing)
{
    // Copies only the four shaping fields from the neutral set and turns the quantiser off
    // separately, then checks every MIDI note from 0 to 127 for identity.
    NoteShapingControls c;
    c.transpose = neutralShapingControls.transpose;
    c.range = neutralShapingControls.range;
    c.invert = neutralShapingControls.invert;
    c.pivot = neutralShapingControls.pivot;
    c.quantiserOn = false;
    for (int note = 0; note <= 127; ++note)
        EXPECT_EQ(realNoteValue(c, note), note);
    // Names resetPitch with the second argument false; the expected text is a bare "C".
    EXPECT_EQ(NumberToNote(resetPitch, false), "C");
    EXPECT_EQ(octaveNumber(resetPitch), 5);
}

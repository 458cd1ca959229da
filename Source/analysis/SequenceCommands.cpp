/*
 * Maps the items of the step command box onto actions and applies the ones that change the pitch
 * sequence. Rotation and Half Speed return new steps together with a snapshot of the old steps.
 * Undo puts the snapshot back and keeps it, so a repeated Undo restores the same steps. Step work
 * is limited to the usable step count, and the steps above it keep their values.
 */
#include "SequenceCommands.h"

#include <algorithm>

namespace gyrelles::analysis
{

CommandAction commandFor(int commandId)
{
    static constexpr std::array<CommandAction, 16> actions{{
        {CommandKind::None, 0},
        {CommandKind::None, 0}, // 1 "Steps"
        {CommandKind::Rotate, 1},
        {CommandKind::Rotate, 2},
        {CommandKind::Rotate, 3},
        {CommandKind::Rotate, 4},
        {CommandKind::Rotate, -1},
        {CommandKind::Rotate, -2},
        {CommandKind::Rotate, -3},
        {CommandKind::Rotate, -4},
        {CommandKind::HalfSpeed, 0},
        {CommandKind::FixSequence, 0},
        {CommandKind::Undo, 0},
        {CommandKind::ResetControls, 0},
        {CommandKind::ResetRhythms, 0},
        {CommandKind::SetAllToC60, 0},
    }};
    // Ids outside the table give CommandKind::None with shift 0.
    if (commandId < 0 || commandId >= static_cast<int>(actions.size()))
        return {};
    return actions[static_cast<std::size_t>(commandId)];
}

int usablePitchSteps(int stepCount)
{
    return std::min(stepCount, PitchStepCount);
}

PitchSteps rotateSteps(const PitchSteps& steps, int stepCount, int shift)
{
    const int s = usablePitchSteps(stepCount);
    PitchSteps result = steps;
    if (s < 1)
        return result;
    // Worked example with S = 8 and shift 2: start is 2, so step 1 takes old step 3 and step 7
    // takes old step 1. With shift -1, start is 7 and step 1 takes old step 8.
    const int start = ((shift % s) + s) % s; // zero-based step that moves to step 1
    for (int j = 0; j < s; ++j)
        result[static_cast<std::size_t>(j + 1)] = steps[static_cast<std::size_t>((start + j) % s + 1)];
    return result;
}

PitchSequence halfSpeed(const PitchSequence& sequence)
{
    const int s = usablePitchSteps(sequence.stepCount);
    // S above 11 would need more than 21 steps, since 2 * 11 - 1 is already 21.
    if (s < 1 || s > 11)
        return sequence;
    // Worked example with S = 5: h = 4, steps 1 .. 8 become old 1, 1, 2, 2, 3, 3, 4, 4, step 9
    // becomes old 5, and the count is 9; values are read from the untouched input, so writing low
    // steps never overwrites steps still to be copied.
    const int h = s - s % 2;
    PitchSequence result = sequence;
    for (int j = 1; j <= h; ++j)
    {
        result.steps[static_cast<std::size_t>(2 * j - 1)] = sequence.steps[static_cast<std::size_t>(j)];
        result.steps[static_cast<std::size_t>(2 * j)] = sequence.steps[static_cast<std::size_t>(j)];
    }
    if (s % 2 == 1)
        result.steps[static_cast<std::size_t>(2 * h + 1)] = sequence.steps[static_cast<std::size_t>(s)];
    result.stepCount = s % 2 == 0 ? 2 * s : 2 * s - 1;
    return result;
}

PitchSteps undoSteps(const PitchSteps& current, const UndoSnapshot& snapshot)
{
    return snapshot.value_or(current);
}

PitchSteps realisedSteps(const PitchSteps& steps, const NoteShapingControls& controls)
{
    PitchSteps result = steps;
    // All 21 steps are realised, not only the usable ones.
    for (int n = 1; n <= PitchStepCount; ++n)
        result[static_cast<std::size_t>(n)] = realNoteValue(controls, steps[static_cast<std::size_t>(n)]);
    return result;
}

CommandOutcome runSequenceCommand(int commandId, const PitchSequence& sequence, const UndoSnapshot& undo)
{
    const CommandAction action = commandFor(commandId);
    switch (action.kind)
    {
    case CommandKind::Rotate:
        return {{rotateSteps(sequence.steps, sequence.stepCount, action.shift), sequence.stepCount},
                sequence.steps};
    case CommandKind::HalfSpeed:
        return {halfSpeed(sequence), sequence.steps};
    case CommandKind::Undo:
        return {{undoSteps(sequence.steps, undo), sequence.stepCount}, undo};
    case CommandKind::None:
    case CommandKind::FixSequence:
    case CommandKind::ResetControls:
    case CommandKind::ResetRhythms:
    case CommandKind::SetAllToC60:
        break;
    }
    return {sequence, undo};
}

} // namespace gyrelles::analysis

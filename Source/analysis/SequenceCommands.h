#pragma once

#include "RealNote.h"

#include <array>
#include <optional>

namespace gyrelles::analysis
{

inline constexpr int PitchStepCount = 21;

// Pitch-slider values of steps 1 .. 21; index 0 is unused.
using PitchSteps = std::array<int, PitchStepCount + 1>;

// The pitch sliders with the "Pitch Sequencer Steps" value as read from the controls.
struct PitchSequence
{
    PitchSteps steps{};
    int stepCount = 8;
};

// The steps as they were before the last rotation or "Half Speed"; empty until the first one, so
// that "Undo" before it leaves the user's steps alone.
using UndoSnapshot = std::optional<PitchSteps>;

// What an item of the "cycleSequencer" combo box does; `commandFor` maps the item ids onto these.
enum class CommandKind
{
    None, // the title item "Steps"
    Rotate,
    HalfSpeed,
    FixSequence,
    Undo,
    ResetControls,
    ResetRhythms,
    SetAllToC60,
};

struct CommandAction
{
    CommandKind kind = CommandKind::None;
    int shift = 0; // Rotate: places towards step 1 (positive) or away from it (negative)
};

// The action of a combo-box id 1 .. 15; other ids do nothing.
CommandAction commandFor(int commandId);

// The number of steps the sequence commands work on. The "Pitch Sequencer Steps" parameter reaches
// 22, but there are only 21 steps; as in the engine, 22 counts as 21.
int usablePitchSteps(int stepCount);

// Rotates steps 1 .. S by `shift` places, S being the usable step count; positive shifts move each
// value towards step 1, wrapping round. Steps above S are untouched; with S below 1 nothing changes.
PitchSteps rotateSteps(const PitchSteps& steps, int stepCount, int shift);

// Plays every step twice: for S up to 11, steps 1 .. h (h = S rounded down to even) each twice,
// then step S once when S is odd; the step count becomes 2S or 2S - 1. Longer sequences would not
// fit in 21 steps and are returned unchanged.
PitchSequence halfSpeed(const PitchSequence& sequence);

// The snapshot's steps if there is one, else `current`. The step count is never restored.
PitchSteps undoSteps(const PitchSteps& current, const UndoSnapshot& snapshot);

// Every step replaced by the note it is shown to play ("Fix Sequence" with real note names on).
PitchSteps realisedSteps(const PitchSteps& steps, const NoteShapingControls& controls);

struct CommandOutcome
{
    PitchSequence sequence;
    UndoSnapshot undo;
};

// Runs a rotation, "Half Speed" or "Undo". Rotation and "Half Speed" first take a snapshot of all
// 21 steps for "Undo"; every other command leaves sequence and snapshot as they are, since it works
// on controls the editor writes itself.
CommandOutcome runSequenceCommand(int commandId, const PitchSequence& sequence, const UndoSnapshot& undo);

} // namespace gyrelles::analysis

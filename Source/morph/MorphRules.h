#pragma once

// The morph between the three stored states, over the flat item arrays of StoredState.h. One morph
// step takes the current values (a scratch copy of what the parameters hold), the three states and
// where the indicator sits, and leaves in the scratch copy the value each item ends on:
//   1. continuous items are blended from the three states (the edge blend between states 2 and 3,
//      then the blend towards state 1, scaled by the sensitivity), truncated towards zero;
//   2. on/off and choice items are switched group by group: the items that differ between two
//      states get a ladder of thresholds over 0 .. 100, the indicator's distance from the centre
//      picks a rung, and the first `rung` differing items (in a fixed order) take the second
//      state's value. Pair 2-3 is applied before pair 1-2, each applying its 2-3 rule and then its
//      1-2 rule, so every group settles on a mix of states 1 and 2.
// The switching is immediate and depends on the distance only, not on time. Nothing here writes a
// parameter: the caller compares the scratch copy with the current values and writes each changed
// item once.

#include "morph/PadGeometry.h"
#include "morph/StoredState.h"

#include <array>
#include <vector>

namespace gyrelles::morph
{

// The override toggles that keep single settings out of the morph, in the editor's order.
struct Override
{
    enum : int
    {
        PitchSequencerLength = 0,
        PitchSequencerPath,
        PitchSequencerRange,
        PitchSequencerTranspose,
        CompressInvert,
        Humanise,
        Swing,
        GateLength,
        VelocitySteps,
        Count
    };
};

// What the user chose about the morph: whether moving the indicator morphs at all ("Morph Mode"),
// "Exclude Rhythm Morph", and the override toggles.
struct MorphOptions
{
    bool morphMode = true;
    bool excludeRhythm = false;
    std::array<bool, Override::Count> overrides{};

    friend bool operator==(const MorphOptions& a, const MorphOptions& b)
    {
        return a.morphMode == b.morphMode && a.excludeRhythm == b.excludeRhythm && a.overrides == b.overrides;
    }
    friend bool operator!=(const MorphOptions& a, const MorphOptions& b) { return !(a == b); }
};

// ---- Switched groups

enum class Group : int
{
    Kill = 0,
    Mute,
    Legato,
    Ratchet,
    Discrete, // path, legato loop, then each Euclidean sequencer's type and speed
    Buttons,  // invert pitches, then each Euclidean sequencer's invert and reverse
    VelocityMute
};
constexpr int kGroups = 7;

// Why an item of a group may be passed over.
enum class Skip : int
{
    Never,
    PathOverride,  // "PitchSequencerPath_Overide"
    ExcludeRhythm, // "Exclude Rhythm Morph"
};

struct SwitchedItem
{
    int item = 0;
    Skip skip = Skip::Never;
};

// A group's items in switching order.
const std::vector<SwitchedItem>& groupItems(Group);
bool passedOver(const SwitchedItem&, const MorphOptions&);

using GroupCounts = std::array<int, kGroups>;
constexpr int kLadderEntries = 23;
using Ladder = std::array<float, kLadderEntries>;

// How many items of each group differ between two states (passed-over items included).
GroupCounts differenceCounts(const ItemValues& a, const ItemValues& b);
// The thresholds for a group of `count` differing items: entries 0 .. count + 1 at multiples of
// 100 / (count + 1) in whole numbers, the rest 0; all 0 for a count of 0.
Ladder ladder(int count);
// The rung the morph value reaches on a ladder: the largest entry 0 .. count + 1 not above it
// (0 for a value that is not a number).
int rung(const Ladder&, int count, float morphValue);
// Rule a-b with a rung: the first `rung` items (not passed over) on which a and b differ take b's
// value, every other item not passed over takes a's.
void applyRule(Group, const ItemValues& a, const ItemValues& b, int rung, const MorphOptions&,
               ItemValues& scratch);

// ---- Blends

struct BlendedItem
{
    int item = 0;
    int excludedBy = -1; // the Override that excludes it, or -1
    bool rhythm = false; // excluded by "Exclude Rhythm Morph"
};
// The blended items in processing order.
const std::vector<BlendedItem>& blendedItems();

// The blend of one item's values A, B, C in states 1, 2, 3 (before truncation). `percentage` is
// the sensitivity, 50 .. 150; 100 is linear.
float blend(float A, float B, float C, const Distances&, float percentage);

// ---- One morph step

struct MorphStates
{
    const ItemValues& s1;
    const ItemValues& s2;
    const ItemValues& s3;
};

// The figures a step worked with, for inspection.
struct MorphTrace
{
    GroupCounts counts12{}, counts23{};
    std::array<int, kGroups> rung12{}, rung23{};
    float Morph_Value_Current = 0;
};

// Blends, then switching, on `scratch`. A blended result that is not a finite number leaves the
// item as it was; every result is brought into the item's range (ids into the box's items).
MorphTrace morphStep(const MorphStates&, const Distances&, float percentage, const MorphOptions&,
                     ItemValues& scratch);

} // namespace gyrelles::morph

#pragma once

// The vectors the rhythm analysis works on: the base vector whose relations are listed, the
// vector sequencer 1 plays, and the two Komplex groups A and B of "Generate Auto Komplex"; and
// how they follow sequencer 1, a pick on the vector grid, and the static modes.

#include "RhythmVectors.h"

namespace gyrelles::analysis
{

// Analysis modes: the ids of the "subSets" box.
namespace Mode
{
enum : int
{
    KomplexStatic = 1,
    SubsetsStatic = 2,
    KomplexProgressive = 3,
    SubsetsProgressive = 4,
    GenerateAutoKomplex = 5,
    PlayAutoKomplex = 6, // 7 .. 16: the matrix structures
};
}
constexpr bool isKomplexMode(int mode)
{
    return mode == Mode::KomplexStatic || mode == Mode::KomplexProgressive ||
           mode == Mode::GenerateAutoKomplex;
}
constexpr bool isStaticMode(int mode)
{
    return mode == Mode::KomplexStatic || mode == Mode::SubsetsStatic;
}

struct Vector
{
    int beats = 0;
    int steps = 0;
    bool inverse = false;
    bool retrograde = false;

    int form() const { return formOf(inverse, retrograde); }
    bool operator==(const Vector& o) const
    {
        return beats == o.beats && steps == o.steps && inverse == o.inverse && retrograde == o.retrograde;
    }
    bool operator!=(const Vector& o) const { return !(*this == o); }
};

struct VectorSelection
{
    Vector base;
    bool baseInversePrimary = false; // the base's switches as last loaded
    bool baseRetrogradePrimary = false;
    Vector playing;
    Vector groupA; // Komplex set A
    Vector groupB; // Komplex set B
};

// What the grid groups' toggles say: "KMap_1_" / "KMap_2_" freeze group A / B, and the flags
// their handlers set.
struct GroupFreeze
{
    bool toggleA = false;
    bool toggleB = false;
    bool selectedA = false; // KMap_A_Selected
    bool selectedB = false; // KMap_B_Selected
};

// The base follows sequencer 1 and the grid in the progressive modes, and in "Generate Auto
// Komplex" until both groups are frozen.
bool baseFollows(int mode, const GroupFreeze& freeze);

// Sequencer 1 changed (Load_Base_Vector kind 2): the base (when it follows), the unfrozen groups
// of mode 5 and the playing vector take sequencer 1's vector.
void followSequencer1(VectorSelection& sel, const Vector& sequencer1, int mode, const GroupFreeze& freeze);

// A pick on the grid (kind 1): the playing vector becomes the picked cell, in the form the last
// listing recorded for it; the base (when it follows) and the unfrozen groups of mode 5 follow.
// Returns the vector to put into sequencer 1's controls.
Vector pickFromGrid(VectorSelection& sel, int beats, int steps, int recordedForm, int mode,
                    const GroupFreeze& freeze);

// The static modes' reconcile (kind 3), when the playing vector differs from the base: a playing
// vector the listing marks stays, with its switches written back; any other returns to the base.
// Returns the vector for sequencer 1's controls (only I and R matter when `keepsPlaying`).
struct Reconcile
{
    bool needed = false;       // playing and base differ
    bool keepsPlaying = false; // the playing cell is marked: only its switches are written
    Vector controls;
};
Reconcile reconcileStatic(VectorSelection& sel, bool playingMarked, int playingRecordedForm);

} // namespace gyrelles::analysis

/*
 * Moves the selection's vectors when sequencer 1 changes, a grid cell is picked or a static mode
 * reconciles. The first two go through followWithGroups, which sets the base only when baseFollows
 * allows it and then, in mode 5, copies the base into each group whose freeze toggle is off. A
 * base that does not follow therefore leaves the unfrozen groups on the old base.
 */
#include "VectorSelection.h"

namespace gyrelles::analysis
{
namespace
{

// Keeps the loaded switches apart as the primary form, which the labels name for argument 0.
void setBase(VectorSelection& sel, const Vector& v)
{
    sel.base = v;
    sel.baseInversePrimary = v.inverse;
    sel.baseRetrogradePrimary = v.retrograde;
}

void followWithGroups(VectorSelection& sel, const Vector& v, int mode, const GroupFreeze& freeze)
{
    if (baseFollows(mode, freeze))
        setBase(sel, v);
    if (mode == Mode::GenerateAutoKomplex)
    {
        if (!freeze.toggleA)
            sel.groupA = sel.base;
        if (!freeze.toggleB)
            sel.groupB = sel.base;
    }
}

} // namespace

bool baseFollows(int mode, const GroupFreeze& freeze)
{
    if (mode == Mode::KomplexProgressive || mode == Mode::SubsetsProgressive)
        return true;
    return mode == Mode::GenerateAutoKomplex && !(freeze.selectedA && freeze.selectedB);
}

void followSequencer1(VectorSelection& sel, const Vector& sequencer1, int mode, const GroupFreeze& freeze)
{
    followWithGroups(sel, sequencer1, mode, freeze);
    sel.playing = sequencer1;
}

Vector pickFromGrid(VectorSelection& sel, int beats, int steps, int recordedForm, int mode,
                    const GroupFreeze& freeze)
{
    const FormSwitches form = switchesOf(recordedForm);
    sel.playing = Vector{beats, steps, form.inverse, form.retrograde};
    followWithGroups(sel, sel.playing, mode, freeze);
    return sel.playing;
}

Reconcile reconcileStatic(VectorSelection& sel, bool playingMarked, int playingRecordedForm)
{
    Reconcile r;
    if (sel.playing == sel.base)
        return r;
    r.needed = true;
    // A marked cell keeps playing only with a recorded form 0 .. 3; with any other form it returns
    // to the base like an unmarked one.
    if (playingMarked && playingRecordedForm < 4)
    {
        r.keepsPlaying = true;
        r.controls = sel.playing;
        return r;
    }
    sel.playing = sel.base;
    r.controls = sel.base;
    return r;
}

} // namespace gyrelles::analysis

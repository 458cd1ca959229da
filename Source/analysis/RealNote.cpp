#include "RealNote.h"

namespace gyrelles::analysis
{

int ProcessThisNote(const NoteShapingControls& controls, int note)
{
    const int c = controls.pivot;
    const int t = controls.transpose;
    // Float arithmetic as in the engine, so both truncate the same products.
    const float f = controls.range == 1 ? 0.0f : static_cast<float>(controls.range) / 100.0f;
    if (note > c)
    {
        const int a = static_cast<int>(static_cast<float>(note - c) * f);
        return controls.invert ? c + t - a : c + t + a;
    }
    if (note < c)
    {
        const int a = static_cast<int>(static_cast<float>(c - note) * f);
        return controls.invert ? c + t + a : c + t - a;
    }
    return note + t;
}

int QuantiseThisNote(const QuantiserSwitches& quantiserActive, int note)
{
    return nearestIncludedNote(note, quantiserActive).value_or(note);
}

int foldIntoMidiRange(int note)
{
    // Whole octaves at once rather than one at a time, so far-out values fold quickly.
    long long n = note;
    if (n > 127)
        n -= (n - 127 + 11) / 12 * 12;
    else if (n < 0)
        n += (-n + 11) / 12 * 12;
    return static_cast<int>(n);
}

int realNoteValue(const NoteShapingControls& controls, int note)
{
    int p = foldIntoMidiRange(ProcessThisNote(controls, note));
    if (controls.quantiserOn && anyIncluded(controls.quantiserActive))
        p = foldIntoMidiRange(QuantiseThisNote(controls.quantiserActive, p));
    return p;
}

} // namespace gyrelles::analysis

#pragma once

#include "QuantiserSearch.h"

namespace gyrelles::analysis
{

// The shaping controls as the editor reads them, slider values truncated to whole numbers.
// Notes and controls are expected within their parameter ranges (notes 0 .. 127, pivot 36 .. 84,
// range 1 .. 200, transpose -36 .. 36).
struct NoteShapingControls
{
    int pivot = 60;      // "Compress / Invert About"
    int range = 100;     // "Pitch Sequencer Range", percent; 1 flattens every note onto the pivot
    int transpose = 0;   // "Pitch Sequencer Transpose"
    bool invert = false; // "Invert Pitches"
    bool quantiserOn = true;
    QuantiserSwitches quantiserActive = AllPitchClasses;
    bool addCC = false; // "Add CC": step labels show controller values instead of note names
};

// Range compression or inversion about the pivot, then transposition.
int ProcessThisNote(const NoteShapingControls& controls, int note);

// The nearest note whose pitch class is switched on, upper neighbour first at equal distance.
// A note with no such neighbour in 0 .. 131 is returned unchanged, as the engine does.
int QuantiseThisNote(const QuantiserSwitches& quantiserActive, int note);

// Folds a note into 0 .. 127 by whole octaves.
int foldIntoMidiRange(int note);

// The note the engine plays for a pitch step: shaped, folded, and quantised when the quantiser is on
// and includes at least one pitch class (with none included the note stays unquantised).
int realNoteValue(const NoteShapingControls& controls, int note);

} // namespace gyrelles::analysis

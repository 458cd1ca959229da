#pragma once

namespace gyrelles
{

// Pitch classes C .. B a quantiser may land on, indexed 0 .. 11.
struct QuantiserScale
{
    bool include[12] = {true, true, true, true, true, true, true, true, true, true, true, true};
};

// Moves a note to the nearest allowed pitch class: offsets 0, +1, -1, +2, -2 ... +6, the upper
// neighbour first at equal distance. A note with no allowed candidate in 0 .. 131 stays as it is.
int QuantiseThisNote(int note, const QuantiserScale& scale);

// Folds a note into 0 .. 127 by octaves.
int foldIntoMidiRange(int note);

struct ShapeSettings
{
    int compressAbout = 60;    // pivot note
    float pitchRange = 100.0f; // percent; exactly 1 flattens every note onto the pivot
    bool invertPitches = false;
    int transpose = 0;
    int bassNoteShift = 0; // bass-note mode: held bass note minus the note of step 1, else 0
    bool quantiserOn = true;
    int quantiserNoteCount = 12;
    QuantiserScale scale;
};

// Range compression or inversion about the pivot, transposition, bass-note shift, octave folding
// and quantising, in that order.
int shapeNote(int note, const ShapeSettings& s);

struct VelocitySettings
{
    int stepVelocity = 0; // the velocity step's value, 0 .. 127
    float velocityMaster = 100.0f;
    float velocityCompress = 0.0f;
    bool internalOnly = true; // compress towards 127
    bool fxOnly = false;      // draw the incoming velocity towards the step's value
    int incomingVelocity = 0;
};

// Velocity before and after master scaling.
float rawVelocity(const VelocitySettings& s);
int scaledVelocity(float velocityRaw, float velocityMaster);

} // namespace gyrelles

#pragma once

// What one plug-in instance keeps beside its parameters and outside any editor: it lives as long
// as the processor that owns it, so it survives closing and reopening the editor, and a second
// instance in the same host has its own. What is saved beside the parameters (the morph's data,
// the randomisation level, statesSet, the editor's own controls) is guarded by the morph driver's data lock
// (MorphDriver::lockData); the rest is the message thread's.

#include "instance/EditorControls.h"
#include "instance/MorphInstance.h"
#include "instance/ViewModel.h"
#include "random/RandomSource.h"

#include <atomic>
#include <random>

namespace gyrelles
{

class InstanceState
{
public:
    // Whether anyone set this instance's stored states since it was created: the user (a store, a
    // generation, a morph option, the randomisation level) or a restored chunk that carried states
    // someone set. Until then a chunk without states gives the instance a fresh set from its
    // parameters, and the first editor generates them; afterwards the states stay as they are.
    bool statesSet() const { return statesWereSet; }
    void noteStatesSet() { statesWereSet = true; }

    // The first editor's one-time work (generating the stored states, the first selections of the
    // analysis and the loop length) runs once per instance.
    bool firstRunDone() const { return firstRun; }
    void markFirstRunDone() { firstRun = true; }

    // Whether that first-run work may write parameters: only for an instance whose states nobody
    // set and whose parameters the user has not yet given any settings, so that opening the
    // editor never replaces a restored project's or an automated setting. A host that hands a new
    // instance a default chunk still gets the generated states.
    bool firstRunMayWriteParameters(bool parametersAtDefaults) const
    {
        return !statesWereSet && parametersAtDefaults;
    }

    // The engine's loop count as the editor's timer last read it, and the position of the mapped
    // matrix it drives; kept here so that a reopened editor continues where the last one stopped.
    int Loop_Master_Counter = 0;
    int Local_Loop_Counter_2 = 0;
    // The mapped matrix's structure, and the generator it draws its structures and vectors from:
    // this instance's own, shared with nothing (not the audio thread, not another instance).
    int Matrix_Structure = 0;
    std::minstd_rand matrixRandom{1};

    // The three stored states, the indicator, its rest on a corner, the morph options and the
    // animation (instance/MorphInstance.h).
    MorphInstance morph;

    // The editor's randomiser draws from this instance's own source, never from one the audio
    // thread or another instance uses; a fresh instance starts it from the same fixed seed.
    random::RandomSource randomiser;
    // How dense the randomiser's rhythms are (1 sparse .. 4 dense); the randomise rings of the
    // morph pad set it, a rhythm randomisation leaves it at 4.
    int Randomisation_Level = 1;

    // How many bars a MIDI export renders: the count last chosen in an editor of this instance.
    // The message thread's; not saved, as it belongs to the next export, not to the sound.
    int exportBars = 8;

    // What the editor shows, derived from the parameters, and what its work leaves that must
    // outlive it (instance/ViewModel.h).
    ViewModel view;

    // The editor's scale (instance/EditorZoom.h), saved with the project beside the stored states.
    // An atomic of its own rather than under the data lock: a host may save or restore from any
    // thread while the editor looks at it every frame to follow a restore.
    std::atomic<float> editorZoom{1.0f};

    // The editor's own controls (instance/EditorControls.h), saved with the project beside the
    // zoom; under the data lock, as a host may save or restore from any thread while an open editor
    // keeps them current.
    EditorControls editorControls;

private:
    bool statesWereSet = false;
    bool firstRun = false;
};

} // namespace gyrelles

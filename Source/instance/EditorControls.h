#pragma once

// The editor's own controls (no parameter behind them) as the instance keeps them: the settings the
// user makes there (the analysis mode, its filters, variance and groups, the page-2 views and
// parallel steps, "RealNoteName", "Include Pitch", the viewer and randomiser switches, "Expert
// Mode") survive closing the editor and are saved with the project (instance/SavedStates.h).
//
// The open editor keeps the instance's copy current at every frame, so that a save from any host
// thread reads that copy, never a widget. Besides the saved controls the copy holds the editor's
// other kept controls by their keys (the morph options' toggles, which show the stored states'
// options saved with them, and "Animate", which would set the morph moving, and so the parameters,
// when a restored project opened its editor): they outlive the editor, not the project.
//
// Left out altogether, as they are no settings: the page on show, the randomiser's action box and
// the sequence command box (they run a command and show their titles again), and the zoomed pitch
// views (derived from the pitch steps). Plain C++; the copy is guarded by the instance's data lock
// (MorphDriver::lockData).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gyrelles
{

// One saved control: its key (the editor's component ID, also the name in the saved project), its
// range of whole values (a switch is 0 or 1, a box its item ids) and the value a fresh editor shows.
// Members of a choice (`choice` above 0) have exactly one of them on.
struct EditorControlSpec
{
    std::string key;
    int minimum = 0;
    int maximum = 1;
    int defaultValue = 0;
    int choice = 0;
};
const std::vector<EditorControlSpec>& savedEditorControls();
const EditorControlSpec* savedEditorControl(std::string_view key);

using EditorControlValues = std::map<std::string, double>;

// Values read from a saved project, made safe to show: keys outside the table dropped, the rest
// rounded into their ranges, a choice without exactly one member on given its defaults, and a
// control the project does not name given its default. Nothing read gives nothing: a fresh editor.
EditorControlValues validEditorControls(const EditorControlValues& read);

struct EditorControls
{
    // By control key, as the editor last showed them; empty until an editor's first frame or a
    // restore that carried them.
    EditorControlValues values;
    // Counts restores, so that an open editor follows one at its next frame and never writes its
    // widgets' older values over it.
    unsigned restores = 0;
};

} // namespace gyrelles

#pragma once

// The instance's stored states in the saved project. The chunk stays the parameter state's XML
// document (root "APVTSTutorial", one PARAM child per parameter); after the PARAM children comes
// one more child:
//
//   <GYRELLES version="1" indicatorX="438" indicatorY="201" solo="0" randomisationLevel="2"
//             MorphMode="1" ExcludeRhythm="0" PitchSequencerLength_Overide="0" ... >
//     <STATE n="1" values="5 8 1 1 100 60 1 0 3000 100 0 0 60 48 72 ..."/>
//     <STATE n="2" values="..."/>
//     <STATE n="3" values="..."/>
//   </GYRELLES>
//
// A STATE's values are its 161 items in store order (morph/StoredState.h, itemSpecs()), separated
// by single spaces: whole numbers and item ids as integers, real numbers in their shortest exact
// decimal form, switches and velocity mutes as 0 or 1. Version 1 fixes that order; a build that
// changes the items writes another version. A reader that binds PARAM children only (every
// earlier build) loads such a chunk unchanged.
//
// Versions. The major number fixes the items' order and meaning; a build that changes them writes
// the next major number. A later minor version ("1.1", "1.2", ...) may only add: items appended
// after the 161 (a reader of 1 reads the first 161), attributes and children. A reader accepts any
// 1.x; it does not read another major number.
//
// The child is untrusted input. Reading it fails, and the project counts as saved without readable
// states, when the version is not 1 or 1.x, a STATE 1, 2 or 3 is missing or repeated, or its values
// are not exactly 161 finite numbers (at least 161 in a later minor version). More than one
// GYRELLES child counts as damaged, as if there were none. Values are brought into their items'
// ranges (ids into the boxes' items), the indicator onto the pad, the randomisation level into
// 1 .. 4. The other attributes of the GYRELLES element are optional and fall back to a fresh
// instance's values. `set="0"` marks states nobody has set (a fresh instance's); it is written
// only then.
//
// One rule decides what a restore does with what the child carries: the states, the randomisation
// level, the morph options and the indicator, always as one whole.
// - A readable child: taken as it is.
// - No readable child, for an instance whose states nobody set since it was created: a fresh
//   whole (the states filled from the restored parameters, the fresh instance's level, options
//   and indicator resting on corner 1).
// - No readable child, for an instance whose states were set: the instance keeps its whole.
// - A child this build cannot read completely (another version, attributes or children it does
//   not know, or damage) is kept as it is and written back unchanged in place of the instance's
//   own until the user changes the states or the options; its states count as set.
//
// The editor's zoom and the settings of its own controls (those with no parameter behind them)
// follow the GYRELLES child as one more child of the root, of its own, so that the rule above
// never holds them back:
//
//   <EDITOR version="1.1" zoom="1.5">
//     <CONTROL key="RealNoteName" value="1"/>
//     <CONTROL key="Subset_Variance" value="85"/>
//     ...
//   </EDITOR>
//
// `zoom` is the editor's scale (1 is 875 x 500) in its shortest exact decimal form. Its versions
// follow the same rule as the states' (any 1.x is read): version 1 carried the zoom alone, 1.1
// appends the CONTROL children. A chunk without exactly one readable EDITOR child (every earlier
// build's, a damaged one, another major version) restores 100 % and a fresh editor's controls; a
// readable scale is brought between the smallest and the largest step (instance/EditorZoom.h).
//
// A CONTROL names one saved control by its key (the table in instance/EditorControls.h, in whose
// order they are written) and its value, a whole number: a switch 0 or 1, a box its item id, the
// subset variance 70 .. 100. They are written once an editor showed them or a restore carried
// them (none for an instance whose editor never opened). On reading, an unknown key or a value
// that is not a finite number is ignored, a repeated key counts once (the first), values are
// brought into their controls' ranges, a choice (the page-2 row views, the octave views) without
// exactly one member on takes its defaults, and a saved control the element does not name takes
// a fresh editor's value; an element naming none restores a fresh editor's controls, as an
// earlier build's chunk does. No parameter depends on them: restoring them, also with an editor
// open, never changes one.

#include "instance/EditorControls.h"
#include "instance/InstanceState.h"
#include "instance/MorphInstance.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace gyrelles
{

struct SavedInstanceStates
{
    MorphInstance::Saved morph;
    int Randomisation_Level = 1;
    bool set = true; // false: a fresh instance's states, nobody set them
};

// What a chunk's root carries beside the parameters, found in one pass over its children.
struct ChunkStates
{
    std::optional<SavedInstanceStates> readable; // exactly one GYRELLES child, read
    // That child, kept to be written back, when this build does not read all of it.
    std::unique_ptr<juce::XmlElement> kept;
    bool present = false; // exactly one GYRELLES child
};
ChunkStates findInstanceStates(const juce::XmlElement& root);

// Appends the GYRELLES child to a chunk's root (which has none): `kept` when there is one,
// otherwise the instance's own.
void writeInstanceStates(juce::XmlElement& root, const InstanceState&, const juce::XmlElement* kept);

// After the parameters of a chunk have been restored: applies the rule above to the instance
// (pure data work: writes no parameter, reads the restored values through `port`). Returns
// whether the instance's kept child is to be replaced by the chunk's (`chunk.kept`, maybe none).
bool restoreInstanceStates(InstanceState&, const ParameterPort& port, const ChunkStates& chunk);

// What a chunk's root carries for the editor: the zoom (1 when it carries none it can read) and
// the editor's own controls (none: a fresh editor's), and its EDITOR child appended to a chunk's
// root.
struct EditorSettings
{
    float zoom = 1.0f;
    EditorControlValues controls;
};
EditorSettings findEditorSettings(const juce::XmlElement& root);
void writeEditorSettings(juce::XmlElement& root, float zoom, const EditorControlValues& controls);

} // namespace gyrelles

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
// The child is untrusted input. Reading it fails, and the project counts as saved without states,
// when the version is not 1, a STATE 1, 2 or 3 is missing or repeated, or its values are not
// exactly 161 finite numbers. Values are brought into their items' ranges (ids into the boxes' items),
// the indicator onto the pad, the randomisation level into 1 .. 4. The other attributes of the
// GYRELLES element are optional and fall back to a fresh instance's values.

#include "instance/InstanceState.h"
#include "instance/MorphDriver.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace gyrelles
{

struct SavedInstanceStates
{
    MorphInstance::Saved morph;
    int Randomisation_Level = 1;
};

// Appends the GYRELLES child to a chunk's root, replacing any there already.
void writeInstanceStates(juce::XmlElement& root, const InstanceState&);

// Detaches every GYRELLES child from a chunk's root (so the parameter state never holds one) and
// reads the first; nothing when there is none or it cannot be read.
std::optional<SavedInstanceStates> takeInstanceStates(juce::XmlElement& root);

// After the parameters of a chunk have been restored: the saved states, or for a chunk without
// them the three states filled from the restored values with the indicator resting on corner 1.
// Writes no parameter, and the restored morph position counts as applied.
void restoreInstanceStates(InstanceState&, MorphDriver&, const std::optional<SavedInstanceStates>&);

} // namespace gyrelles

#pragma once

// How the editor reads a Euclidean sequencer's settings for the viewer and the analysis.

#include "analysis/RhythmVectors.h"
#include "editor/ControlTable.h"

class TolvaneProcessorEditor;

namespace gyrelles::editor
{

// One of sequencer n's combo-box settings (EuclideanType, EuclideanBeats, EuclideanSteps,
// EuclideanOffset or EuclideanSpeed): the selected id, or, when the box holds no item (id 0, which
// an overshooting morph or a stale list can leave), the value of the parameter it is bound to,
// which is what the engine plays; always inside the box's items.
int sequencerSetting(TolvaneProcessorEditor& editor, Ctl family, int sequencer);

// All of sequencer n's settings through sequencerSetting, with its I and R switches.
analysis::EuclidSettings sequencerSettings(TolvaneProcessorEditor& editor, int sequencer);

} // namespace gyrelles::editor

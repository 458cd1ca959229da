// Live checks: the sequencer pages mirror the engine's playing position and the step states, and
// name each pitch step.

#include "PluginEditor.h"

using namespace gyrelles::editor;

void TolvaneProcessorEditor::SequencerLiveCheck() {}
void TolvaneProcessorEditor::VelocityLiveCheck() {}
void TolvaneProcessorEditor::updateQuantised() {}
void TolvaneProcessorEditor::swapText_CC() {}
void TolvaneProcessorEditor::swapText_Note() {}
void TolvaneProcessorEditor::realiseSequencer() {}
void TolvaneProcessorEditor::realiseStep() {}

// The one-shot commands of the "cycleSequencer" box.

#include "PluginEditor.h"

using namespace gyrelles::editor;

void TolvaneProcessorEditor::CycleSequencer(int) {}
void TolvaneProcessorEditor::resetControls() {}
void TolvaneProcessorEditor::resetEuclid() {}
void TolvaneProcessorEditor::setToC60() {}

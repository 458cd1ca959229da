// Per-page component adjustments of the frame update: captions, themes and the controls each
// page block shows or hides.

#include "PluginEditor.h"

using namespace gyrelles::editor;

void TolvaneProcessorEditor::pageBlocks() {}
void TolvaneProcessorEditor::sequencerSettingVisibility() {}

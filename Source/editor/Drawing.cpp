// Drawing: paint() draws what the frame update computed and changes no state.

#include "PluginEditor.h"
#include "editor/Background.h"

using namespace gyrelles::editor;

void TolvaneProcessorEditor::paint(juce::Graphics& g)
{
    drawBackground(g, st.pages.current(), getWidth());
}

/*
 * Sets up the fixed 875 x 500 editor window, which paints a black background and lays out no child
 * components.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"

TolvaneProcessorEditor::TolvaneProcessorEditor(TolvaneProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor(p), processor(p), valueTreeState(vts)
{
    setSize(875, 500);
}

TolvaneProcessorEditor::~TolvaneProcessorEditor() = default;

void TolvaneProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void TolvaneProcessorEditor::resized() {}

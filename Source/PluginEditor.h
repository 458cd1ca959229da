/*
 * Declares the plug-in editor, which keeps references to its processor and to the parameter tree
 * it was built with. Both must outlive the editor, since it holds only references.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TolvaneProcessor;

// The plug-in window: fixed 875 x 500.
class TolvaneProcessorEditor : public juce::AudioProcessorEditor
{
public:
    TolvaneProcessorEditor(TolvaneProcessor&, juce::AudioProcessorValueTreeState&);
    ~TolvaneProcessorEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    TolvaneProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TolvaneProcessorEditor)
};

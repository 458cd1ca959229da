#pragma once

// Binds a combo box to a parameter by item id: selecting an item stores its id as the parameter's
// value, and a parameter change selects the item whose id equals the value truncated to an integer.
// (The framework's combo-box attachment maps the item index linearly onto the range instead, which
// is wrong for boxes whose ids are not 1 .. n over a range of 1 .. n, such as "addController".)

#include <juce_audio_processors/juce_audio_processors.h>

namespace gyrelles::editor
{

class ComboIdAttachment : private juce::ComboBox::Listener
{
public:
    ComboIdAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      juce::ComboBox& comboToUse);
    ~ComboIdAttachment() override;

private:
    void setValue(float newValue);
    void comboBoxChanged(juce::ComboBox*) override;

    juce::ComboBox& combo;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool ignoreCallbacks = false;
};

} // namespace gyrelles::editor

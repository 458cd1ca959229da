#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gyrelles::editor
{

// Sets a label's text only when it differs: the frame update shows its texts every frame, and a
// label given its own text again still closes an open text editor and does the work of a change.
inline void showText(juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText(text, juce::dontSendNotification);
}

} // namespace gyrelles::editor

#pragma once

// A combo box that a screen reader announces by its title. JUCE's own combo-box handler gives the
// selected item's text as the title, so "Step Size" would be read as "1/16"; this one reads the
// title and offers the selected text as the value, as a slider's or a toggle's handler does.
#include <juce_gui_basics/juce_gui_basics.h>

namespace gyrelles::editor
{

class TitledComboBox : public juce::ComboBox
{
public:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace gyrelles::editor

/*
 * Gives TitledComboBox an accessibility handler with the combo-box role. It reports the box's
 * title as its title, or the selected text when the title is empty, the selected text as a
 * read-only value, and the tooltip as help. Its state is expandable, and expanded while the popup
 * shows. Press and show-menu both open the popup.
 */
#include "editor/TitledComboBox.h"

namespace gyrelles::editor
{

namespace
{

class SelectedText : public juce::AccessibilityTextValueInterface
{
public:
    explicit SelectedText(juce::ComboBox& b) : box(b) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return box.getText(); }
    // The value is read-only, so a value sent by an accessibility client is ignored; selection
    // happens only through the popup.
    void setValueAsString(const juce::String&) override {}

private:
    juce::ComboBox& box;
};

class TitledComboBoxHandler : public juce::AccessibilityHandler
{
public:
    explicit TitledComboBoxHandler(juce::ComboBox& b)
        : juce::AccessibilityHandler(b, juce::AccessibilityRole::comboBox, actions(b),
                                     {std::make_unique<SelectedText>(b)}),
          box(b)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

    juce::String getTitle() const override
    {
        // Falls back to the selected text so that an untitled box still has a readable title.
        return box.getTitle().isNotEmpty() ? box.getTitle() : box.getText();
    }
    juce::String getHelp() const override { return box.getTooltip(); }

private:
    static juce::AccessibilityActions actions(juce::ComboBox& b)
    {
        return juce::AccessibilityActions()
            .addAction(juce::AccessibilityActionType::press, [&b] { b.showPopup(); })
            .addAction(juce::AccessibilityActionType::showMenu, [&b] { b.showPopup(); });
    }

    juce::ComboBox& box;
};

} // namespace

std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
{
    return std::make_unique<TitledComboBoxHandler>(*this);
}

} // namespace gyrelles::editor

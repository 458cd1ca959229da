/*
 * Keeps a combo box and a parameter in step by item id. The constructor wires both directions only
 * when the parameter exists, then pushes the current value into the box. The destructor removes
 * the listener only in that same case.
 */
#include "editor/ComboIdAttachment.h"

namespace gyrelles::editor
{

ComboIdAttachment::ComboIdAttachment(juce::AudioProcessorValueTreeState& state,
                                     const juce::String& parameterID, juce::ComboBox& comboToUse)
    : combo(comboToUse)
{
    if (auto* parameter = state.getParameter(parameterID))
    {
        attachment = std::make_unique<juce::ParameterAttachment>(
            *parameter, [this](float value) { setValue(value); }, state.undoManager);
        combo.addListener(this);
        attachment->sendInitialUpdate();
    }
}

ComboIdAttachment::~ComboIdAttachment()
{
    if (attachment != nullptr)
        combo.removeListener(this);
}

void ComboIdAttachment::setValue(float newValue)
{
    const int id = static_cast<int>(newValue);
    if (id == combo.getSelectedId())
        return;
    // ignoreCallbacks stays true through the synchronous notification, so comboBoxChanged does not
    // write the value back as a new gesture.
    const juce::ScopedValueSetter<bool> svs(ignoreCallbacks, true);
    combo.setSelectedId(id, juce::sendNotificationSync);
}

void ComboIdAttachment::comboBoxChanged(juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;
    const int id = combo.getSelectedId();
    // Id 0, meaning no item is selected, is never written to the parameter.
    if (id != 0)
        attachment->setValueAsCompleteGesture(static_cast<float>(id));
}

} // namespace gyrelles::editor

#include "plugin/PluginEditor.h"

#include "editor/MorphPad.h"
#include "instance/EditorZoom.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>

using namespace gyrelles::editor;

TolvaneProcessorEditor::TolvaneProcessorEditor(TolvaneProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor(p), clockMaster(p.clockMasterCell), loopMaster(p.loopMasterCell),
      pitchStep(p.pitchStepCell), velocityStep(p.velocityStepCell), bpm(p.bpmCell), lcm(p.lcmCell),
      cpu(p.cpuCell), owner(p), valueTreeState(vts)
{
    // Everything that sets a control's items, range, text or first state runs once, here, before
    // the attachments exist; the attachments then show the parameters' current values, and only
    // then are the handlers installed. A later size request only scales the content (the controls
    // are placed once, in its fixed layout), so opening or resizing the editor never writes a
    // parameter.
    addAndMakeVisible(contentComponent);
    addLabels();
    addControls();
    applyControlProperties();
    applyLooks(false);
    applyInitialStates();
    restoreEditorControls();
    bindControls();
    showParameterValues();
    installHandlers();
    applyAccessibility();
    contentComponent.setSize(gyrelles::zoom::kBaseWidth, gyrelles::zoom::kBaseHeight);
    showZoom(owner.instanceState().editorZoom.load());
    // A host may resize the window, keeping the layout's proportions, between the smallest and the
    // largest step; the corner of JUCE's own resizer is not shown (hosts have their own).
    setResizable(true, false);
    setResizeLimits(gyrelles::zoom::widthAt(gyrelles::zoom::kSmallest),
                    gyrelles::zoom::heightAt(gyrelles::zoom::kSmallest),
                    gyrelles::zoom::widthAt(gyrelles::zoom::kLargest),
                    gyrelles::zoom::heightAt(gyrelles::zoom::kLargest));
    getConstrainer()->setFixedAspectRatio(static_cast<double>(gyrelles::zoom::kBaseWidth) /
                                          gyrelles::zoom::kBaseHeight);
    sized = true;
    page_Visibility();
    startTimerHz(34);
}

TolvaneProcessorEditor::~TolvaneProcessorEditor()
{
    stopTimer();
    releasePad(*this);
    keepEditorControls();
}

namespace
{
// Editor-only controls that a new editor starts afresh: the page on show (page 0), the two command
// boxes (at their titles), and the zoomed pitch views (derived from the pitch steps).
bool keptPerInstance(const ControlSpec& entry)
{
    const Ctl afresh[] = {Ctl::PageToggle, Ctl::Randomizer, Ctl::CycleSequencer, Ctl::OctaveLowSlider,
                          Ctl::OctaveHighSlider};
    return entry.kind != Kind::Label &&
           std::find(std::begin(afresh), std::end(afresh), entry.family) == std::end(afresh);
}

double widgetValue(juce::Component& c, Kind kind)
{
    if (kind == Kind::Combo)
        return static_cast<juce::ComboBox&>(c).getSelectedId();
    if (kind == Kind::Slider)
        return static_cast<juce::Slider&>(c).getValue();
    return static_cast<juce::ToggleButton&>(c).getToggleState() ? 1.0 : 0.0;
}
} // namespace

// What the user set on the controls that have no parameter (the analysis mode, its filters and
// variance, the page-2 views, "RealNoteName" and the like) belongs to the instance: the editor
// hands its values over at every frame and on closing, so that closing the editor loses none of
// them and a save from any thread reads the instance's copy. A change of a saved one marks the
// project modified; the first values an editor shows do not.
void TolvaneProcessorEditor::keepEditorControls()
{
    // An editor closed before its first frame has not initialised its controls yet.
    if (st.frames == 0)
        return;
    bool savedChanged = false;
    {
        const auto lock = owner.morphDriver().lockData();
        auto& kept = owner.instanceState().editorControls;
        // A restore since this editor's last frame wins; the next frame shows it.
        if (kept.restores != seenRestores)
            return;
        const bool first = kept.values.empty();
        const auto& table = controlTable();
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            const auto& entry = table[i];
            if (!keptPerInstance(entry) || isBound(static_cast<int>(i)))
                continue;
            const double value = widgetValue(control(static_cast<int>(i)), entry.kind);
            const auto found = kept.values.find(entry.key);
            if (found != kept.values.end() && found->second == value)
                continue;
            kept.values[entry.key] = value;
            savedChanged = savedChanged || (!first && gyrelles::savedEditorControl(entry.key) != nullptr);
        }
    }
    if (savedChanged)
        owner.editorControlsChanged();
}

void TolvaneProcessorEditor::restoreEditorControls()
{
    gyrelles::EditorControlValues kept;
    {
        const auto lock = owner.morphDriver().lockData();
        kept = owner.instanceState().editorControls.values;
        seenRestores = owner.instanceState().editorControls.restores;
    }
    if (kept.empty())
        return;
    restoredEditorControls = true;
    showEditorControls(kept, false);
}

// A restore while the editor is open: its next frame shows the restored controls, silently (their
// handlers would run the analysis or write parameters), and redoes what depends on them.
void TolvaneProcessorEditor::followInstanceControls()
{
    gyrelles::EditorControlValues kept;
    {
        const auto lock = owner.morphDriver().lockData();
        const auto& instanceControls = owner.instanceState().editorControls;
        if (instanceControls.restores == seenRestores)
            return;
        seenRestores = instanceControls.restores;
        kept = instanceControls.values;
    }
    if (st.frames == 0)
        restoredEditorControls = !kept.empty();
    showEditorControls(kept, true);
    st.KMap_A_Selected = toggle(Ctl::KMapToggle, 1).getToggleState();
    st.KMap_B_Selected = toggle(Ctl::KMapToggle, 2).getToggleState();
    st.flags.GenerateSubsetLink_Active = true;
    st.flags.viewerChanged_Active = true;
    page_Visibility();
}

// Shows the kept values; with `savedDefaults` a saved control they do not name shows a fresh
// editor's value.
void TolvaneProcessorEditor::showEditorControls(const gyrelles::EditorControlValues& kept, bool savedDefaults)
{
    const auto& table = controlTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        if (!keptPerInstance(entry) || namesParameter(entry))
            continue;
        const auto found = kept.find(entry.key);
        const auto* saved = gyrelles::savedEditorControl(entry.key);
        if (found == kept.end() && (!savedDefaults || saved == nullptr))
            continue;
        const double value = found != kept.end() ? found->second : saved->defaultValue;
        auto& c = control(static_cast<int>(i));
        if (entry.kind == Kind::Combo)
            static_cast<juce::ComboBox&>(c).setSelectedId(static_cast<int>(value),
                                                          juce::dontSendNotification);
        else if (entry.kind == Kind::Slider)
            static_cast<juce::Slider&>(c).setValue(value, juce::dontSendNotification);
        else
            static_cast<juce::ToggleButton&>(c).setToggleState(value >= 0.5, juce::dontSendNotification);
    }
}

void TolvaneProcessorEditor::addLabels()
{
    const auto& table = controlTable();
    for (const auto& entry : table)
    {
        if (entry.kind != Kind::Label)
            continue;
        auto& l = labels[static_cast<std::size_t>(entry.slot)].control;
        l.setComponentID(entry.key);
        if (entry.textWhen == When::Constructor)
            l.setText(entry.text, juce::dontSendNotification);
    }
    applyLooks(true);
    for (auto& slot : labels)
    {
        contentComponent.addAndMakeVisible(slot.control);
        slot.control.addMouseListener(&labelMenu, false);
    }
}

void TolvaneProcessorEditor::addControls()
{
    for (const auto& entry : controlTable())
    {
        const auto slot = static_cast<std::size_t>(entry.slot);
        switch (entry.kind)
        {
        case Kind::Label:
            break;
        case Kind::Combo:
            combos[slot].control.setComponentID(entry.key);
            contentComponent.addAndMakeVisible(combos[slot].control);
            break;
        case Kind::Slider:
            sliders[slot].control.setComponentID(entry.key);
            contentComponent.addAndMakeVisible(sliders[slot].control);
            break;
        case Kind::Toggle:
        {
            auto& t = toggles[slot].control;
            t.setComponentID(entry.key);
            contentComponent.addAndMakeVisible(t);
            if (entry.textWhen == When::Constructor)
                t.setButtonText(entry.text);
            break;
        }
        }
    }
}

bool TolvaneProcessorEditor::namesParameter(const ControlSpec& entry) const
{
    return !entry.name.empty() && valueTreeState.getParameter(entry.name) != nullptr;
}

void TolvaneProcessorEditor::bindControls()
{
    for (const auto& entry : controlTable())
    {
        if (!namesParameter(entry))
            continue;
        const auto slot = static_cast<std::size_t>(entry.slot);
        switch (entry.kind)
        {
        case Kind::Label:
            break;
        case Kind::Combo:
            combos[slot].attachment =
                std::make_unique<ComboIdAttachment>(valueTreeState, entry.name, combos[slot].control);
            break;
        case Kind::Slider:
            sliders[slot].attachment =
                std::make_unique<SliderAttachment>(valueTreeState, entry.name, sliders[slot].control);
            break;
        case Kind::Toggle:
            toggles[slot].attachment =
                std::make_unique<ButtonAttachment>(valueTreeState, entry.name, toggles[slot].control);
            break;
        }
    }
}

// The attachments show their parameters' values at once only when the editor is built on the
// message thread; a host may build it on another thread, and then their first updates arrive
// later, in no set order, after the handlers exist, and a handler would correct one value against
// another not yet shown. So every bound control takes its parameter's value here, silently; the
// late updates then find nothing to change.
void TolvaneProcessorEditor::showParameterValues()
{
    for (const auto& entry : controlTable())
    {
        if (!namesParameter(entry))
            continue;
        auto* parameter = valueTreeState.getParameter(entry.name);
        const float value = parameter->convertFrom0to1(parameter->getValue());
        const auto slot = static_cast<std::size_t>(entry.slot);
        switch (entry.kind)
        {
        case Kind::Label:
            break;
        case Kind::Combo:
            combos[slot].control.setSelectedId(static_cast<int>(value), juce::dontSendNotification);
            break;
        case Kind::Slider:
            sliders[slot].control.setValue(value, juce::dontSendNotification);
            break;
        case Kind::Toggle:
            toggles[slot].control.setToggleState(value >= 0.5f, juce::dontSendNotification);
            break;
        }
    }
}

juce::Component& TolvaneProcessorEditor::control(int index)
{
    const auto& entry = controlTable()[static_cast<std::size_t>(index)];
    const auto slot = static_cast<std::size_t>(entry.slot);
    switch (entry.kind)
    {
    case Kind::Label:
        return labels[slot].control;
    case Kind::Combo:
        return combos[slot].control;
    case Kind::Slider:
        return sliders[slot].control;
    case Kind::Toggle:
        break;
    }
    return toggles[slot].control;
}

bool TolvaneProcessorEditor::isBound(int index) const
{
    const auto& entry = controlTable()[static_cast<std::size_t>(index)];
    const auto slot = static_cast<std::size_t>(entry.slot);
    switch (entry.kind)
    {
    case Kind::Label:
        return false;
    case Kind::Combo:
        return combos[slot].attachment != nullptr;
    case Kind::Slider:
        return sliders[slot].attachment != nullptr;
    case Kind::Toggle:
        break;
    }
    return toggles[slot].attachment != nullptr;
}

namespace
{
std::size_t slotOf(Ctl family, int number, Kind kind)
{
    const int index = controlIndex(family, number);
    jassert(index >= 0 && controlTable()[static_cast<std::size_t>(index)].kind == kind);
    juce::ignoreUnused(kind);
    return static_cast<std::size_t>(controlTable()[static_cast<std::size_t>(index)].slot);
}
} // namespace

juce::Label& TolvaneProcessorEditor::label(Ctl family, int number)
{
    return labels[slotOf(family, number, Kind::Label)].control;
}

juce::ComboBox& TolvaneProcessorEditor::combo(Ctl family, int number)
{
    return combos[slotOf(family, number, Kind::Combo)].control;
}

juce::Slider& TolvaneProcessorEditor::slider(Ctl family, int number)
{
    return sliders[slotOf(family, number, Kind::Slider)].control;
}

juce::ToggleButton& TolvaneProcessorEditor::toggle(Ctl family, int number)
{
    return toggles[slotOf(family, number, Kind::Toggle)].control;
}

gyrelles::ViewModel& TolvaneProcessorEditor::view()
{
    return owner.instanceState().view;
}

gyrelles::ParameterPort& TolvaneProcessorEditor::parameterPort()
{
    return owner.morphDriver();
}

void TolvaneProcessorEditor::timerCallback()
{
    timerTick();
}

// The controls' change handlers. One handler per family member (sliders on value change, combo
// boxes on change, toggles on every state change, hover and press included); each calls the
// family's method with the member's number. Most handlers only raise deferred-action flags for the
// frame update; a few correct a dependent control or call an editor function directly. Toggle
// handlers run many times for one click, so they act on the toggle's current state (or, where
// acting twice would undo a user's settings, only on a real change of it).

#include "analysis/NoteNaming.h"
#include "analysis/StepSizeRule.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;
namespace analysis = gyrelles::analysis;

namespace
{

int truncated(double value)
{
    return static_cast<int>(value);
}

// Corrections to a control's own value or a dependent one are queued (asynchronous notification),
// so the corrected control's handler runs again after this one; setting only real changes lets
// every such chain end after one repetition.
void setValueQueued(juce::Slider& s, double value)
{
    if (s.getValue() != value)
        s.setValue(value, juce::sendNotificationAsync);
}

void selectQueued(juce::ComboBox& box, int id)
{
    if (box.getSelectedId() != id)
        box.setSelectedId(id, juce::sendNotificationAsync);
}

// Toggles are switched with notification: a bound toggle's attachment takes a new state to its
// parameter only when told, and the toggle's own handler sees the change.
void setToggle(juce::ToggleButton& button, bool on)
{
    button.setToggleState(on, juce::sendNotificationSync);
}

// An octave-view slider writes its value, unchanged, into its pitch step while its view is chosen.
void octaveViewChanged(TolvaneProcessorEditor& editor, Ctl family, int view, int step,
                       void (TolvaneProcessorEditor::*copySetting)(int, int))
{
    auto& octave = editor.slider(family, step);
    const int value = truncated(octave.getValue());
    const bool viewOn = editor.toggle(Ctl::OctaveSelector, view).getToggleState();
    if (octave.isMouseOver(false) && editor.toggle(Ctl::ParallelStep, step).getToggleState() && viewOn)
        (editor.*copySetting)(step, value);
    if (!viewOn)
        return;
    setValueQueued(octave, value);
    setValueQueued(editor.slider(Ctl::PitchSlider, step), value);
}

// The input modes form one choice in the interface only: a click on a mode selects it and switches
// the others off, but their parameters stay independent, so neither opening the editor nor a host
// switching a mode on touches the others. Only a click presses the button before toggling it (a
// mouse click, or a key or accessibility action through triggerClick); a parameter reaching the
// toggle through its attachment toggles it without a press.
void inputModeClicked(TolvaneProcessorEditor& editor, int mode)
{
    auto& st = editor.state();
    if (st.inputModePressed != mode)
        return;
    st.inputModePressed = -1;
    // A click on the selected mode keeps it selected.
    setToggle(editor.toggle(Ctl::InputMode, mode), true);
    for (int other = Mode::FxOnly; other <= Mode::Arp2; ++other)
        if (other != mode)
            setToggle(editor.toggle(Ctl::InputMode, other), false);
}

using Handler = void (TolvaneProcessorEditor::*)(int);

// Every family with a handler. The ten velocity sliders and the 63 per-step auxiliary toggles
// have none; labels never do.
const std::pair<Ctl, Handler> kHandlers[] = {
    // Sliders
    {Ctl::PitchSlider, &TolvaneProcessorEditor::pitchStepChanged},
    {Ctl::OctaveLowSlider, &TolvaneProcessorEditor::octaveLowChanged},
    {Ctl::OctaveHighSlider, &TolvaneProcessorEditor::octaveHighChanged},
    {Ctl::BarSlider, &TolvaneProcessorEditor::barSliderChanged},
    {Ctl::SwingSlider, &TolvaneProcessorEditor::swingChanged},
    {Ctl::MorphXSlider, &TolvaneProcessorEditor::morphPositionChanged},
    {Ctl::MorphYSlider, &TolvaneProcessorEditor::morphPositionChanged},
    {Ctl::AnimationSpeedSlider, &TolvaneProcessorEditor::animationSpeedChanged},
    {Ctl::MorphSensitivitySlider, &TolvaneProcessorEditor::morphSensitivityChanged},
    {Ctl::SubsetVarianceSlider, &TolvaneProcessorEditor::subsetVarianceChanged},
    // Combo boxes
    {Ctl::Randomizer, &TolvaneProcessorEditor::randomizerChanged},
    {Ctl::ViewerSelector, &TolvaneProcessorEditor::viewerSelectorChanged},
    {Ctl::SubSets, &TolvaneProcessorEditor::subSetsChanged},
    {Ctl::CycleSequencer, &TolvaneProcessorEditor::cycleSequencerChanged},
    {Ctl::StepSize, &TolvaneProcessorEditor::stepSizeChanged},
    {Ctl::RatchetLoop, &TolvaneProcessorEditor::ratchetLoopChanged},
    {Ctl::RangeValue, &TolvaneProcessorEditor::rangeValueChanged},
    {Ctl::EuclideanType, &TolvaneProcessorEditor::euclideanTypeOrSpeedChanged},
    {Ctl::EuclideanSpeed, &TolvaneProcessorEditor::euclideanTypeOrSpeedChanged},
    {Ctl::EuclideanBeats, &TolvaneProcessorEditor::euclideanBeatsOrStepsChanged},
    {Ctl::EuclideanSteps, &TolvaneProcessorEditor::euclideanBeatsOrStepsChanged},
    {Ctl::EuclideanOffset, &TolvaneProcessorEditor::euclideanOffsetChanged},
    {Ctl::AddController, &TolvaneProcessorEditor::noAction},
    {Ctl::LegatoLoop, &TolvaneProcessorEditor::noAction},
    {Ctl::RatchetValue, &TolvaneProcessorEditor::noAction},
    {Ctl::MasterLoop, &TolvaneProcessorEditor::noAction},
    // Toggles
    {Ctl::VelocityMute, &TolvaneProcessorEditor::velocityMuteChanged},
    {Ctl::KillToggle, &TolvaneProcessorEditor::killChanged},
    {Ctl::MuteToggle, &TolvaneProcessorEditor::muteChanged},
    {Ctl::QuantiserOn, &TolvaneProcessorEditor::quantiserChanged},
    {Ctl::QuantiserToggle, &TolvaneProcessorEditor::quantiserChanged},
    {Ctl::PitchInvert, &TolvaneProcessorEditor::pitchInvertChanged},
    {Ctl::RealNoteName, &TolvaneProcessorEditor::realNoteNameChanged},
    {Ctl::AuxSelector, &TolvaneProcessorEditor::auxSelectorChanged},
    {Ctl::OctaveSelector, &TolvaneProcessorEditor::octaveSelectorChanged},
    {Ctl::RecordSequencer, &TolvaneProcessorEditor::recordSequencerChanged},
    {Ctl::MorphMode, &TolvaneProcessorEditor::modeChanged},
    {Ctl::ExpertMode, &TolvaneProcessorEditor::modeChanged},
    {Ctl::InputMode, &TolvaneProcessorEditor::inputModeChanged},
    {Ctl::SubsetFilter, &TolvaneProcessorEditor::subsetFilterChanged},
    {Ctl::KMapToggle, &TolvaneProcessorEditor::kMapChanged},
    {Ctl::IncludePitch, &TolvaneProcessorEditor::includePitchChanged},
    {Ctl::EuclideanInverted, &TolvaneProcessorEditor::euclideanSwitchChanged},
    {Ctl::EuclideanReversed, &TolvaneProcessorEditor::euclideanSwitchChanged},
    {Ctl::ViewSequencer, &TolvaneProcessorEditor::noAction},
    {Ctl::MorphOverrider, &TolvaneProcessorEditor::noAction},
    {Ctl::ExcludeRhythm, &TolvaneProcessorEditor::noAction},
    {Ctl::Animation, &TolvaneProcessorEditor::noAction},
    {Ctl::OverrideToggle, &TolvaneProcessorEditor::noAction},
    {Ctl::PageToggle, &TolvaneProcessorEditor::noAction},
    {Ctl::ActivateRandomizer, &TolvaneProcessorEditor::noAction},
    {Ctl::ActivateViewer, &TolvaneProcessorEditor::noAction},
};

} // namespace

void TolvaneProcessorEditor::installHandlers()
{
    for (const auto& [family, handler] : kHandlers)
    {
        const int first = firstNumber(family);
        for (int n = first; n < first + memberCount(family); ++n)
        {
            const int index = controlIndex(family, n);
            auto call = [this, handler = handler, n] { (this->*handler)(n); };
            switch (controlTable()[static_cast<std::size_t>(index)].kind)
            {
            case Kind::Slider:
                static_cast<juce::Slider&>(control(index)).onValueChange = call;
                break;
            case Kind::Combo:
                static_cast<juce::ComboBox&>(control(index)).onChange = call;
                break;
            case Kind::Toggle:
                static_cast<juce::ToggleButton&>(control(index)).onStateChange = call;
                break;
            case Kind::Label:
                break;
            }
        }
    }
    for (int mode = Mode::FxOnly; mode <= Mode::Arp2; ++mode)
        toggle(Ctl::InputMode, mode).onClick = [this, mode] { inputModeClicked(*this, mode); };
    st.Arpeggiator_2_On = toggle(Ctl::InputMode, Mode::Arp2).getToggleState();
}

// ---- Sliders

void TolvaneProcessorEditor::pitchStepChanged(int step)
{
    auto& pitch = slider(Ctl::PitchSlider, step);
    const int value = truncated(pitch.getValue());
    if (step == 1)
        setValueQueued(pitch, value);
    if (pitch.isMouseOver(false) && toggle(Ctl::ParallelStep, step).getToggleState() &&
        toggle(Ctl::OctaveSelector, Octave::All).getToggleState())
        copyMySetting(step, value);
    realiseStep();
}

void TolvaneProcessorEditor::octaveLowChanged(int step)
{
    octaveViewChanged(*this, Ctl::OctaveLowSlider, Octave::One, step,
                      &TolvaneProcessorEditor::copyMySetting_Octave_1);
}

void TolvaneProcessorEditor::octaveHighChanged(int step)
{
    octaveViewChanged(*this, Ctl::OctaveHighSlider, Octave::Two, step,
                      &TolvaneProcessorEditor::copyMySetting_Octave_2);
}

void TolvaneProcessorEditor::barSliderChanged(int bar)
{
    auto& deferred = st.flags;
    const double value = slider(Ctl::BarSlider, bar).getValue();
    const int whole = truncated(value);
    switch (bar)
    {
    case Bar::VelocitySteps:
        deferred.VelocityLiveCheck_Active = true;
        break;
    case Bar::PitchSteps:
    {
        const int steps = std::min(whole, analysis::PitchStepCount);
        if (combo(Ctl::StepSize).getSelectedId() > steps)
            selectQueued(combo(Ctl::StepSize), 1);
        deferred.SequencerLiveCheck_Active = true;
        break;
    }
    case Bar::Path:
    {
        // The random path sits at 9.5; it steps by 1 and has no pitch period to include.
        if (value >= 9.0)
            setValueQueued(slider(Ctl::BarSlider, Bar::Path), 9.5);
        auto& stepSize = combo(Ctl::StepSize);
        const int id = stepSize.getSelectedId();
        int wanted = id;
        if (value >= 5.0 && value < 7.0 && id <= 1)
            wanted = 2;
        if (value >= 7.0 && value < 9.0 && id <= 2)
            wanted = 3;
        if (value >= 9.0)
        {
            wanted = 1;
            setToggle(toggle(Ctl::IncludePitch), false);
            st.IncludePitchSequencer = false;
        }
        selectQueued(stepSize, wanted);
        st.arpStep = 1;
        break;
    }
    case Bar::Range:
    case Bar::Transpose:
    case Bar::Pivot:
        realiseStep();
        break;
    default: // gate length, humanise
        break;
    }
    deferred.viewerChanged_Active = true;
}

// The read-outs are drawn from the parameters by every frame (showDerived).
void TolvaneProcessorEditor::swingChanged(int) {}

void TolvaneProcessorEditor::morphPositionChanged(int)
{
    // Whether the indicator leaves its corner is the instance's to decide (it follows the morph
    // parameters, whoever moves them): a slider showing a restored position is no move.
    st.flags.sliderToMouse_Activate = true;
}

void TolvaneProcessorEditor::animationSpeedChanged(int)
{
    Adjust_Auto_FrameRate();
}

void TolvaneProcessorEditor::morphSensitivityChanged(int)
{
    const auto value = static_cast<float>(slider(Ctl::MorphSensitivitySlider).getValue());
    st.Adjust_Blend_Percentage = value;
    st.Adjust_Blend_Total = value / 100.0f;
    if (!st.Auto_Moving_On)
        st.flags.sliderToMouse_Activate = true;
}

void TolvaneProcessorEditor::subsetVarianceChanged(int)
{
    st.flags.GenerateSubsetLink_Active = true;
}

// ---- Combo boxes

void TolvaneProcessorEditor::randomizerChanged(int)
{
    Randomizer(combo(Ctl::Randomizer).getSelectedId());
}

void TolvaneProcessorEditor::viewerSelectorChanged(int)
{
    // The next frame then hides the selector.
    toggle(Ctl::ActivateViewer).setToggleState(false, juce::dontSendNotification);
}

void TolvaneProcessorEditor::subSetsChanged(int)
{
    const int mode = combo(Ctl::SubSets).getSelectedId();
    if (mode <= 5)
        st.flags.GenerateSubsetLink_Active = true;
    if (mode == 5)
        setValueQueued(slider(Ctl::SubsetVarianceSlider), 70.0);
}

// A command runs once; the box then shows its title "Steps" again, and that selection runs nothing.
void TolvaneProcessorEditor::cycleSequencerChanged(int)
{
    auto& box = combo(Ctl::CycleSequencer);
    const int command = box.getSelectedId();
    if (command < 2)
        return;
    switch (analysis::commandFor(command).kind)
    {
    case analysis::CommandKind::ResetControls:
        resetControls();
        break;
    case analysis::CommandKind::ResetRhythms:
        resetEuclid();
        break;
    case analysis::CommandKind::SetAllToC60:
        setToC60();
        break;
    case analysis::CommandKind::None:
    case analysis::CommandKind::Rotate:
    case analysis::CommandKind::HalfSpeed:
    case analysis::CommandKind::FixSequence:
    case analysis::CommandKind::Undo:
        CycleSequencer(command);
        break;
    }
    box.setSelectedId(1, juce::sendNotificationAsync);
    st.flags.SequencerLiveCheck_Active = true;
}

void TolvaneProcessorEditor::stepSizeChanged(int)
{
    auto& box = combo(Ctl::StepSize);
    const int id = analysis::finalStepSizeId(box.getSelectedId(),
                                             truncated(slider(Ctl::BarSlider, Bar::PitchSteps).getValue()),
                                             truncated(slider(Ctl::BarSlider, Bar::Path).getValue()));
    selectQueued(box, id);
    st.flags.viewerChanged_Active = true;
}

// Page 1 shows the ratchet value pair only while a ratchet loop is chosen (or the ratchet row is
// selected), so a change of the loop re-applies the page's visibility.
void TolvaneProcessorEditor::ratchetLoopChanged(int)
{
    page_Visibility();
}

void TolvaneProcessorEditor::rangeValueChanged(int)
{
    if (toggle(Ctl::OctaveSelector, Octave::One).getToggleState())
        checkCroppedView_1();
    if (toggle(Ctl::OctaveSelector, Octave::Two).getToggleState())
        checkCroppedView_2();
    if (toggle(Ctl::OctaveSelector, Octave::All).getToggleState())
        checkCroppedView_All();
}

void TolvaneProcessorEditor::euclideanTypeOrSpeedChanged(int sequencer)
{
    st.flags.viewerChanged_Active = true;
    st.flags.Euclidean_Changed[static_cast<std::size_t>(sequencer)] = true;
}

// Pulses never exceed the length; sequencer 1 is the base of the progressive analysis.
void TolvaneProcessorEditor::euclideanBeatsOrStepsChanged(int sequencer)
{
    const int length = combo(Ctl::EuclideanBeats, sequencer).getSelectedId();
    auto& pulses = combo(Ctl::EuclideanSteps, sequencer);
    if (pulses.getSelectedId() > length)
        selectQueued(pulses, length);
    euclideanTypeOrSpeedChanged(sequencer);
    if (sequencer == 1)
        Load_Base_Vector(2);
}

void TolvaneProcessorEditor::euclideanOffsetChanged(int sequencer)
{
    const int length = combo(Ctl::EuclideanBeats, sequencer).getSelectedId();
    auto& offset = combo(Ctl::EuclideanOffset, sequencer);
    if (offset.getSelectedId() > length)
        selectQueued(offset, length);
    euclideanTypeOrSpeedChanged(sequencer);
}

// ---- Toggles

void TolvaneProcessorEditor::euclideanSwitchChanged(int sequencer)
{
    euclideanTypeOrSpeedChanged(sequencer);
    if (sequencer == 1)
        Load_Base_Vector(2);
}

void TolvaneProcessorEditor::velocityMuteChanged(int)
{
    st.flags.viewerChanged_Active = true;
}

void TolvaneProcessorEditor::killChanged(int)
{
    st.flags.SequencerLiveCheck_Active = true;
    st.flags.viewerChanged_Active = true;
}

void TolvaneProcessorEditor::muteChanged(int)
{
    st.flags.SequencerLiveCheck_Active = true;
}

// The steps are named from the include switches' parameters, so the names follow the new scale.
void TolvaneProcessorEditor::quantiserChanged(int)
{
    realiseStep();
}

void TolvaneProcessorEditor::pitchInvertChanged(int)
{
    if (!st.RealityLock)
        realiseSequencer();
}

void TolvaneProcessorEditor::realNoteNameChanged(int)
{
    if (!st.RealityLock)
        realiseSequencer();
    st.flags.viewerChanged_Active = true;
}

// The row selectors of page 2 choose the per-step row on show.
void TolvaneProcessorEditor::auxSelectorChanged(int row)
{
    switch (row)
    {
    case Aux::Parallel:
        changeAUXView_P();
        break;
    case Aux::Legato:
        changeAUXView_L();
        break;
    default:
        changeAUXView_R();
        break;
    }
    st.flags.viewerChanged_Active = true;
}

void TolvaneProcessorEditor::octaveSelectorChanged(int view)
{
    if (!toggle(Ctl::OctaveSelector, view).getToggleState())
        return;
    switch (view)
    {
    case Octave::All:
        checkCroppedView_All();
        break;
    case Octave::One:
        checkCroppedView_1();
        break;
    default:
        checkCroppedView_2();
        break;
    }
}

void TolvaneProcessorEditor::recordSequencerChanged(int)
{
    const bool recording = toggle(Ctl::RecordSequencer).getToggleState();
    label(Ctl::StepInputLabel)
        .setColour(juce::Label::textColourId, juce::Colour(recording ? 0xffff2222 : 0xffaaaaaa));
}

void TolvaneProcessorEditor::modeChanged(int)
{
    st.flags.viewerChanged_Active = true;
}

// A press on a mode toggle is remembered until its click selects the mode, or until the pointer
// leaves the button. "ARP 2" fills steps 2 onwards from held notes, so step 1 is killed and muted
// while it is on, and both come back when it goes off. Only a real change of the toggle does this:
// its handler also runs when the pointer enters or leaves it, and that must not undo the user's
// kill and mute.
void TolvaneProcessorEditor::inputModeChanged(int mode)
{
    auto& button = toggle(Ctl::InputMode, mode);
    if (button.isDown())
        st.inputModePressed = mode;
    else if (!button.isOver() && st.inputModePressed == mode)
        st.inputModePressed = -1;

    if (mode == Mode::Arp1)
        return;
    if (mode != Mode::Arp2)
    {
        st.flags.viewerChanged_Active = true;
        return;
    }
    const bool on = button.getToggleState();
    if (on == st.Arpeggiator_2_On)
        return;
    st.Arpeggiator_2_On = on;
    if (on)
        setValueQueued(slider(Ctl::BarSlider, Bar::PitchSteps), 1.0);
    setToggle(toggle(Ctl::KillToggle, 1), on);
    setToggle(toggle(Ctl::MuteToggle, 1), on);
}

void TolvaneProcessorEditor::subsetFilterChanged(int)
{
    st.flags.GenerateSubsetLink_Active = true;
}

void TolvaneProcessorEditor::kMapChanged(int group)
{
    const bool on = toggle(Ctl::KMapToggle, group).getToggleState();
    if (group == 1)
        st.KMap_A_Selected = on;
    else
        st.KMap_B_Selected = on;
}

// The random path has no pitch period to include in the loop length.
void TolvaneProcessorEditor::includePitchChanged(int)
{
    if (slider(Ctl::BarSlider, Bar::Path).getValue() >= 9.0)
        setToggle(toggle(Ctl::IncludePitch), false);
    st.flags.viewerChanged_Active = true;
}

void TolvaneProcessorEditor::noAction(int) {}

// The controls' change handlers. The layout pass installs one handler per family member (sliders
// on value change, combo boxes on change, toggles on every state change, hover included); each
// calls the family's method with the member's number. Most handlers only raise deferred-action
// flags for the frame cycle; the subsystems that own those flags fill in the bodies below.

#include "PluginEditor.h"

using namespace gyrelles::editor;

namespace
{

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
}

// Page 1 shows the ratchet value pair only while a ratchet loop is chosen (or the ratchet row is
// selected), so a change of the loop re-applies the page's visibility.
void TolvaneProcessorEditor::ratchetLoopChanged(int)
{
    page_Visibility();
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
}

// Handlers whose work belongs to the live checks, the rhythm analysis, the morph pad and the
// randomiser; they are connected as those land.
void TolvaneProcessorEditor::pitchStepChanged(int) {}
void TolvaneProcessorEditor::octaveLowChanged(int) {}
void TolvaneProcessorEditor::octaveHighChanged(int) {}
void TolvaneProcessorEditor::barSliderChanged(int) {}
void TolvaneProcessorEditor::swingChanged(int) {}
void TolvaneProcessorEditor::morphPositionChanged(int) {}
void TolvaneProcessorEditor::animationSpeedChanged(int) {}
void TolvaneProcessorEditor::morphSensitivityChanged(int) {}
void TolvaneProcessorEditor::subsetVarianceChanged(int) {}
void TolvaneProcessorEditor::randomizerChanged(int) {}
void TolvaneProcessorEditor::viewerSelectorChanged(int) {}
void TolvaneProcessorEditor::subSetsChanged(int) {}
void TolvaneProcessorEditor::cycleSequencerChanged(int) {}
void TolvaneProcessorEditor::stepSizeChanged(int) {}
void TolvaneProcessorEditor::rangeValueChanged(int) {}
void TolvaneProcessorEditor::euclideanTypeOrSpeedChanged(int) {}
void TolvaneProcessorEditor::euclideanBeatsOrStepsChanged(int) {}
void TolvaneProcessorEditor::euclideanOffsetChanged(int) {}
void TolvaneProcessorEditor::euclideanSwitchChanged(int) {}
void TolvaneProcessorEditor::velocityMuteChanged(int) {}
void TolvaneProcessorEditor::killChanged(int) {}
void TolvaneProcessorEditor::muteChanged(int) {}
void TolvaneProcessorEditor::quantiserChanged(int) {}
void TolvaneProcessorEditor::pitchInvertChanged(int) {}
void TolvaneProcessorEditor::realNoteNameChanged(int) {}
void TolvaneProcessorEditor::octaveSelectorChanged(int) {}
void TolvaneProcessorEditor::recordSequencerChanged(int) {}
void TolvaneProcessorEditor::modeChanged(int) {}
void TolvaneProcessorEditor::inputModeChanged(int) {}
void TolvaneProcessorEditor::subsetFilterChanged(int) {}
void TolvaneProcessorEditor::kMapChanged(int) {}
void TolvaneProcessorEditor::includePitchChanged(int) {}
void TolvaneProcessorEditor::noAction(int) {}

// The one-shot commands of the "cycleSequencer" box: rotations, "Half Speed", "Fix Sequence",
// "Undo" and the three resets. They set controls only; the attachments carry the new values into
// the parameters, and the engine takes them at its next step.

#include "analysis/SequenceCommands.h"
#include "analysis/ControlResets.h"
#include "analysis/NoteNaming.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;
namespace analysis = gyrelles::analysis;

namespace
{

int truncated(double value)
{
    return static_cast<int>(value);
}

analysis::PitchSequence pitchSequence(TolvaneProcessorEditor& editor)
{
    analysis::PitchSequence sequence;
    for (int n = 1; n <= analysis::PitchStepCount; ++n)
        sequence.steps[static_cast<std::size_t>(n)] =
            truncated(editor.slider(Ctl::PitchSlider, n).getValue());
    sequence.stepCount = truncated(editor.slider(Ctl::BarSlider, Bar::PitchSteps).getValue());
    return sequence;
}

// Sets the pitch sliders whose whole-number value differs from `steps`; the others keep their
// exact values.
void setPitchSteps(TolvaneProcessorEditor& editor, const analysis::PitchSteps& steps)
{
    for (int n = 1; n <= analysis::PitchStepCount; ++n)
    {
        auto& pitch = editor.slider(Ctl::PitchSlider, n);
        const int value = steps[static_cast<std::size_t>(n)];
        if (value != truncated(pitch.getValue()))
            pitch.setValue(value, juce::sendNotificationAsync);
    }
}

// Bound toggles are switched with notification: their attachments take a new state to the
// parameter only when told.
void setToggle(juce::ToggleButton& button, bool on)
{
    button.setToggleState(on, juce::sendNotificationSync);
}

} // namespace

void TolvaneProcessorEditor::CycleSequencer(int command)
{
    const auto kind = analysis::commandFor(command).kind;
    if (kind == analysis::CommandKind::FixSequence)
    {
        st.FixThisSequence = true;
        realiseSequencer();
        return;
    }
    if (kind != analysis::CommandKind::Rotate && kind != analysis::CommandKind::HalfSpeed &&
        kind != analysis::CommandKind::Undo)
        return;
    if (kind != analysis::CommandKind::Undo)
        st.FixThisSequence = false;

    const auto before = pitchSequence(*this);
    // The snapshot "Undo" returns to is the instance's: it outlives the editor.
    auto& snapshot = view().PitchSequence_Original;
    const auto outcome = analysis::runSequenceCommand(command, before, snapshot);
    snapshot = outcome.undo;
    if (outcome.sequence.stepCount != before.stepCount)
        slider(Ctl::BarSlider, Bar::PitchSteps)
            .setValue(outcome.sequence.stepCount, juce::sendNotificationAsync);
    setPitchSteps(*this, outcome.sequence.steps);
}

// Neutral note shaping: "Reset Controls", the end of "Fix Sequence" and the start of "Set All To C60".
void TolvaneProcessorEditor::resetControls()
{
    const auto& neutral = analysis::neutralShapingControls;
    slider(Ctl::BarSlider, Bar::Transpose).setValue(neutral.transpose, juce::sendNotificationAsync);
    slider(Ctl::BarSlider, Bar::Range).setValue(neutral.range, juce::sendNotificationAsync);
    setToggle(toggle(Ctl::PitchInvert), neutral.invert);
    slider(Ctl::BarSlider, Bar::Pivot).setValue(neutral.pivot, juce::sendNotificationAsync);
    combo(Ctl::StepSize).setSelectedId(neutral.stepSizeId, juce::sendNotificationAsync);
    setToggle(toggle(Ctl::RealNoteName), neutral.realNoteName);
}

void TolvaneProcessorEditor::resetEuclid()
{
    for (const auto& row : analysis::euclidResets)
    {
        const int n = row.sequencer;
        combo(Ctl::EuclideanType, n).setSelectedId(static_cast<int>(row.type), juce::sendNotificationAsync);
        combo(Ctl::EuclideanBeats, n).setSelectedId(row.lengthId, juce::sendNotificationAsync);
        combo(Ctl::EuclideanSteps, n).setSelectedId(row.pulsesId, juce::sendNotificationAsync);
        combo(Ctl::EuclideanOffset, n).setSelectedId(row.offsetId, juce::sendNotificationAsync);
        combo(Ctl::EuclideanSpeed, n).setSelectedId(row.speedId, juce::sendNotificationAsync);
        setToggle(toggle(Ctl::EuclideanInverted, n), row.inverted);
        setToggle(toggle(Ctl::EuclideanReversed, n), row.reversed);
    }
}

void TolvaneProcessorEditor::setToC60()
{
    resetControls();
    const bool addCC = toggle(Ctl::InputMode, Mode::AddCC).getToggleState();
    const int note = analysis::resetPitch;
    for (int n = 1; n <= analysis::PitchStepCount; ++n)
    {
        slider(Ctl::PitchSlider, n).setValue(note, juce::sendNotificationAsync);
        label(Ctl::NoteNameLabel, n).setText(analysis::NumberToNote(note, addCC), juce::dontSendNotification);
        label(Ctl::OctaveNumberLabel, n)
            .setText(juce::String(analysis::octaveNumber(note)), juce::dontSendNotification);
    }
}

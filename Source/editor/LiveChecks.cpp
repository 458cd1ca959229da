// Live checks: the sequencer pages mirror the engine's playing position and the step states, and
// name each pitch step.

#include "analysis/NoteNaming.h"
#include "analysis/RealNote.h"
#include "editor/LabelText.h"
#include "engine/ParameterTable.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;
namespace analysis = gyrelles::analysis;

namespace
{

int truncated(double value)
{
    return static_cast<int>(value);
}

enum class StepState
{
    Inactive, // beyond the active length, killed, or step 1 while "ARP 2" fills the steps
    Muted,
    Normal,
    PlayingMuted,
    Playing,
};

struct StepColours
{
    std::uint32_t labels;  // step number, note name, octave number
    std::uint32_t sliders; // pitch slider and the two octave-view sliders
};

StepColours coloursOf(StepState state)
{
    switch (state)
    {
    case StepState::Inactive:
        return {0x11c5c5c5, 0x11c5c5c5};
    case StepState::Muted:
        return {0xff777777, 0xff777777};
    case StepState::Normal:
        return {0xffffb806, 0xffc5c5c5};
    case StepState::PlayingMuted:
        return {0xffaaaaaa, 0xffaaaaaa};
    case StepState::Playing:
        break;
    }
    return {0xffffffff, 0xffffffff};
}

// The velocity step the engine plays, by its number 1 .. 8.
StepColours playingVelocityColours(int step)
{
    switch (step)
    {
    case 4:
        return {0xff93282c, 0xffff9933};
    case 5:
    case 6:
        return {0xffffffff, 0xffffffff};
    default:
        break;
    }
    return {0xffff9933, 0xffff9933};
}

constexpr int kVelocitySteps = 8;

} // namespace

void TolvaneProcessorEditor::SequencerLiveCheck()
{
    if (!st.pages.shows(2))
        return;

    const int activeSteps = truncated(slider(Ctl::BarSlider, Bar::PitchSteps).getValue());
    const bool arp2 = toggle(Ctl::InputMode, Mode::Arp2).getToggleState();
    // The pitch-step cell holds the step played last plus one; 1 (after a reset) names none.
    const int cell = pitchStep.value();
    const int playing = cell >= 2 && cell <= analysis::PitchStepCount + 1 ? cell - 1 : 0;

    for (int n = 1; n <= analysis::PitchStepCount; ++n)
    {
        const bool killed = toggle(Ctl::KillToggle, n).getToggleState();
        const bool muted = toggle(Ctl::MuteToggle, n).getToggleState();
        StepState state = StepState::Normal;
        if (n > activeSteps || killed || (n == 1 && arp2))
            state = StepState::Inactive;
        else if (muted)
            state = StepState::Muted;
        if (n == playing && !killed)
            state = muted ? StepState::PlayingMuted : StepState::Playing;

        const auto colours = coloursOf(state);
        for (auto family : {Ctl::StepNumberLabel, Ctl::NoteNameLabel, Ctl::OctaveNumberLabel})
            label(family, n).setColour(juce::Label::textColourId, juce::Colour(colours.labels));
        for (auto family : {Ctl::PitchSlider, Ctl::OctaveLowSlider, Ctl::OctaveHighSlider})
            slider(family, n).setColour(juce::Slider::thumbColourId, juce::Colour(colours.sliders));
    }
}

void TolvaneProcessorEditor::VelocityLiveCheck()
{
    if (!st.pages.shows(1))
        return;

    // "Velocity Sequencer Steps" reaches 9, which plays as 8.
    const int activeSteps =
        std::min(truncated(slider(Ctl::BarSlider, Bar::VelocitySteps).getValue()), kVelocitySteps);
    const auto paint = [this](int step, StepColours colours)
    {
        label(Ctl::VelocityLabel, step).setColour(juce::Label::textColourId, juce::Colour(colours.labels));
        slider(Ctl::VelocitySlider, step)
            .setColour(juce::Slider::thumbColourId, juce::Colour(colours.sliders));
    };
    for (int k = 1; k <= kVelocitySteps; ++k)
    {
        const std::uint32_t colour = k > activeSteps ? 0xff777777 : 0xffd1d0d2;
        paint(k, {colour, colour});
    }

    const int playing = velocityStep.value();
    if (playing >= 1 && playing <= kVelocitySteps)
        paint(playing, playingVelocityColours(playing));
}

// The quantiser's pitch classes are read from their parameters wherever they are needed
// (ViewModel::quantiserActive): there is no copy to bring up to date.
void TolvaneProcessorEditor::updateQuantised() {}

// Page 4 shows the step labels large with octave numbers while the steps are notes, and small
// without them while "Add CC" makes them controller values. The octave numbers belong to page 2;
// only page 2 shows them.
void TolvaneProcessorEditor::swapText_Note()
{
    for (int n = 1; n <= analysis::PitchStepCount; ++n)
    {
        auto& name = label(Ctl::NoteNameLabel, n);
        name.setColour(juce::Label::textColourId, juce::Colour(0xffeeeeee));
        name.setFont(juce::Font(21.0f));
        label(Ctl::OctaveNumberLabel, n).setVisible(st.pages.shows(2));
    }
}

void TolvaneProcessorEditor::swapText_CC()
{
    for (int n = 1; n <= analysis::PitchStepCount; ++n)
    {
        auto& name = label(Ctl::NoteNameLabel, n);
        name.setColour(juce::Label::textColourId, juce::Colour(0xffeeeeee));
        name.setFont(juce::Font(15.0f));
        label(Ctl::OctaveNumberLabel, n).setVisible(false);
    }
}

// Names every pitch step: as its parameter holds it, or, with "RealNoteName" on, as the engine will
// play it after shaping and quantising (the instance's view model computes both from the
// parameters). "Fix Sequence" (FixThisSequence) also writes those played notes into the steps'
// parameters and returns the shaping controls to neutral, so the engine plays the same notes from
// plain steps. Handlers that run while this works (the steps and controls it sets) find
// RealityLock set and do not start it again.
void TolvaneProcessorEditor::realiseSequencer()
{
    st.RealityLock = true;
    const bool realNotes = toggle(Ctl::RealNoteName).getToggleState();
    auto& port = parameterPort();
    const auto& texts = view().stepTexts(port, realNotes);
    for (int n = 1; n <= analysis::PitchStepCount; ++n)
    {
        const auto i = static_cast<std::size_t>(n);
        showText(label(Ctl::NoteNameLabel, n), texts.name[i]);
        showText(label(Ctl::OctaveNumberLabel, n), texts.octave[i]);
    }
    if (realNotes && st.FixThisSequence)
    {
        // A copy: the writes below change the model's inputs.
        const auto shown = texts.shown;
        for (int n = 1; n <= analysis::PitchStepCount; ++n)
        {
            const int index = gyrelles::param::midiPitch(n);
            const int played = shown[static_cast<std::size_t>(n)];
            if (played != truncated(port.value(index)))
                port.write(index, static_cast<float>(played));
        }
    }

    if (st.FixThisSequence)
        resetControls();

    st.FixThisSequence = false;
    st.RealityLock = false;
}

void TolvaneProcessorEditor::realiseStep()
{
    if (!st.RealityLock)
        realiseSequencer();
}

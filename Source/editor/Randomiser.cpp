// The randomiser: the "randomizer" box, the morph pad's randomise rings and the first frame of a
// fresh instance call `Randomizer` with a box id. The draws are plain functions (Source/random/)
// over the instance's own source; this file writes what they return onto the controls, each control
// once, and the attachments pass the values on to the parameters. Generating the stored states
// fills the instance's three states as values and loads the first.

#include "morph/StoredState.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "random/Randomise.h"

using namespace gyrelles::editor;
namespace rnd = gyrelles::random;
namespace morph = gyrelles::morph;

namespace
{

void setQueued(juce::Slider& s, double value)
{
    s.setValue(value, juce::sendNotificationAsync);
}

void selectQueued(juce::ComboBox& box, int id)
{
    box.setSelectedId(id, juce::sendNotificationAsync);
}

// Toggles are switched with notification: a bound toggle's attachment passes a new state to its
// parameter only when told.
void setToggle(juce::ToggleButton& button, bool on)
{
    button.setToggleState(on, juce::sendNotificationSync);
}

// The quantiser's pitch classes of a row and the quantiser on: part of the setting, but not of a
// stored state.
void applyPitchRowOutsideStates(TolvaneProcessorEditor& e, const rnd::PitchRow& row)
{
    for (int pitchClass = 1; pitchClass <= 12; ++pitchClass)
        setToggle(e.toggle(Ctl::QuantiserToggle, pitchClass),
                  row.quantiser[static_cast<std::size_t>(pitchClass)]);
    setToggle(e.toggle(Ctl::QuantiserOn), true);
}

void applyPitchRow(TolvaneProcessorEditor& e, const rnd::PitchRow& row)
{
    for (int step = 1; step <= 21; ++step)
        setQueued(e.slider(Ctl::PitchSlider, step), row.pitch[static_cast<std::size_t>(step)]);
    applyPitchRowOutsideStates(e, row);
}

void applySequencer(TolvaneProcessorEditor& e, const rnd::SequencerSettings& s)
{
    setQueued(e.slider(Ctl::BarSlider, Bar::PitchSteps), s.pitchSteps);
    selectQueued(e.combo(Ctl::StepSize), s.stepSizeId);
    setQueued(e.slider(Ctl::BarSlider, Bar::Path), s.path);
    setQueued(e.slider(Ctl::BarSlider, Bar::Range), s.range);
    setQueued(e.slider(Ctl::SwingSlider), s.swing);
    setQueued(e.slider(Ctl::BarSlider, Bar::Gate), s.gate);
    setQueued(e.slider(Ctl::BarSlider, Bar::Humanise), s.humanise);
    setQueued(e.slider(Ctl::BarSlider, Bar::Pivot), s.pivot);
    selectQueued(e.combo(Ctl::LegatoLoop), rnd::kLegatoLoopId);
    setToggle(e.toggle(Ctl::IncludePitch), false);
}

void applyVelocity(TolvaneProcessorEditor& e, const rnd::VelocitySettings& v)
{
    for (int step = 1; step <= 8; ++step)
        setQueued(e.slider(Ctl::VelocitySlider, step), v.velocity[static_cast<std::size_t>(step)]);
    setQueued(e.slider(Ctl::BarSlider, Bar::VelocitySteps), v.velocitySteps);
}

void applyRhythm(TolvaneProcessorEditor& e, const rnd::RhythmSettings& r)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto& s = r.sequencer[static_cast<std::size_t>(n)];
        selectQueued(e.combo(Ctl::EuclideanType, n), s.type);
        selectQueued(e.combo(Ctl::EuclideanBeats, n), s.beats);
        selectQueued(e.combo(Ctl::EuclideanSteps, n), s.steps);
    }
    {
        const auto lock = e.processor().morphDriver().lockData();
        e.processor().instanceState().Randomisation_Level = r.levelAfter;
    }
    if (!e.state().Load_Base_Vectors_Active)
        e.Load_Base_Vector(2);
}

void apply(TolvaneProcessorEditor& e, const rnd::Randomisation& r)
{
    if (r.pitch)
        applyPitchRow(e, *r.pitch);
    if (r.sequencer)
        applySequencer(e, *r.sequencer);
    if (r.velocity)
        applyVelocity(e, *r.velocity);
    if (r.rhythm)
        applyRhythm(e, *r.rhythm);
}

// What a randomisation sets of the items a stored state holds.
void overlayVelocity(morph::StoredState& s, const rnd::VelocitySettings& v)
{
    for (std::size_t step = 1; step <= 8; ++step)
        s.Velocity[step] = static_cast<float>(v.velocity[step]);
    s.VelocitySteps = v.velocitySteps;
}

void overlay(morph::StoredState& s, const rnd::Randomisation& r)
{
    if (r.pitch)
        for (std::size_t step = 1; step <= 21; ++step)
            s.Pitch[step] = r.pitch->pitch[step];
    if (r.sequencer)
    {
        const auto& q = *r.sequencer;
        s.SequencerSteps = q.pitchSteps;
        s.SequencerStepSize = q.stepSizeId;
        s.SequencerPath = q.path;
        s.SequencerRange = static_cast<float>(q.range);
        s.Swing = static_cast<float>(q.swing);
        s.GateLength = q.gate;
        s.SequencerHumanise = q.humanise;
        s.SequencerCompress = static_cast<float>(q.pivot);
        s.LegatoLoop = rnd::kLegatoLoopId;
    }
    if (r.velocity)
        overlayVelocity(s, *r.velocity);
    if (r.rhythm)
        for (std::size_t n = 1; n <= 4; ++n)
        {
            const auto& e = r.rhythm->sequencer[n];
            s.ES[n].Type = e.type;
            s.ES[n].Beats = e.beats;
            s.ES[n].Steps = e.steps;
        }
}

// The automatic generation of the stored states: state 1 is the current setting (after a full
// randomisation when three are generated), states 2 and 3 its variations. The three are computed
// as values and stored, then state 1 is loaded, which writes each changed parameter once; only the
// controls a state does not hold (the quantiser's pitch classes, "IncludePitch_LCM") are set here.
void generateStates(TolvaneProcessorEditor& e, int count)
{
    auto& instance = e.processor().instanceState();
    auto& states = instance.morph;
    auto& parameters = e.processor().morphDriver();
    std::optional<rnd::Generation> generation;
    {
        // Pure data work under the instance's lock; the controls are set once it is released.
        const auto lock = parameters.lockData();
        states.store(1, parameters);
        auto first = states.storedState(1);
        const rnd::GenerationBase base{first.ES[1].Steps, first.ES[1].Beats, first.SequencerSteps};
        generation = rnd::Auto_Gen_Gyrelles(count, instance.Randomisation_Level, base, instance.randomiser);
        if (generation->full)
            overlay(first, *generation->full);
        states.setStoredState(1, first);
        for (int k = 2; k <= 3; ++k)
        {
            const auto& v = generation->variations[static_cast<std::size_t>(k - 2)];
            auto variation = first;
            variation.ES[1].Steps = v.steps1Id;
            variation.SequencerSteps = v.pitchSteps;
            overlayVelocity(variation, v.velocity);
            states.setStoredState(k, variation);
        }
        instance.Randomisation_Level = generation->levelAfter;
    }
    if (generation->full)
    {
        applyPitchRowOutsideStates(e, *generation->full->pitch);
        setToggle(e.toggle(Ctl::IncludePitch), false);
    }
    e.processor().savedStatesChanged();
    e.LoadValuesForPatch(1);
    if (generation->full && !e.state().Load_Base_Vectors_Active)
        e.Load_Base_Vector(2);
}

} // namespace

void TolvaneProcessorEditor::Randomizer(int type)
{
    auto& instance = owner.instanceState();
    if (type == rnd::Item::GenerateThree || type == rnd::Item::GenerateTwo)
        generateStates(*this, type == rnd::Item::GenerateThree ? 3 : 2);
    else
    {
        int level = 1;
        {
            const auto lock = owner.morphDriver().lockData();
            level = instance.Randomisation_Level;
        }
        apply(*this, rnd::randomise(type, level, instance.randomiser));
    }

    // Closing steps, for every id.
    selectQueued(combo(Ctl::RangeValue), rnd::kClosingRangeValueId);
    if (toggle(Ctl::OctaveSelector, Octave::One).getToggleState())
        checkCroppedView_1();
    if (toggle(Ctl::OctaveSelector, Octave::Two).getToggleState())
        checkCroppedView_2();
    if (toggle(Ctl::OctaveSelector, Octave::All).getToggleState())
        checkCroppedView_All();
    // Back to the heading; its handler then calls this again with id 1, which runs only these steps.
    selectQueued(combo(Ctl::Randomizer), rnd::Item::Heading);
    toggle(Ctl::ActivateRandomizer).setToggleState(false, juce::dontSendNotification);
    st.flags.viewerChanged_Active = true;
}

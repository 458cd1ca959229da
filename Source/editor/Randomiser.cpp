// The randomiser: the "randomizer" box, the morph pad's randomise rings and the first frame of a
// fresh instance call `Randomizer` with a box id. The draws are plain functions (Source/random/)
// over the instance's own source; this file writes what they return onto the controls, each control
// once, and the attachments pass the values on to the parameters.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "random/Randomise.h"

using namespace gyrelles::editor;
namespace rnd = gyrelles::random;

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

void applyPitchRow(TolvaneProcessorEditor& e, const rnd::PitchRow& row)
{
    for (int step = 1; step <= 21; ++step)
        setQueued(e.slider(Ctl::PitchSlider, step), row.pitch[static_cast<std::size_t>(step)]);
    for (int pitchClass = 1; pitchClass <= 12; ++pitchClass)
        setToggle(e.toggle(Ctl::QuantiserToggle, pitchClass),
                  row.quantiser[static_cast<std::size_t>(pitchClass)]);
    setToggle(e.toggle(Ctl::QuantiserOn), true);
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
    e.processor().instanceState().Randomisation_Level = r.levelAfter;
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

// The automatic generation of the stored states: state 1 is the setting on the controls (after a
// full randomisation when three are generated), states 2 and 3 its variations. The controls end
// showing state 1.
void generateStates(TolvaneProcessorEditor& e, int count)
{
    auto& instance = e.processor().instanceState();
    const rnd::GenerationBase base{e.combo(Ctl::EuclideanSteps, 1).getSelectedId(),
                                   e.combo(Ctl::EuclideanBeats, 1).getSelectedId(),
                                   static_cast<int>(e.slider(Ctl::BarSlider, Bar::PitchSteps).getValue())};
    const auto generation =
        rnd::Auto_Gen_Gyrelles(count, instance.Randomisation_Level, base, instance.randomiser);
    if (generation.full)
        apply(e, *generation.full);
    instance.Randomisation_Level = generation.levelAfter;
}

} // namespace

void TolvaneProcessorEditor::Randomizer(int type)
{
    auto& instance = owner.instanceState();
    if (type == rnd::Item::GenerateThree || type == rnd::Item::GenerateTwo)
        generateStates(*this, type == rnd::Item::GenerateThree ? 3 : 2);
    else
        apply(*this, rnd::randomise(type, instance.Randomisation_Level, instance.randomiser));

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

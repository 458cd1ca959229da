// The randomiser through the editor: each "randomizer" choice writes its controls and their
// parameters from the instance's own seeded source, and the first frame of a fresh instance
// generates; copies between parallel pitch steps follow the user's own gestures only.
#include "EditorFixture.h"
#include "support/PluginRig.h"

#include "morph/StoredState.h"
#include "random/Randomise.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace
{

using gyrelles::testing::plain;
using gyrelles::testing::setPlain;

using namespace gyrelles::editor;
namespace rnd = gyrelles::random;

class RandomiserEditorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // A restored instance: its first frame generates nothing, so each test starts from the
        // values it sets.
        juce::MemoryBlock chunk;
        TolvaneProcessor().getStateInformation(chunk);
        processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        open();
        editor->stopTimer(); // frames run only where a test asks
        frame();
        pump();
        source().reseed(2024);
    }

    rnd::RandomSource& source() { return processor->instanceState().randomiser; }
    int& level() { return processor->instanceState().Randomisation_Level; }
    double value(Ctl family, int number) { return editor->slider(family, number).getValue(); }
    int id(Ctl family, int number) { return editor->combo(family, number).getSelectedId(); }
    bool on(Ctl family, int number) { return editor->toggle(family, number).getToggleState(); }
};

// "Velocity Settings" writes the eight velocities and their step count, from nine draws; pitches,
// quantiser and rhythms keep the user's values. Every choice ends back on the heading with the
// selector switched off.
TEST_F(RandomiserEditorTest, VelocitySettingsChangeOnlyTheVelocities)
{
    setPlain(*processor, "midiPitch3", 70);
    setPlain(*processor, "midiQuantiser2", 1);
    setPlain(*processor, "EuclideanBeats_2", 9);
    editor->combo(Ctl::Randomizer).setSelectedId(15, juce::dontSendNotification);
    editor->toggle(Ctl::ActivateRandomizer).setToggleState(true, juce::dontSendNotification);
    pump();
    auto replay = source();
    const auto expected = *rnd::randomise(15, level(), replay).velocity;

    editor->Randomizer(15);
    EXPECT_TRUE(editor->state().flags.viewerChanged_Active);
    pump();
    EXPECT_EQ(source(), replay);
    for (int step = 1; step <= 8; ++step)
        EXPECT_FLOAT_EQ(plain(*processor, "midiVolume" + juce::String(step)),
                        static_cast<float>(expected.velocity[static_cast<std::size_t>(step)]))
            << step;
    EXPECT_FLOAT_EQ(plain(*processor, "midiControl1"), static_cast<float>(expected.velocitySteps));
    EXPECT_FLOAT_EQ(plain(*processor, "midiPitch3"), 70.0f);
    EXPECT_FLOAT_EQ(plain(*processor, "midiQuantiser2"), 1.0f);
    EXPECT_FLOAT_EQ(plain(*processor, "EuclideanBeats_2"), 9.0f);
    EXPECT_EQ(id(Ctl::Randomizer, 0), 1);
    EXPECT_EQ(id(Ctl::RangeValue, 0), 5);
    EXPECT_FALSE(on(Ctl::ActivateRandomizer, 0));
}

// "Scale [C] (Blues)": the fixed run, only the blues pitch classes let through, the quantiser on.
TEST_F(RandomiserEditorTest, BluesScaleSetsItsRunAndQuantiser)
{
    setPlain(*processor, "midiControl9", 0);
    for (int k : {2, 5, 9, 12})
        setPlain(*processor, "midiQuantiser" + juce::String(k), 1);
    pump();
    editor->Randomizer(11);
    pump();
    const int run[] = {48, 50, 51, 53, 55, 58, 60, 62, 63, 65, 67, 70, 72, 70, 67, 65, 63, 62, 60, 58, 55};
    for (int step = 1; step <= 21; ++step)
        EXPECT_FLOAT_EQ(plain(*processor, "midiPitch" + juce::String(step)),
                        static_cast<float>(run[step - 1]))
            << step;
    const bool blues[] = {true, false, true, true, false, true, false, true, false, false, true, false};
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(plain(*processor, "midiQuantiser" + juce::String(k)) != 0.0f, blues[k - 1]) << k;
    EXPECT_FLOAT_EQ(plain(*processor, "midiControl9"), 1.0f);
    EXPECT_EQ(source().draws(), 0u);
}

// "Randomise ALL Parameters" (also what a randomise ring of the morph pad runs): every drawn value
// lands on its own control, each written once, and the level ends at 4. (The controls' handlers may
// correct some afterwards, as they do for a user's choice, so the controls are read at once.)
TEST_F(RandomiserEditorTest, RandomiseAllWritesEveryDrawnValueToItsControl)
{
    level() = 1;
    auto replay = source();
    const auto r = rnd::randomise(17, 1, replay);
    editor->toggle(Ctl::IncludePitch).setToggleState(true, juce::dontSendNotification);
    editor->Randomizer(17);
    EXPECT_EQ(source(), replay);
    EXPECT_EQ(level(), 4);

    for (int step = 1; step <= 21; ++step)
        EXPECT_DOUBLE_EQ(value(Ctl::PitchSlider, step), r.pitch->pitch[static_cast<std::size_t>(step)])
            << step;
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(on(Ctl::QuantiserToggle, k), r.pitch->quantiser[static_cast<std::size_t>(k)]) << k;
    EXPECT_TRUE(on(Ctl::QuantiserOn, 0));
    const auto& s = *r.sequencer;
    const std::tuple<Ctl, int, int> sliders[] = {
        {Ctl::BarSlider, Bar::PitchSteps, s.pitchSteps},
        {Ctl::BarSlider, Bar::Path, s.path},
        {Ctl::BarSlider, Bar::Range, s.range},
        {Ctl::SwingSlider, 0, s.swing},
        {Ctl::BarSlider, Bar::Gate, s.gate},
        {Ctl::BarSlider, Bar::Humanise, s.humanise},
        {Ctl::BarSlider, Bar::Pivot, s.pivot},
        {Ctl::BarSlider, Bar::VelocitySteps, r.velocity->velocitySteps}};
    for (const auto& [family, number, expected] : sliders)
        EXPECT_DOUBLE_EQ(value(family, number), expected) << editor->slider(family, number).getComponentID();
    for (int step = 1; step <= 8; ++step)
        EXPECT_DOUBLE_EQ(value(Ctl::VelocitySlider, step),
                         r.velocity->velocity[static_cast<std::size_t>(step)]);
    EXPECT_EQ(id(Ctl::StepSize, 0), s.stepSizeId);
    EXPECT_EQ(id(Ctl::LegatoLoop, 0), 1);
    EXPECT_FALSE(on(Ctl::IncludePitch, 0));
    for (int n = 1; n <= 4; ++n)
    {
        const auto& e = r.rhythm->sequencer[static_cast<std::size_t>(n)];
        EXPECT_EQ(id(Ctl::EuclideanType, n), e.type) << n;
        EXPECT_EQ(id(Ctl::EuclideanBeats, n), e.beats) << n;
        EXPECT_EQ(id(Ctl::EuclideanSteps, n), e.steps) << n;
    }
    pump();
    for (int step = 1; step <= 21; ++step)
        EXPECT_FLOAT_EQ(plain(*processor, "midiPitch" + juce::String(step)),
                        static_cast<float>(r.pitch->pitch[static_cast<std::size_t>(step)]));
}

// A randomise ring of the morph pad changes the current setting only: no stored state changes.
TEST_F(RandomiserEditorTest, RandomiseAllStoresNothing)
{
    auto& states = processor->instanceState().morph;
    const std::array<gyrelles::morph::StoredState, 3> before{states.storedState(1), states.storedState(2),
                                                             states.storedState(3)};
    const float beats = plain(*processor, "EuclideanBeats_2");
    editor->Randomizer(17);
    pump();
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(states.storedState(k), before[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_NE(plain(*processor, "EuclideanBeats_2"), beats);
}

// "Auto Generate 2 Gyrelles" from the setting as it is: state 2 has one pulse more in sequencer 1
// and one pitch step less, state 3 two; each has velocities of its own; state 1 stays loaded.
// Sequencer 1's Steps never go past its Beats (34 stays 34, never an id the box lacks).
TEST_F(RandomiserEditorTest, AutoGenerateTwoFromTheCurrentSetting)
{
    struct Case
    {
        float beats, steps, pitchSteps;
        int steps2, pitch2, steps3, pitch3;
    };
    const Case cases[] = {{16, 4, 8, 5, 7, 6, 6}, {34, 34, 8, 34, 7, 34, 6}, {12, 11, 21, 12, 20, 12, 19}};
    for (const auto& c : cases)
    {
        setPlain(*processor, "EuclideanBeats_1", c.beats);
        setPlain(*processor, "EuclideanSteps_1", c.steps);
        setPlain(*processor, "midiControl2", c.pitchSteps);
        setPlain(*processor, "midiPitch6", 66);
        setPlain(*processor, "midiVolume4", 33);
        pump();
        editor->Randomizer(19);
        pump();
        const auto& states = processor->instanceState().morph;
        const auto first = states.storedState(1);
        EXPECT_EQ(first.ES[1].Steps, static_cast<int>(c.steps));
        EXPECT_EQ(first.SequencerSteps, static_cast<int>(c.pitchSteps));
        EXPECT_FLOAT_EQ(first.Velocity[4], 33.0f);
        const std::pair<int, int> expected[] = {{c.steps2, c.pitch2}, {c.steps3, c.pitch3}};
        for (int k = 2; k <= 3; ++k)
        {
            const auto state = states.storedState(k);
            EXPECT_EQ(state.ES[1].Steps, expected[k - 2].first) << "state " << k << " beats " << c.beats;
            EXPECT_EQ(state.SequencerSteps, expected[k - 2].second) << "state " << k;
            EXPECT_EQ(state.Pitch[6], 66) << "state " << k;
            EXPECT_NE(state.Velocity, first.Velocity) << "state " << k;
        }
        EXPECT_FLOAT_EQ(plain(*processor, "EuclideanSteps_1"), c.steps);
        EXPECT_FLOAT_EQ(plain(*processor, "midiControl2"), c.pitchSteps);
        EXPECT_FLOAT_EQ(plain(*processor, "midiVolume4"), 33.0f);
        EXPECT_EQ(id(Ctl::EuclideanSteps, 1), static_cast<int>(c.steps));
    }
}

// A fresh instance's first editor generates from the instance's fixed seed; a restored one draws
// nothing and writes nothing.
TEST(RandomiserFirstFrame, OnlyAFreshInstanceGenerates)
{
    const auto firstFrame = [](TolvaneProcessor& p)
    {
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
        editor->frameUpdate();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        p.editorBeingDeleted(editor.get());
    };

    TolvaneProcessor fresh;
    rnd::RandomSource replay;
    const auto generation = rnd::Auto_Gen_Gyrelles(3, 1, {}, replay);
    firstFrame(fresh);
    EXPECT_EQ(fresh.instanceState().randomiser, replay);
    EXPECT_EQ(fresh.instanceState().Randomisation_Level, 4);
    for (int step = 1; step <= 21; ++step)
        EXPECT_FLOAT_EQ(plain(fresh, "midiPitch" + juce::String(step)),
                        static_cast<float>(generation.full->pitch->pitch[static_cast<std::size_t>(step)]));
    EXPECT_FLOAT_EQ(plain(fresh, "EuclideanBeats_1"),
                    static_cast<float>(generation.full->rhythm->sequencer[1].beats));
    // The three states: the loaded first one and its two variations.
    const auto& states = fresh.instanceState().morph;
    const auto first = states.storedState(1);
    EXPECT_EQ(first.Pitch[7], generation.full->pitch->pitch[7]);
    EXPECT_EQ(first.SequencerSteps, generation.full->sequencer->pitchSteps);
    for (int k = 2; k <= 3; ++k)
    {
        const auto& v = generation.variations[static_cast<std::size_t>(k - 2)];
        const auto state = states.storedState(k);
        EXPECT_EQ(state.ES[1].Steps, v.steps1Id) << k;
        EXPECT_EQ(state.SequencerSteps, v.pitchSteps) << k;
        EXPECT_FLOAT_EQ(state.Velocity[3], static_cast<float>(v.velocity.velocity[3])) << k;
        EXPECT_EQ(state.Pitch, first.Pitch) << k;
    }

    // A host that hands a new instance its own default chunk: the states were never set, and the
    // first editor still generates them.
    juce::MemoryBlock defaults;
    TolvaneProcessor().getStateInformation(defaults);
    TolvaneProcessor handedDefaults;
    handedDefaults.setStateInformation(defaults.getData(), static_cast<int>(defaults.getSize()));
    firstFrame(handedDefaults);
    EXPECT_EQ(handedDefaults.instanceState().randomiser, replay);
    EXPECT_NE(handedDefaults.instanceState().morph.storedState(2),
              handedDefaults.instanceState().morph.storedState(1));

    // A project whose states were set, at default values: nothing is generated or written.
    juce::MemoryBlock chunk;
    TolvaneProcessor setStates;
    setStates.savedStatesChanged();
    setStates.getStateInformation(chunk);
    TolvaneProcessor restored;
    restored.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    std::vector<float> before;
    for (auto* parameter : restored.getParameters())
        before.push_back(parameter->getValue());
    firstFrame(restored);
    EXPECT_EQ(restored.instanceState().randomiser.draws(), 0u);
    EXPECT_EQ(restored.instanceState().Randomisation_Level, 1);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(restored.getParameters()[static_cast<int>(i)]->getValue(), before[i]) << i;
}

// ---- Copies between parallel steps

class ParallelCopyTest : public RandomiserEditorTest
{
protected:
    void mark(std::initializer_list<int> steps)
    {
        for (int s : steps)
            editor->toggle(Ctl::ParallelStep, s).setToggleState(true, juce::sendNotificationSync);
    }
    void view(int octaveToggle)
    {
        for (int v = Octave::All; v <= Octave::Two; ++v)
            editor->toggle(Ctl::OctaveSelector, v)
                .setToggleState(v == octaveToggle, juce::dontSendNotification);
    }
    // What a pitch slider's handler does while the user moves it: the slider takes the value, and
    // the copy runs inside the gesture.
    void userMoves(Ctl family, int step, int to)
    {
        auto& s = editor->slider(family, step);
        juce::Slider::ScopedDragNotification gesture(s);
        s.setValue(to, juce::sendNotificationSync);
        copy(family, step, to);
    }
    void copy(Ctl family, int step, int to)
    {
        if (family == Ctl::PitchSlider)
            editor->copyMySetting(step, to);
        else if (family == Ctl::OctaveLowSlider)
            editor->copyMySetting_Octave_1(step, to);
        else
            editor->copyMySetting_Octave_2(step, to);
    }
    void pitches(std::initializer_list<std::pair<int, float>> values)
    {
        for (const auto& [step, pitch] : values)
            setPlain(*processor, "midiPitch" + juce::String(step), pitch);
        pump();
    }
    float pitch(int step) { return plain(*processor, "midiPitch" + juce::String(step)); }
};

// Steps 2, 5 and 9 marked: moving step 5 to 64 in the full view sets 2 and 9; step 3 keeps its
// pitch. With "Octave_All" off nothing is copied.
TEST_F(ParallelCopyTest, DraggingAMarkedStepSetsTheOtherMarkedSteps)
{
    struct Case
    {
        bool fullViewOn;
        float step2, step9;
    };
    const Case cases[] = {{true, 64, 64}, {false, 50, 70}};
    for (const auto& c : cases)
    {
        pitches({{2, 50}, {3, 52}, {5, 55}, {9, 70}});
        mark({2, 5, 9});
        view(c.fullViewOn ? Octave::All : Octave::One);
        userMoves(Ctl::PitchSlider, 5, 64);
        pump();
        EXPECT_FLOAT_EQ(pitch(5), 64.0f);
        EXPECT_FLOAT_EQ(pitch(2), c.step2) << c.fullViewOn;
        EXPECT_FLOAT_EQ(pitch(9), c.step9) << c.fullViewOn;
        EXPECT_FLOAT_EQ(pitch(3), 52.0f) << c.fullViewOn;
    }
}

// Anything but the user's gesture copies nothing, wherever the pointer rests: a host automating a
// marked step, or code setting its slider, with the handler asking for the copy as before.
TEST_F(ParallelCopyTest, ChangesNotMadeByTheUserCopyNothing)
{
    pitches({{2, 50}, {5, 55}, {9, 70}});
    mark({2, 5, 9});
    view(Octave::All);
    setPlain(*processor, "midiPitch5", 61);
    editor->copyMySetting(5, 61);
    editor->slider(Ctl::PitchSlider, 5).setValue(62, juce::sendNotificationSync);
    editor->copyMySetting(5, 62);
    // A gesture on another slider does not count for this one.
    juce::Slider::ScopedDragNotification elsewhere(editor->slider(Ctl::PitchSlider, 3));
    editor->copyMySetting(5, 62);
    pump();
    EXPECT_FLOAT_EQ(pitch(2), 50.0f);
    EXPECT_FLOAT_EQ(pitch(9), 70.0f);
}

// The one-octave view with its window at 48 .. 60: a marked step inside it gets the copy on its
// view slider, which passes it on; a marked step outside (step 4 at 40) gets it on its full-range
// slider instead of the view slider's clamped value.
TEST_F(ParallelCopyTest, CroppedViewCopiesOutsideTheWindowToTheFullRange)
{
    pitches({{1, 50}, {4, 40}, {7, 52}, {8, 58}});
    editor->combo(Ctl::RangeValue).setSelectedId(5, juce::dontSendNotification);
    for (int step = 1; step <= 21; ++step)
    {
        auto& s = editor->slider(Ctl::OctaveLowSlider, step);
        s.setRange(48, 60);
        s.setValue(editor->slider(Ctl::PitchSlider, step).getValue(), juce::dontSendNotification);
    }
    mark({1, 4, 7});
    view(Octave::One);
    userMoves(Ctl::OctaveLowSlider, 1, 55);
    EXPECT_DOUBLE_EQ(value(Ctl::OctaveLowSlider, 7), 55.0);
    EXPECT_DOUBLE_EQ(value(Ctl::PitchSlider, 4), 55.0);
    EXPECT_DOUBLE_EQ(value(Ctl::OctaveLowSlider, 4), 48.0); // left alone, hidden in this view
    pump();
    EXPECT_FLOAT_EQ(pitch(4), 55.0f);
    EXPECT_FLOAT_EQ(pitch(8), 58.0f);
}

// The editor knows a user's drag and wheel on a pitch slider from the slider itself; a value set
// by code in between is not one.
TEST_F(ParallelCopyTest, DragsAndWheelTurnsAreTheUsersGestures)
{
    auto& s = editor->slider(Ctl::PitchSlider, 5);
    std::vector<bool> duringChanges;
    struct Probe : juce::Slider::Listener
    {
        std::function<void()> changed;
        void sliderValueChanged(juce::Slider*) override { changed(); }
    } probe;
    probe.changed = [&] { duringChanges.push_back(editor->userMovesPitchSlider(Ctl::PitchSlider, 5)); };
    s.addListener(&probe);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto time = juce::Time::getCurrentTime();
    const auto event = [&](juce::Point<float> at, juce::ModifierKeys mods, bool dragged)
    {
        time += juce::RelativeTime::milliseconds(20);
        return juce::MouseEvent(source, at, mods, juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &s, &s,
                                time, {2.0f, 10.0f}, time, 1, dragged);
    };
    const auto button = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const float h = static_cast<float>(s.getHeight());
    s.mouseDown(event({2.0f, 10.0f}, button, false));
    s.mouseDrag(event({2.0f, h * 0.7f}, button, true));
    EXPECT_TRUE(editor->userMovesPitchSlider(Ctl::PitchSlider, 5));
    EXPECT_FALSE(editor->userMovesPitchSlider(Ctl::PitchSlider, 6));
    s.mouseUp(event({2.0f, h * 0.7f}, {}, true));
    EXPECT_FALSE(editor->userMovesPitchSlider(Ctl::PitchSlider, 5));

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.5f;
    s.mouseWheelMove(event({2.0f, 10.0f}, {}, false), wheel);
    EXPECT_FALSE(editor->userMovesPitchSlider(Ctl::PitchSlider, 5));

    s.setValue(20, juce::sendNotificationSync);
    s.removeListener(&probe);
    ASSERT_GE(duringChanges.size(), 3u);
    EXPECT_EQ(std::count(duringChanges.begin(), duringChanges.end(), false), 1); // the last, by code
    EXPECT_FALSE(duringChanges.back());
}

} // namespace

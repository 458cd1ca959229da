// The live checks through the editor: step colours from the step switches and the engine's playing
// position, and the note names of the pitch steps.
#include "EditorFixture.h"

using namespace gyrelles::editor;

namespace
{

constexpr std::uint32_t kInactive = 0x11c5c5c5;
constexpr std::uint32_t kMuted = 0xff777777;
constexpr std::uint32_t kNormalLabel = 0xffffb806;
constexpr std::uint32_t kNormalSlider = 0xffc5c5c5;
constexpr std::uint32_t kPlaying = 0xffffffff;
constexpr std::uint32_t kPlayingMuted = 0xffaaaaaa;

struct Colours
{
    std::uint32_t labels;
    std::uint32_t sliders;
};

class LiveCheckTest : public EditorFixture
{
protected:
    // Frames run only when a test asks; the first one (the editor's first-run work) runs here, so
    // every setting a test makes afterwards stays as it made it.
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->stopTimer();
        frame();
        pump();
    }

    // What the editor's timer does each tick: request the live checks, then a frame.
    void tick() { editor->timerTick(); }

    void move(Ctl family, int number, double value)
    {
        editor->slider(family, number).setValue(value, juce::sendNotificationSync);
    }
    void set(Ctl family, int number, bool on)
    {
        editor->toggle(family, number).setToggleState(on, juce::sendNotificationSync);
    }
    void select(Ctl family, int id) { editor->combo(family).setSelectedId(id, juce::sendNotificationSync); }

    // Every step switch off, "ARP 2" off, `steps` active pitch steps.
    void plainSteps(int steps)
    {
        set(Ctl::InputMode, Mode::Arp2, false);
        for (int n = 1; n <= 21; ++n)
        {
            set(Ctl::KillToggle, n, false);
            set(Ctl::MuteToggle, n, false);
        }
        move(Ctl::BarSlider, Bar::PitchSteps, steps);
        pump();
    }

    Colours stepColours(int n)
    {
        const auto labelColour = [&](Ctl family)
        { return editor->label(family, n).findColour(juce::Label::textColourId).getARGB(); };
        const auto sliderColour = [&](Ctl family)
        { return editor->slider(family, n).findColour(juce::Slider::thumbColourId).getARGB(); };
        // The three labels and the three sliders of a step always share their colour.
        EXPECT_EQ(labelColour(Ctl::NoteNameLabel), labelColour(Ctl::StepNumberLabel)) << "step " << n;
        EXPECT_EQ(labelColour(Ctl::OctaveNumberLabel), labelColour(Ctl::StepNumberLabel)) << "step " << n;
        EXPECT_EQ(sliderColour(Ctl::OctaveLowSlider), sliderColour(Ctl::PitchSlider)) << "step " << n;
        EXPECT_EQ(sliderColour(Ctl::OctaveHighSlider), sliderColour(Ctl::PitchSlider)) << "step " << n;
        return {labelColour(Ctl::StepNumberLabel), sliderColour(Ctl::PitchSlider)};
    }

    void expectStep(int n, Colours expected)
    {
        const auto actual = stepColours(n);
        EXPECT_EQ(actual.labels, expected.labels) << "step " << n;
        EXPECT_EQ(actual.sliders, expected.sliders) << "step " << n;
    }

    Colours velocityColours(int k)
    {
        return {editor->label(Ctl::VelocityLabel, k).findColour(juce::Label::textColourId).getARGB(),
                editor->slider(Ctl::VelocitySlider, k).findColour(juce::Slider::thumbColourId).getARGB()};
    }

    float parameter(const char* id) { return processor->parameters.getRawParameterValue(id)->load(); }
};

TEST_F(LiveCheckTest, StepsBeyondTheLengthKilledOrMutedAreGreyed)
{
    showPage(2);
    plainSteps(8);
    set(Ctl::KillToggle, 3, true);
    set(Ctl::MuteToggle, 5, true);
    set(Ctl::MuteToggle, 10, true);
    set(Ctl::KillToggle, 11, true);
    processor->pitchStepCell.store(1.0f);
    tick();

    for (int n = 1; n <= 21; ++n)
    {
        Colours expected{kNormalLabel, kNormalSlider};
        if (n > 8 || n == 3)
            expected = {kInactive, kInactive};
        else if (n == 5)
            expected = {kMuted, kMuted};
        expectStep(n, expected);
    }
}

TEST_F(LiveCheckTest, Arp2GreysStep1)
{
    showPage(2);
    plainSteps(8);
    set(Ctl::InputMode, Mode::Arp2, true);
    pump();
    // The user takes kill and mute of step 1 back; "ARP 2" alone still greys it.
    set(Ctl::KillToggle, 1, false);
    set(Ctl::MuteToggle, 1, false);
    move(Ctl::BarSlider, Bar::PitchSteps, 8);
    tick();
    expectStep(1, {kInactive, kInactive});
    expectStep(2, {kNormalLabel, kNormalSlider});
}

// The pitch-step cell holds the step played last plus one.
TEST_F(LiveCheckTest, PlayingPitchStepFromTheCell)
{
    showPage(2);
    plainSteps(22); // all 21 steps active
    set(Ctl::MuteToggle, 21, true);
    set(Ctl::KillToggle, 7, true);

    const struct
    {
        float cell;
        int playing; // 0: none
        Colours colours;
    } cases[] = {
        {0.0f, 0, {}},
        {1.0f, 0, {}}, // after a reset
        {2.0f, 1, {kPlaying, kPlaying}},
        {8.0f, 0, {}}, // step 7 is killed: no light
        {22.0f, 21, {kPlayingMuted, kPlayingMuted}},
        {23.0f, 0, {}},
    };
    for (const auto& c : cases)
    {
        processor->pitchStepCell.store(c.cell);
        tick();
        SCOPED_TRACE(testing::Message() << "cell " << c.cell);
        for (int n = 1; n <= 21; ++n)
        {
            Colours expected{kNormalLabel, kNormalSlider};
            if (n == 7)
                expected = {kInactive, kInactive};
            else if (n == 21)
                expected = {kMuted, kMuted};
            if (n == c.playing)
                expected = c.colours;
            expectStep(n, expected);
        }
    }
}

TEST_F(LiveCheckTest, VelocityStepsAndThePlayingOne)
{
    showPage(1);
    constexpr std::uint32_t active = 0xffd1d0d2, inactive = 0xff777777, orange = 0xffff9933, red = 0xff93282c,
                            white = 0xffffffff;
    const struct
    {
        int steps;
        float cell;
        int playing; // 0: none
        Colours colours;
    } cases[] = {
        {9, 0.0f, 0, {}}, // 9 counts as 8: all eight active
        {3, 0.0f, 0, {}},
        {9, 1.0f, 1, {orange, orange}},
        {9, 4.0f, 4, {red, orange}},
        {9, 5.0f, 5, {white, white}},
        {9, 6.0f, 6, {white, white}},
        {3, 8.0f, 8, {orange, orange}},
        {9, 9.0f, 0, {}},
    };
    for (const auto& c : cases)
    {
        move(Ctl::BarSlider, Bar::VelocitySteps, c.steps);
        processor->velocityStepCell.store(c.cell);
        tick();
        SCOPED_TRACE(testing::Message() << "steps " << c.steps << ", cell " << c.cell);
        for (int k = 1; k <= 8; ++k)
        {
            const std::uint32_t base = k > std::min(c.steps, 8) ? inactive : active;
            const Colours expected = k == c.playing ? c.colours : Colours{base, base};
            EXPECT_EQ(velocityColours(k).labels, expected.labels) << "step " << k;
            EXPECT_EQ(velocityColours(k).sliders, expected.sliders) << "step " << k;
        }
    }
}

// Each step is named by its note, or with "RealNoteName" on by the note the engine plays; with
// "Add CC" on the steps carry controller values and show them as numbers.
TEST_F(LiveCheckTest, StepNames)
{
    set(Ctl::QuantiserOn, 0, false);
    move(Ctl::BarSlider, Bar::Pivot, 60);
    move(Ctl::BarSlider, Bar::Range, 50);
    move(Ctl::BarSlider, Bar::Transpose, 0);
    set(Ctl::PitchInvert, 0, false);

    const struct
    {
        bool realNotes;
        bool addCC;
        int pitch;
        const char* name;
        const char* octave;
    } cases[] = {
        {false, false, 70, "Bb", "5"}, {false, false, 127, "G", "10"}, {false, false, 0, "C", "0"},
        {true, false, 72, "F#", "5"},  {false, true, 70, "70", "5"},   {true, true, 72, "66", "5"},
    };
    for (const auto& c : cases)
    {
        set(Ctl::RealNoteName, 0, c.realNotes);
        set(Ctl::InputMode, Mode::AddCC, c.addCC);
        move(Ctl::PitchSlider, 4, c.pitch);
        EXPECT_EQ(editor->label(Ctl::NoteNameLabel, 4).getText().toStdString(), c.name) << c.pitch;
        EXPECT_EQ(editor->label(Ctl::OctaveNumberLabel, 4).getText().toStdString(), c.octave) << c.pitch;
    }
}

// Switching a pitch class on names the steps by the new scale at once.
TEST_F(LiveCheckTest, QuantiserChangeNamesStepsByTheNewScale)
{
    move(Ctl::BarSlider, Bar::Pivot, 60);
    move(Ctl::BarSlider, Bar::Range, 50);
    move(Ctl::BarSlider, Bar::Transpose, 0);
    set(Ctl::PitchInvert, 0, false);
    set(Ctl::InputMode, Mode::AddCC, false);
    move(Ctl::PitchSlider, 4, 72); // plays 66 before quantising
    set(Ctl::RealNoteName, 0, true);
    set(Ctl::QuantiserOn, 0, true);
    for (int k = 1; k <= 12; ++k)
        set(Ctl::QuantiserToggle, k, k == 1); // C only: 66 goes to 72
    EXPECT_EQ(editor->label(Ctl::NoteNameLabel, 4).getText(), "C");
    set(Ctl::QuantiserToggle, 8, true); // and G: 67
    EXPECT_EQ(editor->label(Ctl::NoteNameLabel, 4).getText(), "G");
}

// "Fix Sequence" writes the shown notes into the steps (with "RealNoteName" on) and returns the
// shaping controls to neutral.
TEST_F(LiveCheckTest, FixSequence)
{
    for (const bool realNotes : {true, false})
    {
        SCOPED_TRACE(realNotes ? "RealNoteName on" : "RealNoteName off");
        set(Ctl::QuantiserOn, 0, false);
        set(Ctl::InputMode, Mode::AddCC, false);
        set(Ctl::PitchInvert, 0, false);
        move(Ctl::BarSlider, Bar::Transpose, 0);
        move(Ctl::BarSlider, Bar::Pivot, 60);
        move(Ctl::BarSlider, Bar::Range, 50);
        move(Ctl::PitchSlider, 3, 72);
        move(Ctl::PitchSlider, 4, 48);
        set(Ctl::RealNoteName, 0, realNotes);
        pump();

        select(Ctl::CycleSequencer, 11);
        pump();
        EXPECT_NEAR(parameter("midiPitch3"), realNotes ? 66.0f : 72.0f, 1.0e-3f);
        EXPECT_NEAR(parameter("midiPitch4"), realNotes ? 54.0f : 48.0f, 1.0e-3f);
        EXPECT_NEAR(parameter("midiControl5"), 100.0f, 1.0e-3f);
        EXPECT_FALSE(editor->toggle(Ctl::RealNoteName).getToggleState());
        EXPECT_EQ(editor->label(Ctl::NoteNameLabel, 3).getText(), realNotes ? "F#" : "C");
    }
}

} // namespace

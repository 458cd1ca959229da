// The control handlers through the editor: read-outs, the corrections of dependent controls and
// how they settle, the sequence commands of the "cycleSequencer" box, and the toggles whose
// handlers must not act on a hover or on a host's change.
#include "EditorFixture.h"

#include <vector>

using namespace gyrelles::editor;

namespace
{

class HandlerTest : public EditorFixture
{
protected:
    // Frames run only when a test asks; the first one (the editor's first-run work) runs here, so
    // every setting a test makes afterwards stays as it made it.
    void SetUp() override
    {
        EditorFixture::SetUp();
        startQuietly();
    }
    void startQuietly()
    {
        editor->stopTimer();
        frame();
        pump();
    }
    void reopen()
    {
        close();
        open();
        startQuietly();
    }

    // The user's changes: handlers and attachments run at once, queued corrections at pump().
    void move(Ctl family, int number, double value)
    {
        editor->slider(family, number).setValue(value, juce::sendNotificationSync);
    }
    void set(Ctl family, int number, bool on)
    {
        editor->toggle(family, number).setToggleState(on, juce::sendNotificationSync);
    }
    void select(Ctl family, int number, int id)
    {
        editor->combo(family, number).setSelectedId(id, juce::sendNotificationSync);
    }
    void command(int id) { select(Ctl::CycleSequencer, 0, id); }

    float parameter(const std::string& id) { return processor->parameters.getRawParameterValue(id)->load(); }
    int whole(const std::string& id) { return juce::roundToInt(parameter(id)); }
    // A change made by the host (automation, a preset) on the message thread.
    void setFromHost(const std::string& id, float value)
    {
        auto* p = processor->parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    // Steps 1 .. values.size() take the values, then the step count is set.
    void setSteps(const std::vector<int>& values, int stepCount)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            move(Ctl::PitchSlider, static_cast<int>(i) + 1, values[i]);
        move(Ctl::BarSlider, Bar::PitchSteps, stepCount);
        pump();
    }
    std::vector<int> steps(int count)
    {
        std::vector<int> values;
        for (int n = 1; n <= count; ++n)
            values.push_back(whole("midiPitch" + std::to_string(n)));
        return values;
    }
};

// The step-size rules settle after at most one queued repetition, also where "Pitch Sequencer
// Steps" asks for step size 1 and a stepping path for at least 2.
TEST_F(HandlerTest, StepSizeSettlesWithinTwoRuns)
{
    const struct
    {
        int pitchSteps;
        double path;
        int chosen;
        int settled;
    } cases[] = {
        {2, 6, 1, 2}, {1, 8, 1, 2}, {2, 5, 3, 2}, {8, 1, 8, 1}, {8, 1, 6, 6}, {8, 7, 1, 2}, {8, 10, 4, 1},
    };
    // Counts the handler's runs; a chain that does not end is cut off after a few, so that the
    // test fails instead of running for ever.
    auto& box = editor->combo(Ctl::StepSize);
    const auto handler = box.onChange;
    int runs = 0;
    box.onChange = [&]
    {
        if (++runs <= 5)
            handler();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "steps " << c.pitchSteps << ", path " << c.path << ", chosen " << c.chosen);
        move(Ctl::BarSlider, Bar::PitchSteps, c.pitchSteps);
        move(Ctl::BarSlider, Bar::Path, c.path);
        runs = 0;
        pump();
        box.setSelectedId(0, juce::dontSendNotification);
        runs = 0;
        box.setSelectedId(c.chosen, juce::sendNotificationSync);
        pump();
        pump();
        EXPECT_LE(runs, 2);
        EXPECT_EQ(box.getSelectedId(), c.settled);
        EXPECT_EQ(whole("stepSize"), c.settled);
    }
    box.onChange = handler;
}

TEST_F(HandlerTest, PitchStepsReadOutAndLimitTheStepSize)
{
    move(Ctl::BarSlider, Bar::Path, 1);
    const struct
    {
        double steps;
        const char* readout;
        int stepSizeBefore;
        int stepSizeAfter;
    } cases[] = {
        {22, "21", 6, 6},
        {4, "4", 6, 1},
        {12.7, "12", 6, 6},
    };
    for (const auto& c : cases)
    {
        move(Ctl::BarSlider, Bar::PitchSteps, 21);
        select(Ctl::StepSize, 0, c.stepSizeBefore);
        pump();
        move(Ctl::BarSlider, Bar::PitchSteps, c.steps);
        pump();
        frame();
        EXPECT_EQ(editor->label(Ctl::BarReadout, Bar::PitchSteps).getText().toStdString(), c.readout);
        EXPECT_EQ(whole("stepSize"), c.stepSizeAfter) << c.steps;
    }
}

TEST_F(HandlerTest, ReadOuts)
{
    const struct
    {
        Ctl slider;
        int number;
        double value;
        Ctl readout;
        int readoutNumber;
        const char* text;
    } cases[] = {
        {Ctl::BarSlider, Bar::VelocitySteps, 9, Ctl::BarReadout, Bar::VelocitySteps, "8"},
        {Ctl::BarSlider, Bar::VelocitySteps, 3, Ctl::BarReadout, Bar::VelocitySteps, "3"},
        {Ctl::BarSlider, Bar::Gate, 250, Ctl::BarReadout, Bar::Gate, "250"},
        {Ctl::BarSlider, Bar::Path, 3, Ctl::BarReadout, Bar::Path, "< >"},
        {Ctl::BarSlider, Bar::Range, 50, Ctl::BarReadout, Bar::Range, "50%"},
        {Ctl::BarSlider, Bar::Transpose, -12, Ctl::BarReadout, Bar::Transpose, "-12"},
        {Ctl::BarSlider, Bar::Humanise, 40, Ctl::BarReadout, Bar::Humanise, "40"},
        {Ctl::BarSlider, Bar::Pivot, 67, Ctl::BarReadout, Bar::Pivot, "G"},
        {Ctl::BarSlider, Bar::Pivot, 50, Ctl::PivotOctaveReadout, 0, "4"},
        {Ctl::SwingSlider, 0, 12, Ctl::SwingReadout, 0, "12%"},
        {Ctl::SubsetVarianceSlider, 0, 70, Ctl::SubsetVarianceLabel, 0, "Subset Variance : 30%"},
    };
    for (const auto& c : cases)
    {
        move(c.slider, c.number, c.value);
        frame(); // the read-outs are drawn from the parameters by the frame
        EXPECT_EQ(editor->label(c.readout, c.readoutNumber).getText().toStdString(), c.text) << c.value;
    }
}

// The path's top end is the random path: it sits at 9.5, steps by 1 and leaves the pitch out of
// the loop length; the stepping paths 5 .. 8 raise a small step size.
TEST_F(HandlerTest, PathCorrectsStepSizeAndIncludePitch)
{
    const struct
    {
        double path;
        int stepSizeBefore;
        double settledPath;
        int settledStepSize;
        bool includePitch;
        const char* readout;
    } cases[] = {
        {10, 4, 9.5, 1, false, "???"}, {6, 1, 6, 2, true, "<-<>"}, {8, 2, 8, 3, true, "<<->"},
        {3, 1, 3, 1, true, "< >"},     {7, 5, 7, 5, true, ">>-<"},
    };
    move(Ctl::BarSlider, Bar::PitchSteps, 12);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "path " << c.path);
        move(Ctl::BarSlider, Bar::Path, 1);
        set(Ctl::IncludePitch, 0, true);
        select(Ctl::StepSize, 0, c.stepSizeBefore);
        pump();
        move(Ctl::BarSlider, Bar::Path, c.path);
        pump();
        EXPECT_NEAR(parameter("midiControl4"), c.settledPath, 1.0e-3);
        EXPECT_EQ(whole("stepSize"), c.settledStepSize);
        EXPECT_EQ(editor->toggle(Ctl::IncludePitch).getToggleState(), c.includePitch);
        frame();
        EXPECT_EQ(editor->label(Ctl::BarReadout, Bar::Path).getText().toStdString(), c.readout);
    }
}

TEST_F(HandlerTest, PulsesAndOffsetStayWithinTheLength)
{
    const struct
    {
        int sequencer;
        Ctl first;
        int firstId;
        Ctl then;
        int thenId;
        const char* clamped;
        int expected;
    } cases[] = {
        {2, Ctl::EuclideanBeats, 16, Ctl::EuclideanSteps, 20, "EuclideanSteps_2", 16},
        {1, Ctl::EuclideanBeats, 16, Ctl::EuclideanSteps, 20, "EuclideanSteps_1", 16},
        {3, Ctl::EuclideanSteps, 12, Ctl::EuclideanBeats, 10, "EuclideanSteps_3", 10},
        {4, Ctl::EuclideanBeats, 16, Ctl::EuclideanOffset, 30, "EuclideanOffset_4", 16},
        {4, Ctl::EuclideanBeats, 16, Ctl::EuclideanSteps, 9, "EuclideanSteps_4", 9},
    };
    for (const auto& c : cases)
    {
        select(c.first, c.sequencer, c.firstId);
        select(c.then, c.sequencer, c.thenId);
        pump();
        EXPECT_EQ(whole(c.clamped), c.expected) << c.clamped;
        EXPECT_TRUE(editor->state().flags.Euclidean_Changed[static_cast<std::size_t>(c.sequencer)]);
    }
}

// An octave-view slider writes its value, unchanged, into its pitch step while its view is chosen.
TEST_F(HandlerTest, OctaveViewWritesThePitchStep)
{
    const struct
    {
        int view;
        Ctl slider;
        int step;
        int value;
        int pitch;
    } cases[] = {
        {Octave::One, Ctl::OctaveLowSlider, 5, 7, 7},
        {Octave::Two, Ctl::OctaveHighSlider, 9, 20, 20},
        {Octave::All, Ctl::OctaveLowSlider, 6, 3, 61}, // its view is not chosen
    };
    for (const auto& c : cases)
    {
        move(Ctl::PitchSlider, c.step, 61);
        set(Ctl::OctaveSelector, c.view, true);
        move(c.slider, c.step, c.value);
        pump();
        EXPECT_EQ(whole("midiPitch" + std::to_string(c.step)), c.pitch) << c.step;
    }
}

// "Reset Controls" returns the shaping controls to neutral, the bound "Invert Pitches" included:
// its parameter follows the toggle.
TEST_F(HandlerTest, ResetControlsReachesTheParameters)
{
    move(Ctl::BarSlider, Bar::Transpose, 5);
    move(Ctl::BarSlider, Bar::Range, 50);
    set(Ctl::PitchInvert, 0, true);
    move(Ctl::BarSlider, Bar::Pivot, 70);
    move(Ctl::BarSlider, Bar::PitchSteps, 12);
    move(Ctl::BarSlider, Bar::Path, 1);
    select(Ctl::StepSize, 0, 4);
    set(Ctl::RealNoteName, 0, true);
    pump();
    ASSERT_EQ(whole("midiControl7"), 1);

    command(13);
    EXPECT_EQ(whole("midiControl7"), 0);
    EXPECT_FALSE(editor->toggle(Ctl::RealNoteName).getToggleState());
    pump();
    EXPECT_EQ(whole("midiControl6"), 0);
    EXPECT_EQ(whole("midiControl5"), 100);
    EXPECT_EQ(whole("midiControl10"), 60);
    EXPECT_EQ(whole("stepSize"), 1);
    EXPECT_EQ(whole("midiControl7"), 0);
    EXPECT_EQ(editor->combo(Ctl::CycleSequencer).getSelectedId(), 1);
}

TEST_F(HandlerTest, SetAllToC60RunsOnceAndTheBoxShowsStepsAgain)
{
    setSteps({48, 50, 52, 53}, 4);
    move(Ctl::BarSlider, Bar::Range, 50);
    move(Ctl::BarSlider, Bar::Transpose, -3);
    move(Ctl::BarSlider, Bar::Pivot, 48);

    command(15);
    EXPECT_EQ(editor->combo(Ctl::CycleSequencer).getText(), "Steps");
    pump();
    EXPECT_EQ(steps(21), std::vector<int>(21, 60));
    EXPECT_EQ(whole("midiControl5"), 100);
    EXPECT_EQ(whole("midiControl6"), 0);
    EXPECT_EQ(whole("midiControl10"), 60);
    EXPECT_EQ(whole("stepSize"), 1);
    EXPECT_EQ(editor->label(Ctl::NoteNameLabel, 17).getText(), "C");
    EXPECT_EQ(editor->label(Ctl::OctaveNumberLabel, 17).getText(), "5");

    // The box's return to "Steps" runs nothing more.
    move(Ctl::PitchSlider, 3, 70);
    pump();
    EXPECT_EQ(whole("midiPitch3"), 70);
    EXPECT_EQ(editor->combo(Ctl::CycleSequencer).getSelectedId(), 1);
}

TEST_F(HandlerTest, ResetEuclideanRhythms)
{
    for (int n = 1; n <= 4; ++n)
    {
        select(Ctl::EuclideanType, n, 4);
        select(Ctl::EuclideanBeats, n, 12);
        select(Ctl::EuclideanSteps, n, 5);
        select(Ctl::EuclideanOffset, n, 3);
        select(Ctl::EuclideanSpeed, n, 2);
        set(Ctl::EuclideanInverted, n, true);
        set(Ctl::EuclideanReversed, n, true);
    }
    pump();
    command(14);
    pump();
    const int types[] = {2, 3, 1, 1};
    for (int n = 1; n <= 4; ++n)
    {
        const auto id = [n](const char* name) { return name + std::to_string(n); };
        EXPECT_EQ(whole(id("EuclideanType_")), types[n - 1]) << n;
        EXPECT_EQ(whole(id("EuclideanBeats_")), 16) << n;
        EXPECT_EQ(whole(id("EuclideanSteps_")), 8) << n;
        EXPECT_EQ(whole(id("EuclideanOffset_")), 1) << n;
        EXPECT_EQ(whole(id("EuclideanSpeed_")), 1) << n;
        EXPECT_EQ(whole(id("EuclideanInverted_")), 0) << n;
        EXPECT_EQ(whole(id("EuclideanReversed_")), 0) << n;
    }
}

TEST_F(HandlerTest, RotationsOfTheActiveSteps)
{
    std::vector<int> ramp; // step n holds 40 + n
    for (int n = 1; n <= 21; ++n)
        ramp.push_back(40 + n);
    const struct
    {
        std::vector<int> before;
        int stepCount;
        int command;
        std::vector<int> after; // the first steps after the command
    } cases[] = {
        {{60, 62, 64, 65, 70}, 4, 2, {62, 64, 65, 60, 70}}, // "<- [+1] "; step 5 is beyond the steps
        {{60, 62, 64, 65, 70}, 4, 6, {65, 60, 62, 64, 70}}, // "-> [+1] "
        {{60, 62, 64, 65, 70}, 4, 5, {60, 62, 64, 65, 70}}, // "<- [+4]": a full turn
        {{60, 62, 64}, 1, 3, {60, 62, 64}},
        {ramp, 21, 2, {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 41}},
        // 22 steps are the 21 there are.
        {ramp, 22, 9, {58, 59, 60, 61, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "S " << c.stepCount << ", command " << c.command);
        setSteps(c.before, c.stepCount);
        command(c.command);
        pump();
        EXPECT_EQ(steps(static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(whole("midiControl2"), c.stepCount);
    }
}

TEST_F(HandlerTest, HalfSpeedPlaysEveryStepTwice)
{
    const struct
    {
        std::vector<int> before;
        int stepCount;
        std::vector<int> after;
        int stepCountAfter;
    } cases[] = {
        {{60, 62, 64, 70, 71, 72}, 3, {60, 60, 62, 62, 64, 72}, 5},
        {{50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60},
         11,
         {50, 50, 51, 51, 52, 52, 53, 53, 54, 54, 55, 55, 56, 56, 57, 57, 58, 58, 59, 59, 60},
         21},
        {{50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61},
         12,
         {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61},
         12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "S " << c.stepCount);
        setSteps(c.before, c.stepCount);
        command(10);
        pump();
        EXPECT_EQ(steps(static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(whole("midiControl2"), c.stepCountAfter);
    }
}

// "Undo" restores the steps before the last rotation or "Half Speed" but not the step count; before
// either it leaves the steps alone.
TEST_F(HandlerTest, UndoRestoresTheStepsBeforeTheLastCommand)
{
    const std::vector<int> before{60, 62, 64, 70, 71, 72};
    const struct
    {
        int first; // 0: none
        int stepCountAfterUndo;
    } cases[] = {
        {0, 3},
        {2, 3},  // "<- [+1] "
        {7, 3},  // "-> [+2] "
        {10, 5}, // "Half Speed" set 5 steps
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "after command " << c.first);
        reopen(); // a fresh editor has nothing to undo
        setSteps(before, 3);
        if (c.first != 0)
        {
            command(c.first);
            pump();
            ASSERT_NE(steps(6), before);
        }
        command(12);
        pump();
        EXPECT_EQ(steps(6), before);
        EXPECT_EQ(whole("midiControl2"), c.stepCountAfterUndo);
    }
}

// Its handler also runs when the pointer enters or leaves "ARP 2"; only a real change of the toggle
// kills and mutes step 1, or brings both back.
TEST_F(HandlerTest, Arp2ActsOnlyOnARealChange)
{
    const struct
    {
        bool arp2;
        bool killAndMute;
    } hovers[] = {{false, true}, {false, false}, {true, false}, {true, true}};
    for (const auto& h : hovers)
    {
        SCOPED_TRACE(testing::Message() << "ARP 2 " << h.arp2 << ", kill and mute " << h.killAndMute);
        close();
        setFromHost("Arpeggiator_2", h.arp2 ? 1.0f : 0.0f);
        setFromHost("midiSequencer1", h.killAndMute ? 1.0f : 0.0f);
        setFromHost("midiSequencer22", h.killAndMute ? 1.0f : 0.0f);
        setFromHost("midiControl2", 6.0f);
        open();
        startQuietly();
        auto& arp2 = editor->toggle(Ctl::InputMode, Mode::Arp2);
        arp2.setState(juce::Button::buttonOver);
        arp2.setState(juce::Button::buttonNormal);
        pump();
        EXPECT_EQ(whole("midiSequencer1"), h.killAndMute ? 1 : 0);
        EXPECT_EQ(whole("midiSequencer22"), h.killAndMute ? 1 : 0);
        EXPECT_EQ(whole("midiControl2"), 6);
    }

    set(Ctl::InputMode, Mode::Arp2, false);
    set(Ctl::InputMode, Mode::Arp2, true);
    pump();
    EXPECT_EQ(whole("midiSequencer1"), 1);
    EXPECT_EQ(whole("midiSequencer22"), 1);
    EXPECT_EQ(whole("midiControl2"), 1);
    set(Ctl::InputMode, Mode::Arp2, false);
    EXPECT_EQ(whole("midiSequencer1"), 0);
    EXPECT_EQ(whole("midiSequencer22"), 0);
}

// The input modes are one choice in the interface only: a click selects one mode, while opening
// the editor and a host's changes leave every mode's parameter as it is.
TEST_F(HandlerTest, InputModesAreOneChoiceForClicksOnly)
{
    const char* const modes[] = {"midiControl11", "midiControl13", "midiControl14",
                                 "midiControl17", "Arpeggiator_1", "Arpeggiator_2"};
    const auto expectModes = [&](std::vector<int> on)
    {
        for (int mode = Mode::FxOnly; mode <= Mode::Arp2; ++mode)
        {
            const bool expected = std::find(on.begin(), on.end(), mode) != on.end();
            EXPECT_EQ(whole(modes[mode]), expected ? 1 : 0) << modes[mode];
            EXPECT_EQ(editor->toggle(Ctl::InputMode, mode).getToggleState(), expected) << modes[mode];
        }
    };

    close();
    setFromHost("midiControl11", 1.0f);
    setFromHost("midiControl13", 1.0f);
    open();
    startQuietly();
    expectModes({Mode::FxOnly, Mode::Internal});

    setFromHost("midiControl14", 1.0f);
    pump();
    expectModes({Mode::FxOnly, Mode::Internal, Mode::External});

    editor->toggle(Ctl::InputMode, Mode::AddCC).triggerClick();
    pump();
    expectModes({Mode::AddCC});

    // A click on the selected mode keeps it selected.
    setFromHost("Arpeggiator_1", 1.0f);
    pump();
    editor->toggle(Ctl::InputMode, Mode::AddCC).triggerClick();
    pump();
    expectModes({Mode::AddCC});
}

} // namespace

#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gyrelles;
using namespace gyrelles::testing;

namespace
{

constexpr double kBpm = 120.0;
constexpr double kRate = 48000.0;

MidiIn on(int note, int velocity = 100, int offset = 0)
{
    return {offset, 0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
}
MidiIn off(int note, int offset = 0)
{
    return {offset, 0x80, static_cast<uint8_t>(note), 0};
}

// A harness playing 512-sample blocks at 120 BPM, without humanise.
struct ModeRig
{
    Harness h;
    double ppq = 0.0;
    ModeRig() { h.params.set(param::midiControl8, 0.0f); }
    std::vector<Event> block(const std::vector<MidiIn>& in = {}, bool playing = true)
    {
        auto events = h.block(Harness::position(ppq, kBpm, kRate, 512, playing), in);
        if (playing)
            ppq += 512.0 / 24000.0;
        return events;
    }
    void switchTo(int modeParameter)
    {
        for (int p : {param::midiControl11, param::midiControl13, param::midiControl14, param::midiControl17,
                      param::arpeggiator1, param::arpeggiator2})
            h.params.set(p, p == modeParameter ? 1.0f : 0.0f);
    }
    float value(int index) const { return h.params.get(index); }
};

struct InputModes : ::testing::Test, ModeRig
{
};

} // namespace

TEST_F(InputModes, ExternalClockTicksOnlyWhenTheLastEventIsANoteOn)
{
    switchTo(param::midiControl14);
    h.params.set(param::euclideanSteps(1), 16.0f);
    block({on(50), off(50)});
    EXPECT_TRUE(h.noteOns().empty());
    block({off(50), on(50)});
    ASSERT_EQ(h.noteOns().size(), 1u);
    EXPECT_EQ(h.noteOns()[0].offset, 0);
    EXPECT_EQ(h.noteOns()[0].data1, 60); // the sequencer's note, not the incoming one
}

TEST_F(InputModes, RecordingFillsTheStepsAndSwitchesItselfOff)
{
    h.params.set(param::midiControl2, 4.0f);
    h.params.set(param::recordSequencer, 1.0f);
    block(); // a step reads the record switch
    const int played[] = {50, 53, 57, 62};
    for (int n : played)
    {
        block({on(n, 90)});
        block({on(n + 1)}); // another note while one is held is ignored
        block({off(n + 1), off(n)});
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(value(param::midiPitch(i + 1)), played[i]);
        EXPECT_EQ(value(param::midiVolume(i + 1)), 90.0f);
    }
    EXPECT_EQ(value(param::midiPitch(5)), 62.0f); // untouched default
    EXPECT_EQ(value(param::recordSequencer), 0.0f);
}

TEST_F(InputModes, NothingIsRecordedWhileTheTransportIsStopped)
{
    h.params.set(param::recordSequencer, 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        block({on(40)}, false);
        block({off(40)}, false);
    }
    EXPECT_TRUE(h.writer.writes.empty());
}

TEST_F(InputModes, HeldChordBecomesSteps)
{
    switchTo(param::arpeggiator2);
    block({on(48), on(52), on(55)});
    EXPECT_EQ(value(param::midiPitch(1)), 60.0f); // step 1 is never written
    EXPECT_EQ(value(param::midiPitch(2)), 48.0f);
    EXPECT_EQ(value(param::midiPitch(3)), 52.0f);
    EXPECT_EQ(value(param::midiPitch(4)), 55.0f);
    EXPECT_EQ(value(param::midiControl2), 4.0f);

    std::vector<MidiIn> twenty;
    for (int n = 60; n < 77; ++n)
        twenty.push_back(on(n));
    block(twenty); // 3 + 17 = 20 held notes: the write position wraps back to 2
    EXPECT_EQ(value(param::midiControl2), 1.0f);
    EXPECT_EQ(value(param::midiPitch(21)), 76.0f);

    std::vector<MidiIn> release;
    for (int n = 0; n < 128; ++n)
        release.push_back(off(n));
    block(release);
    EXPECT_EQ(value(param::midiControl2), 1.0f);
}

TEST_F(InputModes, BassNoteTransposesTheSequence)
{
    switchTo(param::arpeggiator1);
    h.params.set(param::euclideanSteps(1), 16.0f);
    block({on(48)});
    for (int i = 0; i < 23; ++i)
        block();
    block({off(48)});
    for (int i = 0; i < 12; ++i)
        block();
    const auto ons = h.noteOns();
    ASSERT_GE(ons.size(), 4u);
    EXPECT_EQ(ons[0].data1, 48);     // 60 - 12
    EXPECT_EQ(ons[1].data1, 36);     // 48 - 12
    EXPECT_EQ(ons.back().data1, 65); // released: the sequence is back at its own pitch
}

// The controller layer plays the incoming note with its own velocity: the sequencer's velocity,
// even 0, plays no part in it.
TEST_F(InputModes, ControllerLayerCarriesTheSequencerNote)
{
    struct Case
    {
        const char* what;
        int parameter;
        float value;
    };
    const Case cases[] = {{"defaults", param::midiVolume(1), 120.0f},
                          {"Velocity Master 0", param::midiVolume(0), 0.0f},
                          {"step velocity 0", param::midiVolume(1), 0.0f}};
    for (const auto& c : cases)
    {
        ModeRig t;
        t.switchTo(param::midiControl17);
        t.h.params.set(param::addController, 1.0f); // controller number 0
        t.h.params.set(c.parameter, c.value);
        const auto events = t.block({on(70, 80)});
        ASSERT_EQ(events.size(), 2u) << c.what;
        EXPECT_TRUE(events[0].noteOn()) << c.what;
        EXPECT_EQ(events[0].data1, 70) << c.what;
        EXPECT_EQ(events[0].data2, 80) << c.what;
        EXPECT_EQ(events[1].status, 0xb0) << c.what;
        EXPECT_EQ(events[1].data1, 0) << c.what;
        EXPECT_EQ(events[1].data2, 60) << c.what;
    }
}

TEST_F(InputModes, FxOnlyIgnoresVelocityMute)
{
    switchTo(param::midiControl11);
    h.params.set(param::midiVolume(1), 100.0f);
    h.params.set(param::midiVolume(9), 50.0f); // draw the played velocity half way to the step's
    h.params.set(param::midiVelocityMute(2), 1.0f);
    block({on(64, 20)});
    block({on(66, 40)});
    const auto ons = h.noteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].data1, 64);
    EXPECT_EQ(ons[0].data2, 60);
    EXPECT_EQ(ons[1].data1, 66);
    EXPECT_EQ(ons[1].data2, 60); // muted velocity step: the last unmuted velocity
}

// A host that gives no usable position gives no transport information: nothing resets, and note-
// clocked steps walk the pitch sequence as usual.
TEST_F(InputModes, ExternalStepsAdvanceWithoutAHostPosition)
{
    for (const bool nanPosition : {false, true})
    {
        Harness t;
        t.params.set(param::midiControl8, 0.0f);
        t.params.set(param::midiControl13, 0.0f);
        t.params.set(param::midiControl14, 1.0f);
        t.params.set(param::euclideanSteps(1), 16.0f);
        HostPosition host = Harness::position(0.0, kBpm, kRate, 512);
        host.hasPpq = nanPosition;
        host.ppq = nanPosition ? std::nan("") : 0.0;
        for (int i = 0; i < 4; ++i)
            t.block(host, {on(50)});
        const auto ons = t.noteOns();
        ASSERT_EQ(ons.size(), 4u) << nanPosition;
        const int expected[] = {60, 48, 72, 65};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ons[static_cast<std::size_t>(i)].data1, expected[i]) << nanPosition;
    }
}

TEST_F(InputModes, RecordingKeepsANoteShorterThanABlock)
{
    h.params.set(param::midiControl2, 4.0f);
    h.params.set(param::recordSequencer, 1.0f);
    block();
    const int played[] = {50, 53, 57, 62};
    for (int n : played)
        block({on(n, 90), off(n)});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(value(param::midiPitch(i + 1)), played[i]) << i;
    EXPECT_EQ(value(param::recordSequencer), 0.0f);
}

// Once recording has filled its steps and switched itself off, further notes, played on or stopped,
// change nothing and the switch is written once.
TEST_F(InputModes, RecordingStopsAtOnceWhenItSwitchesItselfOff)
{
    h.params.set(param::midiControl2, 2.0f);
    h.params.set(param::recordSequencer, 1.0f);
    block();
    for (int n : {50, 53})
    {
        block({on(n)});
        block({off(n)});
    }
    block({on(70)});
    block({off(70)});
    for (int n : {72, 74, 76})
    {
        block({on(n)}, false);
        block({off(n)}, false);
    }
    EXPECT_EQ(value(param::midiPitch(1)), 50.0f);
    EXPECT_EQ(value(param::midiPitch(2)), 53.0f);
    int switchWrites = 0;
    for (const auto& w : h.writer.writes)
        switchWrites += w.first == param::recordSequencer ? 1 : 0;
    EXPECT_EQ(switchWrites, 1);
}

// Switching recording off while a key is held forgets that key: recording again takes new notes.
TEST_F(InputModes, RecordingSwitchedOffWithAKeyHeldForgetsTheKey)
{
    const auto untilNextStep = [&]
    {
        for (int i = 0; i < 12; ++i)
            block();
    };
    h.params.set(param::recordSequencer, 1.0f);
    block();
    block({on(50)});
    h.params.set(param::recordSequencer, 0.0f);
    untilNextStep();
    h.params.set(param::recordSequencer, 1.0f);
    untilNextStep();
    block({on(55)});
    block({off(55)});
    EXPECT_EQ(value(param::midiPitch(1)), 55.0f);
}

// A rhythm change made while "FX Only" runs the steps without the Euclidean sequencers still
// reaches the pattern when they run again.
TEST_F(InputModes, RhythmChangesMadeUnderFxOnlyAreKept)
{
    block(); // builds 4 of 16
    switchTo(param::midiControl11);
    h.params.set(param::euclideanSteps(1), 16.0f);
    for (int i = 0; i < 3; ++i)
        block({on(64)});
    switchTo(param::midiControl13);
    const auto before = h.noteOns().size();
    for (int i = 0; i < 16 * 12; ++i) // a little over 16 sixteenths
        block();
    EXPECT_GE(h.noteOns().size() - before, 16u);
}

// "FX Only" with muted velocity steps sends the velocity of the last unmuted step plus this step's
// humanise share, never a velocity that keeps growing.
TEST_F(InputModes, FxOnlyVelocityStaysInRangeWithMutedStepsAndHumanise)
{
    struct Case
    {
        int velocitySteps;
        int mutedStep;
        int lowest, highest;
    };
    for (const auto& c : {Case{2, 2, 60, 70}, Case{1, 1, 1, 10}})
    {
        ModeRig t;
        t.switchTo(param::midiControl11);
        t.h.params.set(param::midiControl8, 1000.0f);
        t.h.params.set(param::midiControl1, static_cast<float>(c.velocitySteps));
        t.h.params.set(param::midiVelocityMute(c.mutedStep), 1.0f);
        for (int i = 0; i < 60; ++i)
            t.block({on(64, 60)});
        for (const auto& e : t.h.noteOns())
        {
            EXPECT_GE(e.data2, c.lowest) << c.velocitySteps;
            EXPECT_LE(e.data2, c.highest) << c.velocitySteps;
        }
    }
}

// With the transport stopped, a note passed through because it clocked "External Only" or
// "FX Only" has its release passed through as well, whenever it comes.
TEST_F(InputModes, StoppedNoteClockPassesTheReleaseOfAPassedNote)
{
    for (const int mode : {param::midiControl14, param::midiControl11})
        for (const bool startsBeforeRelease : {false, true})
        {
            ModeRig t;
            t.switchTo(mode);
            t.block({on(50)}, false);
            ASSERT_TRUE(t.h.passedThrough);
            const auto events = t.block({off(50, 7)}, !startsBeforeRelease);
            bool released = t.h.passedThrough;
            for (const auto& e : events)
                released = released || (e.noteOff() && e.data1 == 50 && e.offset == 7);
            EXPECT_TRUE(released) << mode << " " << startsBeforeRelease;
        }
}

#include "EngineHarness.h"

#include <gtest/gtest.h>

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

struct InputModes : ::testing::Test
{
    Harness h;
    double ppq = 0.0;
    void SetUp() override { h.params.set(param::midiControl8, 0.0f); }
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

TEST_F(InputModes, ControllerLayerCarriesTheSequencerNote)
{
    switchTo(param::midiControl17);
    h.params.set(param::addController, 1.0f); // controller number 0
    const auto events = block({on(70, 80)});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].noteOn());
    EXPECT_EQ(events[0].data1, 70);
    EXPECT_EQ(events[0].data2, 80);
    EXPECT_EQ(events[1].status, 0xb0);
    EXPECT_EQ(events[1].data1, 0);
    EXPECT_EQ(events[1].data2, 60);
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

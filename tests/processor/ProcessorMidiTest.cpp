// What the processor hands to the host around the engine: bypass, and blocks flooded with
// incoming events.
#include "support/PluginRig.h"

#include <gtest/gtest.h>

using gyrelles::testing::PluginRig;
using gyrelles::testing::setPlain;

namespace
{

std::vector<juce::MidiMessage> list(const juce::MidiBuffer& buffer)
{
    std::vector<juce::MidiMessage> r;
    for (const auto m : buffer)
        r.push_back(m.getMessage());
    return r;
}

// A rig whose first block starts note 60 as a legato note: it sounds until something ends it.
PluginRig& withSoundingNote(PluginRig& rig)
{
    setPlain(rig.p, "midiControl8", 0.0f);
    setPlain(rig.p, "midiLegato_1", 1.0f);
    const auto first = list(rig.block(0.0, true, 512));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(!first.empty() && first[0].isNoteOn() && first[0].getNoteNumber() == 60);
    return rig;
}

} // namespace

// Engaging the host's bypass ends the sounding note at once; the bypassed blocks pass the incoming
// events, and nothing of the engine's follows when bypass is released.
TEST(ProcessorMidi, EngagingBypassEndsSoundingNotes)
{
    PluginRig rig;
    withSoundingNote(rig);
    const auto key = juce::MidiMessage::noteOn(3, 70, 0.5f).withTimeStamp(100);
    const auto bypassed = list(rig.block(512.0 / 24000, true, 512, {key}, true));
    ASSERT_EQ(bypassed.size(), 2u);
    EXPECT_TRUE(bypassed[0].isNoteOff());
    EXPECT_EQ(bypassed[0].getNoteNumber(), 60);
    EXPECT_EQ(bypassed[0].getTimeStamp(), 0.0);
    EXPECT_TRUE(bypassed[1].isNoteOn());
    EXPECT_EQ(bypassed[1].getNoteNumber(), 70);

    const auto stillBypassed = list(rig.block(1024.0 / 24000, true, 512, {}, true));
    EXPECT_TRUE(stillBypassed.empty());
    for (int b = 3; b < 11; ++b) // released: up to just before the next sixteenth
        for (const auto& m : list(rig.block(b * 512.0 / 24000, true, 512)))
            EXPECT_FALSE(m.isNoteOff()) << b;
}

// A stopped block on a sixteenth boundary passes its incoming events on; with more of them than a host
// takes in one block, the engine's own note-offs still go out, first, and the total stays within
// the limit.
TEST(ProcessorMidi, OwnNoteOffsComeFirstBesideAFloodOfPassedEvents)
{
    PluginRig rig;
    withSoundingNote(rig);
    std::vector<juce::MidiMessage> flood;
    for (int i = 0; i < 2100; ++i)
        flood.push_back(juce::MidiMessage::controllerEvent(2, 7, i % 128).withTimeStamp(0));
    const auto out = list(rig.block(0.25, false, 512, flood));
    ASSERT_EQ(out.size(), 2048u);
    EXPECT_TRUE(out[0].isNoteOff());
    EXPECT_EQ(out[0].getNoteNumber(), 60);
    for (std::size_t i = 1; i < out.size(); ++i)
        ASSERT_TRUE(out[i].isController()) << i;
}

// What the processor hands to the host around the engine: bypass, and blocks flooded with
// incoming events.
#include "support/PluginRig.h"

#include <gtest/gtest.h>

#include <cstring>

using gyrelles::testing::PluginRig;
using gyrelles::testing::setPlain;

namespace
{

// What a VST3 host receives: every event but meta events, which the wrapper does not pass on.
std::vector<juce::MidiMessage> list(const juce::MidiBuffer& buffer)
{
    std::vector<juce::MidiMessage> r;
    for (const auto m : buffer)
        if (m.numBytes > 0 && m.data[0] != 0xff)
            r.push_back(m.getMessage());
    return r;
}

// A SysEx message of `size` bytes in all (F0 and F7 included) whose data bytes count up.
juce::MidiMessage sysEx(int size, int samplePosition)
{
    std::vector<juce::uint8> data(static_cast<size_t>(size - 2));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<juce::uint8>((i * 7 + static_cast<size_t>(size)) & 0x7f);
    return juce::MidiMessage::createSysExMessage(data.data(), static_cast<int>(data.size()))
        .withTimeStamp(samplePosition);
}

bool same(const juce::MidiMessage& a, const juce::MidiMessage& b)
{
    return a.getRawDataSize() == b.getRawDataSize() &&
           std::memcmp(a.getRawData(), b.getRawData(), static_cast<size_t>(a.getRawDataSize())) == 0 &&
           a.getTimeStamp() == b.getTimeStamp();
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

// A stopped block with a tick passes its incoming events on beside the engine's note-off. SysEx
// messages up to the longest a host's MidiBuffer carries (65,535 bytes) were dropped from 65,531
// bytes on (the plug-in's own 64 KB reserve); now every length goes on, with the events around it,
// in time order, the engine's note-off first. Several of the longest in one bypassed block go on
// too, in place in the host's buffer.
TEST(ProcessorMidi, LongSysExIsPassedOnWhateverItsLength)
{
    const auto note = [](int at) { return juce::MidiMessage::noteOn(2, 64, 0.5f).withTimeStamp(at); };
    const std::vector<std::vector<juce::MidiMessage>> cases = {
        {sysEx(65000, 0)},
        {sysEx(65535, 10), note(20)},
        {note(0), sysEx(65534, 5), note(6), sysEx(60000, 300)},
        {note(0), sysEx(65535, 1), sysEx(65535, 2), note(3), sysEx(65535, 4), sysEx(65000, 500), note(511)},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        PluginRig rig;
        withSoundingNote(rig);
        const bool inPlace = c == cases.size() - 1;
        if (inPlace) // a bypassed block without an event of the engine's
        {
            ASSERT_EQ(list(rig.block(512.0 / 24000, true, 512, {}, true)).size(), 1u);
        }
        const auto out = list(inPlace ? rig.block(1024.0 / 24000, true, 512, cases[c], true)
                                      : rig.block(0.25, false, 512, cases[c]));
        const size_t own = inPlace ? 0 : 1;
        ASSERT_EQ(out.size(), cases[c].size() + own) << "case " << c;
        if (own == 1)
        {
            EXPECT_TRUE(out[0].isNoteOff() && out[0].getNoteNumber() == 60) << "case " << c;
        }
        for (size_t i = 0; i < cases[c].size(); ++i)
            EXPECT_TRUE(same(out[i + own], cases[c][i])) << "case " << c << ", event " << i;
    }
}

// More passed MIDI than the plug-in's reserve (128 KB) beside the engine's events: the host's buffer
// cannot grow without allocating, so the engine's note-off takes the room of the last incoming
// event, as it takes the place of the last ones in a block with too many events.
TEST(ProcessorMidi, BesideTheLongestMessagesTheEnginesNoteOffTakesTheLastOnesRoom)
{
    PluginRig rig;
    withSoundingNote(rig);
    const std::vector<juce::MidiMessage> in = {sysEx(65535, 1), sysEx(65535, 2), sysEx(65535, 3)};
    const auto out = list(rig.block(0.25, false, 512, in));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].isNoteOff() && out[0].getNoteNumber() == 60);
    EXPECT_TRUE(same(out[1], in[0]));
    EXPECT_TRUE(same(out[2], in[1]));
}

// Messages of 65,530 to 65,535 bytes, with an event after them: the host's MidiBuffer computed their
// size in 16 bits and wrapped (patches/juce/0007), so adding the later event looped for ever or
// wrote it inside the message, and reading the buffer in processBlock then went past its end.
TEST(ProcessorMidi, EventsAfterAMessageAtTheBufferLimit)
{
    for (int size = 65530; size <= 65535; ++size)
    {
        PluginRig rig;
        withSoundingNote(rig);
        const std::vector<juce::MidiMessage> in = {
            sysEx(size, 3), juce::MidiMessage::controllerEvent(1, 7, 99).withTimeStamp(9)};
        const auto out = list(rig.block(0.25, false, 512, in));
        ASSERT_EQ(out.size(), 3u) << size;
        EXPECT_TRUE(same(out[1], in[0])) << size;
        EXPECT_TRUE(same(out[2], in[1])) << size;
        EXPECT_EQ(rig.midi.getNumEvents(), 3) << size;
    }
}

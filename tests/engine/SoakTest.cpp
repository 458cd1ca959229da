// Random parameters, tempos, block sizes and transport moves through the engine, checking the
// promises a host relies on after every block.
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <random>

using namespace gyrelles;
using namespace gyrelles::testing;

namespace
{

struct Invariants
{
    int sounding[128] = {};
    long noteOns = 0, eventCount = 0;

    // Returns an empty string when the block's events keep every promise.
    std::string check(const std::vector<Event>& events, int blockSize)
    {
        for (const auto& e : events)
        {
            if (e.passed)
                continue; // incoming releases handed on: not the engine's notes
            ++eventCount;
            if (e.offset < 0 || e.offset >= blockSize)
                return "offset outside the block";
            if ((e.status & 0x0f) != 0)
                return "not on channel 1";
            if (e.data1 > 127 || e.data2 > 127)
                return "data byte out of range";
            if (e.noteOn())
            {
                ++noteOns;
                ++sounding[e.data1];
            }
            else if (e.noteOff())
            {
                if (e.data2 != 0 && (e.status & 0xf0) == 0x80)
                    return "note-off with a velocity";
                if (sounding[e.data1] == 0)
                    return "note-off without a note-on";
                --sounding[e.data1];
            }
            else if ((e.status & 0xf0) != 0xb0)
                return "unexpected message";
        }
        return {};
    }
    int stillSounding() const
    {
        int n = 0;
        for (int s : sounding)
            n += s;
        return n;
    }
};

void randomise(Params& params, std::mt19937& rng)
{
    const auto& table = parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        if (entry.isSwitch)
            params.set(static_cast<int>(i), (rng() % 2) ? 1.0f : 0.0f);
        else
        {
            std::uniform_real_distribution<float> d(entry.minimum, entry.maximum);
            params.set(static_cast<int>(i), std::round(d(rng) * 100.0f) / 100.0f);
        }
    }
    // Keep a clock most of the time so that notes flow; every mode, and several at once, come up.
    if (rng() % 4 != 0)
        params.set(param::midiControl13, 1.0f);
    // Recording and held chords rewrite the pitch steps; they stay in range by construction.
}

// Incoming MIDI of every kind, on any channel, now and then thousands of events in one block.
std::vector<MidiIn> randomInput(std::mt19937& rng, int blockSize)
{
    std::vector<MidiIn> in;
    const int count = rng() % 50 == 0 ? 3000 : static_cast<int>(rng() % 4);
    for (int i = 0; i < count; ++i)
    {
        MidiIn e;
        e.offset = static_cast<int>(rng() % static_cast<unsigned>(blockSize));
        const uint8_t kinds[] = {0x80, 0x90, 0x90, 0x90, 0xa0, 0xb0, 0xc0, 0xd0, 0xe0, 0x00};
        const uint8_t kind = kinds[rng() % 10];
        e.status = kind == 0 ? 0 : static_cast<uint8_t>(kind | (rng() % 16));
        e.data1 = static_cast<uint8_t>(rng() % 128);
        e.data2 = static_cast<uint8_t>(rng() % 128); // velocity 0 note-ons included
        in.push_back(e);
    }
    return in;
}

} // namespace

TEST(Soak, RandomSessionsKeepEveryPromise)
{
    std::mt19937 rng(20261213);
    long blocks = 0, totalOns = 0, totalEvents = 0;
    for (int session = 0; session < 200; ++session)
    {
        Harness h;
        Invariants inv;
        randomise(h.params, rng);
        double ppq = (rng() % 3 == 0) ? 0.0 : static_cast<double>(rng() % 4000) / 16.0;
        double bpm = 40.0 + static_cast<double>(rng() % 2600) / 10.0;
        const double rate = (rng() % 2) ? 44100.0 : 48000.0;
        bool playing = true;
        for (int b = 0; b < 600; ++b, ++blocks)
        {
            const int blockSize = 1 + static_cast<int>(rng() % 4096);
            const auto events =
                h.block(Harness::position(ppq, bpm, rate, blockSize, playing), randomInput(rng, blockSize));
            const auto problem = inv.check(events, blockSize);
            ASSERT_TRUE(problem.empty()) << problem << " (session " << session << ", block " << b << ")";
            if (!playing)
            {
                ASSERT_EQ(inv.stillSounding(), 0) << "note left on after stop (session " << session << ")";
            }

            if (playing)
                ppq += blockSize * bpm / 60.0 / rate;
            switch (rng() % 40)
            {
            case 0:
                playing = !playing;
                break;
            case 1:
                ppq = static_cast<double>(rng() % 100000) / 64.0; // relocate
                break;
            case 2:
                ppq = std::max(0.0, ppq - 2.0); // loop back
                break;
            case 3:
                bpm = 40.0 + static_cast<double>(rng() % 2600) / 10.0;
                break;
            case 4:
                randomise(h.params, rng);
                break;
            default:
                break;
            }
        }
        // Stop and let everything due come out.
        for (int b = 0; b < 4; ++b)
        {
            const auto events = h.block(Harness::position(ppq, bpm, rate, 512, false));
            ASSERT_TRUE(inv.check(events, 512).empty());
        }
        EXPECT_EQ(inv.stillSounding(), 0) << "session " << session;
        totalOns += inv.noteOns;
        totalEvents += inv.eventCount;
    }
    EXPECT_GT(totalOns, 1000);
    std::printf("soak: %ld blocks, %ld events, %ld note-ons\n", blocks, totalEvents, totalOns);
}

TEST(Soak, HugeRelocationEndsQuickly)
{
    Harness h;
    h.block(Harness::position(0.0, 120, 48000, 512));
    h.block(Harness::position(1.0e12, 120, 48000, 512));
    h.block(Harness::position(3.0e7, 120, 48000, 512));
    EXPECT_GE(h.seq->view().masterLoopCount, 1);
}

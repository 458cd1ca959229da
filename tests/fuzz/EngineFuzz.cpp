// Fuzz target: the engine's block entry point driven by a host that does anything a host may do
// between blocks: block sizes from 1 to 16,384 samples, incoming MIDI of every kind at any offset,
// the transport started, stopped and moved, tempos and sample rates from absurd to ordinary, the
// position missing, resources released, parameters automated to any value of their ranges.
//
// After every block, the promises the soak test checks: the engine's own events lie inside the
// block, are on channel 1, have data bytes below 128, are notes (note-offs without velocity) or
// controller messages, and end no note they did not start; a stopped block leaves no note
// sounding. A broken promise aborts with a message.
#include "FuzzBytes.h"
#include "support/EngineHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace gyrelles;
using namespace gyrelles::testing;

namespace
{

using gyrelles::fuzz::Bytes;

[[noreturn]] void fail(const char* what, int block)
{
    std::fprintf(stderr, "engine fuzz promise broken in block %d: %s\n", block, what);
    std::abort();
}

struct Promises
{
    int sounding[128] = {};

    void check(const std::vector<Event>& events, int blockSize, int block)
    {
        for (const auto& e : events)
        {
            if (e.passed)
                continue; // incoming events handed on: not the engine's notes
            if (e.offset < 0 || e.offset >= blockSize)
                fail("an event outside its block", block);
            if ((e.status & 0x0f) != 0)
                fail("an event not on channel 1", block);
            if (e.data1 > 127 || e.data2 > 127)
                fail("a data byte of 128 or more", block);
            if (e.noteOn())
                ++sounding[e.data1];
            else if (e.noteOff())
            {
                if ((e.status & 0xf0) == 0x80 && e.data2 != 0)
                    fail("a note-off with a velocity", block);
                if (sounding[e.data1] == 0)
                    fail("a note-off without its note-on", block);
                --sounding[e.data1];
            }
            else if ((e.status & 0xf0) != 0xb0)
                fail("a message that is neither a note nor a controller", block);
        }
    }

    bool silent() const
    {
        for (const int n : sounding)
            if (n != 0)
                return false;
        return true;
    }
};

constexpr double kRates[] = {44100.0, 48000.0,  8000.0,   22050.0, 88200.0,
                             96000.0, 192000.0, 768000.0, 1.0,     0.0};

// A plain value of the parameter's range on its 0.01 step, as the parameter objects deliver it.
float plainValue(const ParameterSpec& entry, unsigned raw)
{
    if (entry.isSwitch)
        return static_cast<float>(raw & 1u);
    const double v = entry.minimum + (entry.maximum - entry.minimum) * (raw / 65535.0);
    return static_cast<float>(std::round(v * 100.0) / 100.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    Harness h;
    Promises promises;
    HostPosition host = Harness::position(0.0, 120.0, 48000.0, 512);
    std::vector<MidiIn> incoming;
    int blocks = 0;

    auto runBlock = [&](int numSamples)
    {
        host.numSamples = numSamples;
        const auto events = h.block(host, incoming);
        promises.check(events, numSamples, blocks);
        if (!host.playing && !promises.silent())
            fail("a note still sounding in a stopped block", blocks);
        ++blocks;
        if (host.playing && host.hasTempo && host.sampleRate > 0.0)
            host.ppq += numSamples * host.bpm / 60.0 / host.sampleRate;
        incoming.clear();
    };

    while (in.more() && blocks < 2000)
    {
        switch (in.byte() % 8)
        {
        case 0: // a block, with incoming events
        {
            const int numSamples = 1 + static_cast<int>(in.u16() % 16384);
            const unsigned count = in.byte();
            for (unsigned i = 0; i < (count < 250 ? count % 16 : 3000u); ++i)
            {
                MidiIn e;
                e.offset = static_cast<int>(in.u16() % static_cast<unsigned>(numSamples));
                // As the processor hands events over: channel messages with their data bytes,
                // anything else (system exclusive, system messages) without a status.
                const auto status = in.byte();
                e.status = static_cast<std::uint8_t>(status >= 0x80 && status < 0xf0 ? status : 0);
                e.data1 = static_cast<std::uint8_t>(in.byte() & 0x7f);
                e.data2 = static_cast<std::uint8_t>(in.byte() & 0x7f);
                incoming.push_back(e);
            }
            std::sort(incoming.begin(), incoming.end(),
                      [](const MidiIn& a, const MidiIn& b) { return a.offset < b.offset; });
            runBlock(numSamples);
            break;
        }
        case 1:
            host.playing = !host.playing;
            break;
        case 2: // relocate, backwards as well
            host.ppq = static_cast<double>(static_cast<std::int32_t>(in.u32())) / 64.0;
            break;
        case 3:
            host.bpm = in.u16() / 16.0;
            host.hasTempo = (in.byte() & 7) != 0;
            break;
        case 4:
        {
            const auto index = static_cast<int>(in.byte() % kNumParameters);
            h.params.set(index, plainValue(parameterTable()[static_cast<std::size_t>(index)], in.u16()));
            break;
        }
        case 5:
            host.sampleRate = kRates[in.byte() % std::size(kRates)];
            break;
        case 6:
            host.hasPpq = !host.hasPpq;
            break;
        default:
            h.seq->requestRelease();
            break;
        }
    }

    // The host stops: whatever still sounds ends.
    host.playing = false;
    host.hasTempo = true;
    host.bpm = 120.0;
    host.sampleRate = 48000.0;
    for (int b = 0; b < 4; ++b)
        runBlock(512);
    return 0;
}

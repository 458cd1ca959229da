/*
 * Runs a Sequencer outside the plug-in. Params holds one atomic per parameter, seeded from the
 * parameterTable() defaults, and hands the Sequencer an array of pointers into it. Writer records
 * each parameter write the Sequencer makes and stores it in the same Params, so later blocks read
 * the written value. Harness builds the Sequencer over those pointers and its own display cells.
 * block() runs one processBlock and turns the BlockOutput into Events stamped with an absolute
 * sample and a block index, appending them to `all`. The sample and block counters advance only in
 * block(), so events are numbered in call order.
 */
#pragma once

#include "engine/ParameterTable.h"
#include "engine/Sequencer.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace gyrelles::testing
{

// Parameter values the engine reads, starting at the defaults.
struct Params
{
    std::array<std::atomic<float>, kNumParameters> values;
    // Filled once by the constructor. The Sequencer keeps pointers into `values`, so a Params must
    // outlive any Sequencer built on it.
    std::array<const std::atomic<float>*, kNumParameters> pointers;

    Params()
    {
        for (std::size_t i = 0; i < kNumParameters; ++i)
        {
            values[i].store(parameterTable()[i].defaultValue);
            pointers[i] = &values[i];
        }
    }
    void set(int index, float v) { values[static_cast<std::size_t>(index)].store(v); }
    float get(int index) const { return values[static_cast<std::size_t>(index)].load(); }
};

struct Event
{
    int64_t time; // absolute sample
    int block;    // index of the block that delivered it
    int offset;
    uint8_t status, data1, data2;
    bool passed; // an incoming event handed on, not the engine's own
    bool noteOn() const { return (status & 0xf0) == 0x90 && data2 > 0; }
    // A 0x90 status with velocity 0 counts as a note-off, so noteOn() and noteOff() never both
    // hold for one event.
    bool noteOff() const { return (status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && data2 == 0); }
};

struct Writer : ParameterWriter
{
    explicit Writer(Params& p) : params(p) {}
    void writeParameter(int index, float plainValue) override
    {
        writes.push_back({index, plainValue});
        params.set(index, plainValue);
    }
    Params& params;
    std::vector<std::pair<int, float>> writes;
};

// Drives a Sequencer block by block the way the processor does and collects what it emits.
class Harness
{
public:
    Harness() : writer(params)
    {
        DisplayCells c;
        c.clockMaster = &cells[0];
        c.loopMaster = &cells[1];
        c.pitchStep = &cells[2];
        c.velocityStep = &cells[3];
        c.bpm = &cells[4];
        c.lcm = &cells[5];
        seq = std::make_unique<Sequencer>(params.pointers.data(), c);
        out = std::make_unique<BlockOutput>();
    }

    // One block; returns the events it delivered.
    std::vector<Event> block(const HostPosition& h, const std::vector<MidiIn>& in = {})
    {
        seq->processBlock(h, in, *out, &writer);
        std::vector<Event> events;
        for (int i = 0; i < out->count; ++i)
        {
            const auto& e = out->events[i];
            // An event's time is the running sample count plus its offset in the block. For
            // example, offset 10 in the third 512-sample block gives 2 * 512 + 10 = 1034.
            events.push_back(
                {sample + e.offset, blocks, e.offset, e.bytes[0], e.bytes[1], e.bytes[2], e.passed});
        }
        // Overwritten on every call, so it reflects only the latest block.
        passedThrough = out->passThrough;
        all.insert(all.end(), events.begin(), events.end());
        sample += h.numSamples;
        ++blocks;
        return events;
    }

    // Plays steadily from `startPpq` for `numBlocks` blocks.
    void play(double bpm, double rate, int blockSize, int numBlocks, double startPpq = 0.0)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            // Block b starts b * blockSize samples in, which is that many samples divided by the
            // rate and times bpm / 60 in beats. At 120 bpm, 48000 Hz and 512-sample blocks, block
            // 2 starts at ppq 2 * 512 * 2 / 48000 ≈ 0.0427.
            const double ppq = startPpq + static_cast<double>(b) * blockSize * bpm / 60.0 / rate;
            block(position(ppq, bpm, rate, blockSize));
        }
    }

    static HostPosition position(double ppq, double bpm, double rate, int blockSize, bool playing = true)
    {
        HostPosition h;
        h.playing = playing;
        h.hasTempo = true;
        h.bpm = bpm;
        h.hasPpq = true;
        h.ppq = ppq;
        h.sampleRate = rate;
        h.numSamples = blockSize;
        return h;
    }

    std::vector<Event> noteOns() const
    {
        std::vector<Event> r;
        for (const auto& e : all)
            if (e.noteOn())
                r.push_back(e);
        return r;
    }

    Params params;
    Writer writer;
    std::array<std::atomic<float>, 7> cells{};
    std::unique_ptr<Sequencer> seq;
    std::unique_ptr<BlockOutput> out;
    std::vector<Event> all;
    int64_t sample = 0;
    int blocks = 0;
    bool passedThrough = false;
};

} // namespace gyrelles::testing

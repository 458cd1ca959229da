// processBlock through the built bundles, loaded with JUCE's VST3 hosting as a DAW loads them: the
// plug-in and the floor (an empty MIDI effect with as many parameters, GyrellesFloor), with the
// transport stopped (a position between two sixteenths) and playing at 120 BPM, at 32, 512 and
// 4096 samples. Each figure is the median over `runs` runs of the mean time of `blocks` blocks, in
// nanoseconds; the last column is the plug-in's cost over the floor's.
//   bench_host_block [runs] [blocks]   (default 5 runs of 20000 blocks)
#include "host/PluginHost.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;

struct Hosted
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    gyrelles::host::ManualPlayHead head;
};

std::unique_ptr<Hosted> load(const char* bundle, int blockSize)
{
    auto hosted = std::make_unique<Hosted>();
    juce::String error;
    hosted->plugin = gyrelles::host::loadBundle(juce::File(bundle), kRate, blockSize, error);
    if (hosted->plugin == nullptr)
    {
        std::fprintf(stderr, "could not load %s: %s\n", bundle, error.toRawUTF8());
        std::exit(1);
    }
    hosted->plugin->setPlayHead(&hosted->head);
    hosted->head.info.setBpm(kBpm);
    hosted->head.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    return hosted;
}

// Median over runs of the mean nanoseconds per block.
double medianBlockNs(Hosted& h, int blockSize, bool playing, int runs, int blocks)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    double ppq = playing ? 0.0 : 1.1; // a stopped host keeps reporting where it stopped
    const double beatsPerBlock = blockSize * kBpm / 60.0 / kRate;
    h.head.info.setIsPlaying(playing);
    const auto block = [&]
    {
        h.head.info.setPpqPosition(ppq);
        h.head.info.setTimeInSamples(static_cast<juce::int64>(ppq * 60.0 / kBpm * kRate));
        midi.clear();
        h.plugin->processBlock(buffer, midi);
        if (playing)
            ppq += beatsPerBlock;
    };
    for (int i = 0; i < blocks / 4; ++i)
        block();
    std::vector<double> means;
    for (int r = 0; r < runs; ++r)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i)
            block();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - t0;
        means.push_back(elapsed.count() / blocks);
    }
    std::sort(means.begin(), means.end());
    return means[means.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int blocks = argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000;
    juce::ScopedJuceInitialiser_GUI juceInit;

    std::printf("processBlock through the bundle, median of %d runs of %d blocks (ns per block)\n", runs,
                blocks);
    std::printf("%-10s %7s %10s %10s %10s\n", "transport", "samples", "ours", "floor", "difference");
    for (const bool playing : {false, true})
        for (const int blockSize : {32, 512, 4096})
        {
            auto ours = load(GYRELLES_BUNDLE, blockSize);
            auto floor = load(GYRELLES_FLOOR_BUNDLE, blockSize);
            // Alternate the two, so that a change of machine load falls on both.
            std::vector<double> o, f;
            for (int r = 0; r < runs; ++r)
            {
                o.push_back(medianBlockNs(*ours, blockSize, playing, 1, blocks));
                f.push_back(medianBlockNs(*floor, blockSize, playing, 1, blocks));
            }
            std::sort(o.begin(), o.end());
            std::sort(f.begin(), f.end());
            const double oursNs = o[o.size() / 2], floorNs = f[f.size() / 2];
            std::printf("%-10s %7d %10.0f %10.0f %+10.0f\n", playing ? "playing" : "stopped", blockSize,
                        oursNs, floorNs, oursNs - floorNs);
        }
    return 0;
}

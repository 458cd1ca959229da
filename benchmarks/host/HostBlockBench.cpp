// processBlock through the built bundles, loaded with JUCE's VST3 hosting as a DAW loads them: the
// plug-in and the floor (an empty MIDI effect with as many parameters, GyrellesFloor), with the
// transport stopped (a position between two sixteenths) and playing at 120 BPM, at 32, 512 and
// 4096 samples. Each figure is the median over `runs` runs of the mean CPU time of `blocks` blocks
// on the calling thread, in nanoseconds; the last column is the plug-in's cost over the floor's. Given
// another build of the plug-in's bundle (an older one, to compare), it is measured in the same runs.
//   bench_host_block [runs] [blocks] [other bundle]   (default 5 runs of 20000 blocks)
#include "host/PluginHost.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    hosted->plugin->enableAllBuses();
    hosted->plugin->prepareToPlay(kRate, blockSize);
    hosted->plugin->setPlayHead(&hosted->head);
    hosted->head.info.setBpm(kBpm);
    hosted->head.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    return hosted;
}

// The CPU time of the calling thread: the time other processes take the core from it does not count,
// so that the figures hold on a loaded machine.
double threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e9 + static_cast<double>(t.tv_nsec);
}

// The mean nanoseconds per block over `blocks` blocks, after a quarter as many to warm up.
double meanBlockNs(Hosted& h, int blockSize, bool playing, int blocks)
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
    const double t0 = threadCpuNs();
    for (int i = 0; i < blocks; ++i)
        block();
    return (threadCpuNs() - t0) / blocks;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int blocks = argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000;
    const char* const other = argc > 3 ? argv[3] : nullptr;
    juce::ScopedJuceInitialiser_GUI juceInit;

    std::printf("processBlock through the bundle, median of %d runs of %d blocks (ns per block)\n", runs,
                blocks);
    std::printf("%-10s %7s %10s %10s %10s", "transport", "samples", "ours", "floor", "difference");
    if (other != nullptr)
        std::printf(" %10s %10s", "other", "difference");
    std::printf("\n");
    for (const bool playing : {false, true})
        for (const int blockSize : {32, 512, 4096})
        {
            auto ours = load(GYRELLES_BUNDLE, blockSize);
            auto floor = load(GYRELLES_FLOOR_BUNDLE, blockSize);
            auto older = other != nullptr ? load(other, blockSize) : nullptr;
            // Alternate them, so that a change of machine load falls on all.
            std::vector<double> o, f, b;
            for (int r = 0; r < runs; ++r)
            {
                o.push_back(meanBlockNs(*ours, blockSize, playing, blocks));
                f.push_back(meanBlockNs(*floor, blockSize, playing, blocks));
                if (older != nullptr)
                    b.push_back(meanBlockNs(*older, blockSize, playing, blocks));
            }
            const double oursNs = median(o), floorNs = median(f);
            std::printf("%-10s %7d %10.0f %10.0f %+10.0f", playing ? "playing" : "stopped", blockSize, oursNs,
                        floorNs, oursNs - floorNs);
            if (older != nullptr)
                std::printf(" %10.0f %+10.0f", median(b), median(b) - floorNs);
            std::printf("\n");
        }
    return 0;
}

// Cost of one processBlock at 48 kHz, 120 BPM, with all four sequencers active and ratchets and
// legato on, while the transport plays and while it is stopped. Prints the median time per block
// and its share of the block's real-time duration, in percent.
#include "support/PluginRig.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

using gyrelles::testing::PluginRig;
using gyrelles::testing::setPlain;

void ProcessBlock(benchmark::State& state, bool playing)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int blockSize = static_cast<int>(state.range(0));

    PluginRig rig(blockSize);
    const int types[] = {4, 2, 3, 4};
    for (int s = 1; s <= 4; ++s)
    {
        const auto n = juce::String(s);
        setPlain(rig.p, "EuclideanType_" + n, static_cast<float>(types[s - 1]));
        setPlain(rig.p, "EuclideanSteps_" + n, static_cast<float>(4 + s));
        setPlain(rig.p, "EuclideanBeats_" + n, static_cast<float>(12 + s));
    }
    setPlain(rig.p, "ratchetValue", 4.0f);
    for (int step = 1; step <= 21; step += 2)
        setPlain(rig.p, "midiRatchet_" + juce::String(step), 1.0f);
    for (int step = 2; step <= 21; step += 3)
        setPlain(rig.p, "midiLegato_" + juce::String(step), 1.0f);

    // A stopped host keeps reporting where it stopped, here between two sixteenths.
    double ppq = playing ? 0.0 : 1.1;
    const double beatsPerBlock = blockSize * rig.bpm / 60.0 / PluginRig::kRate;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rig.block(ppq, playing, blockSize).getNumEvents());
        if (playing)
            ppq += beatsPerBlock;
    }
    // The block's real-time duration, for the reporter's percentage.
    state.counters["block_us"] = blockSize / PluginRig::kRate * 1.0e6;
}

// The console table, then each median as a plain percentage of its block's real-time duration.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            const auto block = run.counters.find("block_us");
            if (run.aggregate_name != "median" || block == run.counters.end())
                continue;
            const double nanoseconds =
                run.GetAdjustedRealTime() * 1.0e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            lines.push_back(run.benchmark_name() + ": " + std::to_string(nanoseconds) + " ns, " +
                            std::to_string(nanoseconds / (block->second.value * 1.0e3) * 100.0) +
                            " % of real time");
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nMedians per block:\n");
        for (const auto& line : lines)
            std::printf("  %s\n", line.c_str());
    }

private:
    std::vector<std::string> lines;
};

} // namespace

BENCHMARK_CAPTURE(ProcessBlock, playing, true)
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Arg(4096)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(ProcessBlock, stopped, false)
    ->Arg(32)
    ->Arg(64)
    ->Arg(512)
    ->Arg(4096)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

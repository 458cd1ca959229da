// The morph's costs on the message thread, through a processor's parameters and with no editor
// (so nothing of JUCE's repainting is counted). Medians over repetitions:
//   - one morph step: every target computed on a scratch copy, each changed parameter written once
//     (the position alternates between two points, so every step changes about a hundred
//     parameters); target 0.2 ms at most;
//   - one animation tick that makes a movement step and morphs; target 0.5 ms at most;
//   - saving the chunk with the three states and loading it into a processor; target 1 ms at most.
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

void giveDistinctStates(TolvaneProcessor& p)
{
    gyrelles::morph::StoredState s[3];
    for (int k = 0; k < 3; ++k)
    {
        s[k].GateLength = 1000 * (k + 1);
        s[k].SequencerRange = 40.0f * static_cast<float>(k + 1);
        for (std::size_t n = 1; n <= 21; ++n)
        {
            s[k].Pitch[n] = static_cast<int>(n) * 3 + 20 * k;
            s[k].Kill[n] = (n + static_cast<std::size_t>(k)) % 3 == 0;
            s[k].Mute[n] = (n + static_cast<std::size_t>(k)) % 4 == 0;
        }
        for (std::size_t n = 1; n <= 8; ++n)
            s[k].Velocity[n] = 30.0f + 20.0f * static_cast<float>(k) + static_cast<float>(n);
        s[k].ES[1].Beats = 8 + 6 * k;
    }
    auto& m = p.instanceState().morph;
    for (int k = 1; k <= 3; ++k)
        m.setStoredState(k, s[k - 1]);
    m.Gyrelle_Solo = false;
}

void morphStep(benchmark::State& state)
{
    TolvaneProcessor p;
    giveDistinctStates(p);
    auto& m = p.instanceState().morph;
    auto& driver = p.morphDriver();
    int writes = 0, steps = 0;
    bool near = false;
    for (auto _ : state)
    {
        near = !near;
        m.Indicator_Moving(438, near ? 100 : 300, driver);
        writes += m.lastWrites;
        ++steps;
    }
    state.counters["writes per step"] = static_cast<double>(writes) / std::max(1, steps);
}

void animationTick(benchmark::State& state)
{
    TolvaneProcessor p;
    giveDistinctStates(p);
    auto& m = p.instanceState().morph;
    auto& driver = p.morphDriver();
    m.setAnimationSpeed(-33); // a movement step every tick
    for (auto _ : state)
        benchmark::DoNotOptimize(m.animate(driver));
}

void saveAndLoadChunk(benchmark::State& state)
{
    TolvaneProcessor source, target;
    giveDistinctStates(source);
    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        source.getStateInformation(chunk);
        target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        benchmark::DoNotOptimize(chunk.getData());
    }
}

} // namespace

BENCHMARK(morphStep)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(animationTick)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(saveAndLoadChunk)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// "Export MIDI…" runs on the message thread: a copy of the instance made from its chunk, 64 bars
// rendered into a file in memory, the copy deleted. Prints the median per tempo for a setting that
// plays every sixteenth; the target is 100 ms or less, beyond which the editor would stall.
#include "editor/MidiExport.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

void export64Bars(benchmark::State& state)
{
    TolvaneProcessor playing;
    for (const auto& [id, value] : {std::pair{"EuclideanBeats_1", 16.0f}, {"EuclideanSteps_1", 16.0f}})
    {
        auto* p = playing.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
    auto settings = gyrelles::editor::exportSettings(playing, gyrelles::editor::kMaxExportBars);
    settings.bpm = static_cast<double>(state.range(0));
    juce::MemoryBlock chunk;
    playing.getStateInformation(chunk);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = gyrelles::editor::renderExport(chunk, settings).size();
    state.counters["file bytes"] = static_cast<double>(bytes);
}

} // namespace

// BPM: the slowest a file states (about 4), a slow one, the default one.
BENCHMARK(export64Bars)
    ->Arg(4)
    ->Arg(30)
    ->Arg(120)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

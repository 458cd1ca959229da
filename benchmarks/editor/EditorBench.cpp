// Constructing the editor builds its 493 controls, runs the layout pass (inside setSize) and
// creates the 191 attachments. Prints the median over repetitions; the target is 100 ms or less.
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

void constructEditor(benchmark::State& state)
{
    TolvaneProcessor processor;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(constructEditor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

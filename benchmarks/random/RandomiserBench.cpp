// One call of the randomiser through the editor, as the "randomizer" box or a randomise ring makes
// it, until the control changes it queued have reached their parameters: "Randomise ALL
// Parameters" (target: median at most 2 ms) and "Auto Generate ALL Gyrelles" (at most 5 ms).
// Each run also checks that the C library's generator, which the engine draws from on the audio
// thread, was not drawn from.
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Delivers the queued messages up to and including a marker posted now, so that every change the
// call queued has reached its parameter; changes those deliveries queue in turn are left.
void deliverQueuedChanges()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    while (!reached)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

void randomise(benchmark::State& state, int id)
{
    TolvaneProcessor processor;
    std::unique_ptr<TolvaneProcessorEditor> editor(
        dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
    editor->stopTimer();
    deliverQueuedChanges();

    std::srand(1);
    const int expected = std::rand();
    std::srand(1);
    for (auto _ : state)
    {
        editor->Randomizer(id);
        deliverQueuedChanges();
    }
    if (std::rand() != expected)
        state.SkipWithError("the randomiser drew from the C library's generator");
    state.counters["draws/call"] = static_cast<double>(processor.instanceState().randomiser.draws()) /
                                   static_cast<double>(state.iterations());
    processor.editorBeingDeleted(editor.get());
}

void randomiseAll(benchmark::State& state)
{
    randomise(state, 17);
}

void autoGenerateAll(benchmark::State& state)
{
    randomise(state, 18);
}

} // namespace

BENCHMARK(randomiseAll)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(autoGenerateAll)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Constructing the editor builds its 493 controls, runs the layout pass (inside setSize) and
// creates the 191 attachments. Prints the median over repetitions; the target is 100 ms or less.
// Opening it as the user sees it adds the first complete frame: the first frame update (for a
// fresh instance the generation of its setting is timed separately, once) and the first paint of
// the whole window.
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

// An instance whose first editor already ran: each open is the construction, the first frame
// update and the paint of the window with all its controls.
void openEditor(benchmark::State& state)
{
    TolvaneProcessor processor;
    {
        std::unique_ptr<TolvaneProcessorEditor> first(
            dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
        first->frameUpdate();
        processor.editorBeingDeleted(first.get());
    }
    juce::Image image(juce::Image::ARGB, 875, 500, true);
    for (auto _ : state)
    {
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
        editor->frameUpdate();
        juce::Graphics g(image);
        editor->paintEntireComponent(g, true);
        state.PauseTiming();
        processor.editorBeingDeleted(editor.get());
        editor.reset();
        state.ResumeTiming();
    }
}

// The whole window painted, as after a page switch or a change of zoom, at 100 % and at 200 % (the
// argument): the page is drawn at the window's size, so the cost follows the pixels it covers.
void paintWindow(benchmark::State& state)
{
    TolvaneProcessor processor;
    std::unique_ptr<TolvaneProcessorEditor> editor(
        dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
    editor->stopTimer();
    editor->chooseZoom(static_cast<float>(state.range(0)) / 100.0f);
    editor->frameUpdate();
    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor->paintEntireComponent(g, true);
    }
    processor.editorBeingDeleted(editor.get());
}

} // namespace

BENCHMARK(paintWindow)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

BENCHMARK(openEditor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

BENCHMARK(constructEditor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

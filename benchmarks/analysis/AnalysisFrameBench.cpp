// The rhythm analysis inside the editor's frames. The first frame of the process sets up the
// embedded tables (no parse: the build made them; the counter "parses" shows 0), reported beside the
// build-time parse of the text alone and a first frame with the tables already set up; then steady frames
// (update and paint) of page 3 with all four sequencers active, which relists every frame, and of page 5 in
// "Generate Auto Komplex" (target: at most 3 ms). Medians and worst repetitions.
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "relations/RelationText.h"
#include "relations/RhythmRelationState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{

using Ctl = gyrelles::editor::Ctl;
using Clock = std::chrono::steady_clock;

double worst(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

struct OpenEditor
{
    TolvaneProcessor processor;
    std::unique_ptr<TolvaneProcessorEditor> editor{
        dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded())};
    juce::Image image{juce::Image::ARGB, 875, 500, true};

    ~OpenEditor() { processor.editorBeingDeleted(editor.get()); }

    // One frame as the timer runs it: the update, then the paint.
    double frameSeconds()
    {
        const auto start = Clock::now();
        editor->timerTick();
        juce::Graphics g(image);
        editor->paintEntireComponent(g, true);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(5); }
};

// The process's first editor frame, parse included: one measurement per process.
void firstFrameWithParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        OpenEditor open;
        const double seconds = open.frameSeconds();
        state.SetIterationTime(seconds);
        state.counters["parses"] = gyrelles::relations::relationParseCount();
    }
}

// The process's first editor frame with the tables parsed beforehand: what the first frame costs
// beside the parse (run it alone, as the first benchmark of its process).
void firstFrameParsedBefore(benchmark::State& state)
{
    gyrelles::relations::Subsets_Internal(0);
    for (auto _ : state)
    {
        OpenEditor open;
        state.SetIterationTime(open.frameSeconds());
    }
}

void firstFrameParsed(benchmark::State& state)
{
    gyrelles::relations::Subsets_Internal(0);
    for (auto _ : state)
    {
        OpenEditor open;
        state.SetIterationTime(open.frameSeconds());
    }
}

void parseAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        gyrelles::relations::RhythmRelationTables tables;
        tables.parse(gyrelles::relations::Data_Set_Internal);
        benchmark::DoNotOptimize(tables.recordsStored());
    }
}

void steadyFrame(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    OpenEditor open;
    auto& e = *open.editor;
    open.frameSeconds();
    open.pump();
    // All four sequencers active: page 3 regenerates the base vector from sequencer 1 each frame.
    for (int n = 1; n <= 4; ++n)
    {
        e.combo(Ctl::EuclideanType, n).setSelectedId(n == 1 ? 4 : 2 + n % 3, juce::sendNotificationSync);
        e.combo(Ctl::EuclideanBeats, n).setSelectedId(12 + 5 * n, juce::sendNotificationSync);
        e.combo(Ctl::EuclideanSteps, n).setSelectedId(5 + n, juce::sendNotificationSync);
    }
    if (page == 5)
        e.combo(Ctl::SubSets).setSelectedId(5, juce::sendNotificationSync);
    e.toggle(Ctl::PageToggle, page).setToggleState(true, juce::sendNotificationSync);
    open.pump();
    open.frameSeconds();
    int i = 0;
    for (auto _ : state)
    {
        open.processor.clockMasterCell = static_cast<float>(1 + i % 64);
        open.processor.pitchStepCell = static_cast<float>(2 + i % 8);
        ++i;
        state.SetIterationTime(open.frameSeconds());
    }
}

void inMilliseconds(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("worst", worst);
}

} // namespace

// The parse runs once per process, so the first frame with it is measured once.
BENCHMARK(firstFrameWithParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);
BENCHMARK(firstFrameParsedBefore)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(parseAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("worst", worst);
BENCHMARK(firstFrameParsed)->Apply(inMilliseconds)->Iterations(5)->Repetitions(5);
BENCHMARK(steadyFrame)
    ->Name("steadyFrame/page3")
    ->Arg(3)
    ->Apply(inMilliseconds)
    ->Iterations(40)
    ->Repetitions(10);
BENCHMARK(steadyFrame)
    ->Name("steadyFrame/page5")
    ->Arg(5)
    ->Apply(inMilliseconds)
    ->Iterations(40)
    ->Repetitions(10);

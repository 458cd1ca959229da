// Cost of one processBlock at 48 kHz with all four sequencers active, ratchets and legato on.
// Reports nanoseconds per block and the share of the block's real-time duration.
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

void set(TolvaneProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plain));
}

void ProcessBlock(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int blockSize = static_cast<int>(state.range(0));
    constexpr double rate = 48000.0;
    constexpr double bpm = 120.0;

    TolvaneProcessor p;
    const int types[] = {4, 2, 3, 4};
    for (int s = 1; s <= 4; ++s)
    {
        const auto n = juce::String(s);
        set(p, "EuclideanType_" + n, static_cast<float>(types[s - 1]));
        set(p, "EuclideanSteps_" + n, static_cast<float>(4 + s));
        set(p, "EuclideanBeats_" + n, static_cast<float>(12 + s));
    }
    set(p, "ratchetValue", 4.0f);
    for (int step = 1; step <= 21; step += 2)
        set(p, "midiRatchet_" + juce::String(step), 1.0f);
    for (int step = 2; step <= 21; step += 3)
        set(p, "midiLegato_" + juce::String(step), 1.0f);

    FakePlayHead playHead;
    p.setPlayHead(&playHead);
    p.setRateAndBufferSizeDetails(rate, blockSize);
    p.prepareToPlay(rate, blockSize);
    juce::AudioBuffer<float> audio(2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(8192);
    double ppq = 0.0;
    for (auto _ : state)
    {
        playHead.info.setIsPlaying(true);
        playHead.info.setBpm(bpm);
        playHead.info.setPpqPosition(ppq);
        midi.clear();
        p.processBlock(audio, midi);
        benchmark::DoNotOptimize(midi.getNumEvents());
        ppq += blockSize * bpm / 60.0 / rate;
    }
    const double blockSeconds = blockSize / rate;
    // Elapsed time over the real-time duration of the blocks processed, in percent.
    state.counters["realtime_%"] =
        benchmark::Counter(blockSeconds * static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["blocks"] = static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(ProcessBlock)->Arg(32)->Arg(64)->Arg(512)->Arg(4096)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();

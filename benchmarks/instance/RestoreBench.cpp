// Restoring chunks that pass the text check but are full of elements the plug-in does not read:
// a processor's own parameters, then `unknown` empty unknown elements and `repeated` empty
// GYRELLES elements (a damaged project; more than one states element counts as none). The 344 KB
// form (40,000 and 16,000) and the 1 MB form (three times as many). Medians over repetitions;
// target 50 ms per MB at most, growing linearly with the chunk.
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

juce::MemoryBlock floodedChunk(int unknown, int repeated)
{
    TolvaneProcessor source;
    juce::MemoryBlock own;
    source.getStateInformation(own);
    auto xml = juce::AudioProcessor::getXmlFromBinary(own.getData(), static_cast<int>(own.getSize()));
    xml->deleteAllChildElementsWithTagName("GYRELLES");
    juce::String text = xml->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine());
    text = text.dropLastCharacters(static_cast<int>(juce::String("</APVTSTutorial>").length()));
    juce::MemoryOutputStream out;
    out << text;
    for (int i = 0; i < unknown; ++i)
        out << "<X/>";
    for (int i = 0; i < repeated; ++i)
        out << "<GYRELLES/>";
    out << "</APVTSTutorial>";
    juce::MemoryBlock chunk;
    const auto body = out.toString();
    const auto bytes = static_cast<int>(body.getNumBytesAsUTF8());
    chunk.append("VC2!", 4);
    chunk.append(&bytes, 4);
    chunk.append(body.toRawUTF8(), static_cast<size_t>(bytes));
    return chunk;
}

void restoreFlooded(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const auto chunk = floodedChunk(40000 * scale, 16000 * scale);
    TolvaneProcessor p;
    for (auto _ : state)
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    state.counters["KB"] = static_cast<double>(chunk.getSize()) / 1024.0;
}

} // namespace

BENCHMARK(restoreFlooded)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(2);

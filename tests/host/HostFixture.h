#pragma once

// Helpers for the tests that drive the built VST3 bundle: loading it through JUCE's VST3 hosting,
// running blocks with a transport, and reaching the bundle's own VST3 interfaces where a test must
// hand it what JUCE's host never would (damaged chunks, malformed events, odd block sizes).
#include "engine/ParameterTable.h"
#include "host/PluginHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace gyrelles::hosttest
{

inline std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

inline Steinberg::Vst::IComponent* componentOf(juce::AudioPluginInstance& plugin)
{
    return static_cast<Steinberg::Vst::IComponent*>(plugin.getPlatformSpecificData());
}

// The chunk IComponent::getState writes: what a host stores in its project.
inline juce::MemoryBlock componentState(juce::AudioPluginInstance& plugin)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ(componentOf(plugin)->getState(&stream), Steinberg::kResultOk);
    return {stream.getData(), static_cast<size_t>(stream.getSize())};
}

inline Steinberg::tresult setComponentState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    Steinberg::MemoryStream stream(const_cast<void*>(chunk.getData()),
                                   static_cast<Steinberg::TSize>(chunk.getSize()));
    return componentOf(plugin)->setState(&stream);
}

// The parameter values the plug-in's own chunk (inside the component state) holds, by ID.
inline std::map<juce::String, juce::String> savedValues(juce::AudioPluginInstance& plugin)
{
    const auto chunk = componentState(plugin);
    std::map<juce::String, juce::String> values;
    if (chunk.getSize() < 9)
        return values;
    const auto* text = static_cast<const char*>(chunk.getData()) + 8;
    if (auto xml = juce::parseXML(
            juce::String::fromUTF8(text, static_cast<int>(strnlen(text, chunk.getSize() - 8)))))
        for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
            values[child->getStringAttribute("id")] = child->getStringAttribute("value");
    return values;
}

// The IDs whose saved values differ between two sets, with both values: empty when they agree.
inline juce::String differences(const std::map<juce::String, juce::String>& expected,
                                const std::map<juce::String, juce::String>& actual)
{
    juce::String text;
    for (const auto& [id, value] : expected)
        if (const auto found = actual.find(id); found == actual.end() || found->second != value)
            text << id << " " << value << " -> "
                 << (found == actual.end() ? juce::String("absent") : found->second) << "; ";
    for (const auto& [id, value] : actual)
        if (expected.count(id) == 0)
            text << id << " unexpected " << value << "; ";
    return text;
}

// Runs blocks through a hosted instance and checks what a host may rely on in every block: every
// event lies inside its block, is a note or controller message on channel 1, and every note that
// starts is ended by a note-off (the last block stops the transport).
class TransportRun
{
public:
    explicit TransportRun(juce::AudioPluginInstance& p) : plugin(p) { plugin.setPlayHead(&playHead); }
    ~TransportRun() { plugin.setPlayHead(nullptr); }

    void block(int numSamples, bool playing, double ppq, double bpm = 120.0)
    {
        playHead.info.setIsPlaying(playing);
        playHead.info.setBpm(bpm);
        playHead.info.setPpqPosition(ppq);
        playHead.info.setTimeInSamples(samples);
        juce::AudioBuffer<float> audio(juce::jmax(2, plugin.getTotalNumOutputChannels()), numSamples);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < numSamples; ++i)
                audio.setSample(c, i, 0.5f);
        juce::MidiBuffer midi;
        plugin.processBlock(audio, midi);
        if (numSamples > 0)
            EXPECT_EQ(audio.getMagnitude(0, numSamples), 0.0f);
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            EXPECT_GE(meta.samplePosition, 0);
            EXPECT_LT(meta.samplePosition, juce::jmax(1, numSamples)) << "block of " << numSamples;
            EXPECT_EQ(m.getChannel(), 1);
            EXPECT_TRUE(m.isNoteOnOrOff() || m.isController()) << m.getDescription();
            if (m.isNoteOn())
            {
                ++open[m.getNoteNumber()];
                ++notesStarted;
            }
            else if (m.isNoteOff() && open[m.getNoteNumber()] > 0)
                --open[m.getNoteNumber()];
        }
        samples += numSamples;
    }

    // Plays `seconds` of blocks of `blockSize` at `rate` and `bpm`, then one stopped block.
    void play(double seconds, int blockSize, double rate, double bpm = 120.0)
    {
        const double beatsPerSample = bpm / 60.0 / rate;
        double ppq = 0.0;
        for (int n = static_cast<int>(seconds * rate / blockSize); n > 0; --n)
        {
            block(blockSize, true, ppq, bpm);
            ppq += blockSize * beatsPerSample;
        }
        block(blockSize, false, ppq, bpm);
    }

    int hangingNotes() const
    {
        int count = 0;
        for (const auto& [note, n] : open)
            count += n;
        return count;
    }

    int notesStarted = 0;

private:
    juce::AudioPluginInstance& plugin;
    gyrelles::host::ManualPlayHead playHead;
    std::map<int, int> open;
    juce::int64 samples = 0;
};

} // namespace gyrelles::hosttest

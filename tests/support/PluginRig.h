#pragma once

// Helpers for tests and benchmarks that drive the processor the way a host does.
#include "plugin/PluginProcessor.h"

#include <stdexcept>

namespace gyrelles::testing
{

// A play head whose position the test sets before each block.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

// Sets a parameter, by ID, to a plain value as the host would. An unknown ID throws, so that a
// test naming one fails.
inline void setPlain(TolvaneProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter(id);
    if (parameter == nullptr)
        throw std::invalid_argument(("no parameter " + id).toStdString());
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// A parameter's plain value, by ID.
inline float plain(TolvaneProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue(id)->load();
}

// A processor with a play head, prepared like a host prepares it, and a MIDI buffer with the room
// JUCE's VST3 wrapper reserves for it (2048 bytes, about 227 events), reused every block.
struct PluginRig
{
    static constexpr double kRate = 48000.0;

    explicit PluginRig(int maxBlock = 4096) : audio(2, 1)
    {
        audio.setSize(2, maxBlock); // sized as setSize sizes it, so that smaller blocks never grow it
        p.setPlayHead(&playHead);
        p.setRateAndBufferSizeDetails(kRate, maxBlock);
        p.prepareToPlay(kRate, maxBlock);
        midi.ensureSize(2048);
    }

    // One block at `ppq` with the given incoming events; returns what the host receives.
    const juce::MidiBuffer& block(double ppq, bool playing, int numSamples,
                                  const std::vector<juce::MidiMessage>& incoming = {}, bool bypassed = false)
    {
        playHead.info.setIsPlaying(playing);
        playHead.info.setBpm(bpm);
        playHead.info.setPpqPosition(ppq);
        audio.setSize(2, numSamples, false, false, true);
        midi.clear();
        for (const auto& m : incoming)
            midi.addEvent(m, static_cast<int>(m.getTimeStamp()));
        if (bypassed)
            p.processBlockBypassed(audio, midi);
        else
            p.processBlock(audio, midi);
        return midi;
    }

    TolvaneProcessor p;
    FakePlayHead playHead;
    double bpm = 120.0;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

} // namespace gyrelles::testing

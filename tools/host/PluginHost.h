#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace gyrelles::host
{

// Loads a VST3 bundle the way a DAW does: scan it with the VST3 format, then instantiate the
// first plug-in it describes. Returns nullptr and fills `error` when that fails.
std::unique_ptr<juce::AudioPluginInstance> loadBundle(const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error);

// A play head a host tool drives by hand: tempo, position and transport state.
class ManualPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    PositionInfo info;
};

} // namespace gyrelles::host

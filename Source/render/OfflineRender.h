#pragma once

// Plays a processor offline, as a host with a steady transport would: blocks of one size from the
// first beat on, a play head that gives the tempo, time signature, position in quarter notes and
// samples, and after the last bar one stopped block that ends whatever still sounds. What the
// processor sends goes into a Standard MIDI File. The render tool (a bundle loaded through JUCE's
// VST3 hosting) and the editor's MIDI export (a copy of the playing instance) both render here, so
// that an exported file is the one the tool writes for the same setting.

#include "render/MidiFileWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace gyrelles::render
{

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double bpm = 120.0;
    TimeSignature signature;
    long bars = 4;

    double samplesPerBeat() const { return 60.0 / bpm * sampleRate; }
    juce::int64 totalSamples() const
    {
        return static_cast<juce::int64>(static_cast<double>(bars) * signature.quartersPerBar() *
                                        samplesPerBeat());
    }
    // The file tick of a sample (rounded to the nearest).
    juce::int64 tickOf(juce::int64 sample) const
    {
        return std::llround(static_cast<double>(sample) / samplesPerBeat() *
                            MidiFileWriter::kTicksPerQuarter);
    }
};

// Drives one processor block by block. The processor is prepared on construction and keeps the
// play head until this is destroyed; the caller releases its resources.
class BlockRender
{
public:
    BlockRender(juce::AudioProcessor&, const RenderSettings&);
    ~BlockRender();

    // Whether the next block starts inside the bars.
    bool insideBars() const { return start < settings.totalSamples(); }
    // The next block's first sample, counted from the first beat.
    juce::int64 blockStart() const { return start; }
    // The next block's length: the block size, except that the last playing block ends with the
    // last bar, so that nothing the next bar's downbeat plays gets into the render.
    int blockLength(bool playing) const
    {
        if (!playing)
            return settings.blockSize;
        return static_cast<int>(
            juce::jlimit<juce::int64>(1, settings.blockSize, settings.totalSamples() - start));
    }

    // The next block's MIDI buffer, emptied: the caller adds the incoming events to it.
    juce::MidiBuffer& beginBlock();
    // Plays the next block with the transport running or stopped; the buffer then holds what the
    // processor sent, at offsets from the block's start.
    const juce::MidiBuffer& playBlock(bool playing);

private:
    class PlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override { return info; }
        PositionInfo info;
    };

    juce::AudioProcessor& processor;
    RenderSettings settings;
    PlayHead playHead;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    juce::int64 start = 0;
};

// The whole render into a file in memory: the processor played for the settings' bars, then
// stopped, then released.
std::vector<unsigned char> renderMidiFile(juce::AudioProcessor&, const RenderSettings&);

} // namespace gyrelles::render

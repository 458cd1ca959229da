/*
 * Plays a processor offline and collects its MIDI into a file. BlockRender prepares the processor
 * and gives it a play head whose position follows the sample counter `start`. renderMidiFile plays
 * running blocks while inside the bars, then one stopped block, and turns each event's sample
 * position into a file tick. The render sits in its own scope, so the play head is detached before
 * `releaseResources` and `end`.
 */
#include "render/OfflineRender.h"

#include <cmath>

namespace gyrelles::render
{

BlockRender::BlockRender(juce::AudioProcessor& p, const RenderSettings& s) : processor(p), settings(s)
{
    processor.setPlayHead(&playHead);
    processor.enableAllBuses();
    processor.setRateAndBufferSizeDetails(settings.sampleRate, settings.blockSize); // as a host does
    processor.prepareToPlay(settings.sampleRate, settings.blockSize);
    // Two channels at least, so a processor without outputs still gets a buffer.
    audio.setSize(juce::jmax(2, processor.getTotalNumOutputChannels()), settings.blockSize);
    playHead.info.setBpm(settings.bpm);
    playHead.info.setTimeSignature(
        juce::AudioPlayHead::TimeSignature{settings.signature.numerator, settings.signature.denominator});
}

BlockRender::~BlockRender()
{
    processor.setPlayHead(nullptr);
}

juce::MidiBuffer& BlockRender::beginBlock()
{
    midi.clear();
    return midi;
}

const juce::MidiBuffer& BlockRender::playBlock(bool playing)
{
    // At 48 kHz and 120 BPM a beat is 24000 samples, so start 60000 is quarter 2.5, and in 4/4 its
    // bar starts at floor(2.5 / 4) * 4 = 0.
    const double ppq = static_cast<double>(start) / settings.samplesPerBeat();
    const double bar = settings.signature.quartersPerBar();
    playHead.info.setIsPlaying(playing);
    playHead.info.setTimeInSamples(start);
    playHead.info.setTimeInSeconds(static_cast<double>(start) / settings.sampleRate);
    playHead.info.setPpqPosition(ppq);
    playHead.info.setPpqPositionOfLastBarStart(std::floor(ppq / bar) * bar);
    const int length = blockLength(playing);
    // Refers to `audio`'s channels with `length` samples, so a shorter last block needs no new
    // memory.
    juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), length);
    block.clear();
    processor.processBlock(block, midi);
    start += length;
    return midi;
}

std::vector<unsigned char> renderMidiFile(juce::AudioProcessor& processor, const RenderSettings& settings)
{
    MemorySink file;
    MidiFileWriter writer(file);
    std::string error; // a file in memory takes every byte
    writer.begin(settings.bpm, settings.signature, error);
    {
        BlockRender render(processor, settings);
        const auto play = [&](bool playing)
        {
            const auto start = render.blockStart();
            render.beginBlock();
            // Event positions are offsets into the block, so `start` is added before the tick
            // conversion.
            for (const auto meta : render.playBlock(playing))
                writer.addMessage(settings.tickOf(start + meta.samplePosition), meta.data, meta.numBytes,
                                  error);
        };
        while (render.insideBars())
            play(true);
        // One block with the transport stopped, after the bars, lets the processor end notes still
        // sounding.
        play(false);
    }
    processor.releaseResources();
    writer.end(error);
    return std::move(file.bytes);
}

} // namespace gyrelles::render

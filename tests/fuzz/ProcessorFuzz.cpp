// Fuzz target: the processor's processBlock driven as JUCE's VST3 wrapper drives it, from an audio
// thread, while the host's UI thread saves and restores the state, runs the plug-in's messages and
// automates parameters. The input decides the audio thread's blocks: sizes, incoming MIDI of every
// kind and length (SysEx up to the longest a MidiBuffer carries), transport moves, tempos, bypass,
// parameter automation between blocks, a new host buffer, resources released and prepared again.
//
// After every block, what the host receives: the buffer's events step exactly to its end, in time
// order, inside the block, at most 2048 of them that a host takes (meta events aside); every state
// saved meanwhile passes the plug-in's own chunk check. AddressSanitizer watches every access. A
// broken promise aborts with a message.
#include "instance/StateChunkCheck.h"
#include "plugin/PluginProcessor.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "FuzzBytes.h"

namespace
{

using gyrelles::fuzz::Bytes;

[[noreturn]] void fail(const char* what, int block)
{
    std::fprintf(stderr, "processor fuzz promise broken in block %d: %s\n", block, what);
    std::abort();
}

class PlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!known)
            return {};
        return info;
    }
    PositionInfo info;
    bool known = true;
};

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juceInit; // made on this thread: it is the message thread
    TolvaneProcessor processor;
    juce::MemoryBlock defaults;
    Fixture() { processor.getStateInformation(defaults); }
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // never destroyed: libFuzzer may exit at any point
    return *f;
}

// Walks the buffer by its events' sizes: it must land on its end, in time order, inside the block.
void checkOutput(const juce::MidiBuffer& midi, int numSamples, int block)
{
    const auto* d = midi.data.begin();
    const auto* end = midi.data.end();
    int last = 0, taken = 0;
    while (d < end)
    {
        if (end - d < 6)
            fail("an event header past the buffer's end", block);
        const int time = juce::readUnaligned<juce::int32>(d);
        const int size = juce::readUnaligned<juce::uint16>(d + 4);
        if (size == 0 || end - d - 6 < size)
            fail("an event's bytes past the buffer's end", block);
        if (time < last || time < 0 || time >= std::max(numSamples, 1))
            fail("an event out of time order or outside its block", block);
        if (d[6] != 0xff)
            ++taken;
        last = time;
        d += 6 + size;
    }
    if (taken > gyrelles::BlockOutput::kCapacity)
        fail("more events than a host takes from one block", block);
}

// An incoming message drawn from the input: channel messages, SysEx up to 65,535 bytes, system
// and meta messages.
void addIncoming(Bytes& in, juce::MidiBuffer& midi, int numSamples, std::vector<juce::uint8>& scratch)
{
    const int at = static_cast<int>(in.u16() % static_cast<unsigned>(numSamples));
    const unsigned kind = in.byte();
    if (kind < 200)
    {
        const juce::uint8 bytes[3] = {static_cast<juce::uint8>(0x80 | (kind & 0x7f)),
                                      static_cast<juce::uint8>(in.byte() & 0x7f),
                                      static_cast<juce::uint8>(in.byte() & 0x7f)};
        midi.addEvent(bytes, 3, at);
        return;
    }
    // Lengths around the 16-bit limits more often than elsewhere.
    const unsigned pick = in.u16();
    const int size = kind < 230   ? 2 + static_cast<int>(pick % 300)
                     : kind < 250 ? 65535 - static_cast<int>(pick % 16)
                                  : 2 + static_cast<int>(pick % 65534);
    scratch.assign(static_cast<size_t>(size), static_cast<juce::uint8>(in.byte() & 0x7f));
    scratch.front() = kind < 253 ? 0xf0 : static_cast<juce::uint8>(kind == 253 ? 0xff : 0xf8);
    scratch.back() = scratch.front() == 0xf0 ? 0xf7 : scratch.back();
    if (scratch.front() == 0xff)
        scratch[1] = 0x01;
    midi.addEvent(scratch.data(), size, at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& f = fixture();
    auto& p = f.processor;
    p.setStateInformation(f.defaults.getData(), static_cast<int>(f.defaults.getSize()));

    PlayHead playHead;
    playHead.info.setBpm(120.0);
    playHead.info.setPpqPosition(0.0);
    p.setPlayHead(&playHead);
    p.setRateAndBufferSizeDetails(48000.0, 8192);
    p.prepareToPlay(48000.0, 8192);

    // The host's UI thread: saves and restores, runs the plug-in's messages, automates parameters.
    std::atomic<bool> done{false};
    std::atomic<int> stateCalls{0};
    auto uiWork = [&]
    {
        juce::MemoryBlock saved;
        p.getStateInformation(saved);
        const std::string_view text(static_cast<const char*>(saved.getData()) + 8,
                                    saved.getSize() > 9 ? saved.getSize() - 9 : 0);
        if (gyrelles::checkStateText(text) != gyrelles::StateTextVerdict::ok)
            fail("a saved state fails the plug-in's own chunk check", -1);
        auto* parameter = p.getParameters()[stateCalls % static_cast<int>(gyrelles::kNumParameters)];
        parameter->setValueNotifyingHost(static_cast<float>(stateCalls % 7) / 6.0f);
        p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        ++stateCalls;
    };

    std::thread audio(
        [&]
        {
            Bytes in(data, size);
            juce::AudioBuffer<float> audioBuffer(2, 8192);
            auto midi = std::make_unique<juce::MidiBuffer>();
            midi->ensureSize(2048);
            std::vector<juce::uint8> scratch;
            bool playing = false, bypassed = false;
            double ppq = 0.0, bpm = 120.0;
            int blocks = 0;
            while (in.more() && blocks < 400)
            {
                switch (in.byte() % 8)
                {
                case 0:
                case 1: // a block
                {
                    const int numSamples = 1 + static_cast<int>(in.u16() % 8192);
                    midi->clear();
                    const unsigned count = in.byte() % 24;
                    for (unsigned i = 0; i < count; ++i)
                        addIncoming(in, *midi, numSamples, scratch);
                    playHead.info.setIsPlaying(playing);
                    playHead.info.setBpm(bpm);
                    playHead.info.setPpqPosition(ppq);
                    audioBuffer.setSize(2, numSamples, false, false, true);
                    if (bypassed)
                        p.processBlockBypassed(audioBuffer, *midi);
                    else
                        p.processBlock(audioBuffer, *midi);
                    checkOutput(*midi, numSamples, blocks);
                    ++blocks;
                    if (playing)
                        ppq += numSamples * bpm / 60.0 / 48000.0;
                    break;
                }
                case 2:
                    playing = !playing;
                    break;
                case 3: // relocate, to a sixteenth now and then
                    ppq = (in.byte() & 1) ? (in.u16() % 512) / 4.0 : in.u16() / 97.0;
                    break;
                case 4:
                    bpm = 20.0 + in.u16() % 400;
                    playHead.known = (in.byte() & 7) != 0;
                    break;
                case 5: // automation, as the wrapper applies it before a block
                {
                    auto* parameter =
                        p.getParameters()[static_cast<int>(in.byte() % gyrelles::kNumParameters)];
                    parameter->setValueNotifyingHost(static_cast<float>(in.u16()) / 65535.0f);
                    break;
                }
                case 6:
                    bypassed = !bypassed;
                    break;
                default:
                    if (in.byte() & 1)
                    {
                        midi = std::make_unique<juce::MidiBuffer>(); // a host with a new buffer
                        midi->ensureSize(2048);
                    }
                    else
                    {
                        p.releaseResources();
                        p.prepareToPlay(48000.0, 8192);
                    }
                    break;
                }
            }
            done = true;
        });
    while (!done)
        uiWork();
    audio.join();
    p.releaseResources();
    p.setPlayHead(nullptr); // this input's play head goes now
    return 0;
}

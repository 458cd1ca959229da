// Counts heap allocations made on the audio thread (the test's thread) while processBlock runs: the
// audio thread must never allocate. Other threads (the instance's morph thread) are not counted.
#include "host/PluginHost.h"
#include "support/PluginRig.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
thread_local bool audioThread = false;

void countAllocation()
{
    if (audioThread && counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// Marks the test's thread as the audio thread while it lives.
struct CountedThread
{
    CountedThread() { audioThread = true; }
    ~CountedThread() { audioThread = false; }
};
} // namespace

// JUCE's containers (MidiBuffer among them) allocate with malloc and realloc, the C++ library with
// operator new. Without a sanitizer, which brings its own allocator, the C allocator's entry points
// are wrapped too and operator new goes through them.
#if defined(__SANITIZE_ADDRESS__)
#define GYRELLES_WRAP_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GYRELLES_WRAP_MALLOC 0
#endif
#endif
#ifndef GYRELLES_WRAP_MALLOC
#define GYRELLES_WRAP_MALLOC 1
#endif

#if GYRELLES_WRAP_MALLOC
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* p, std::size_t size);

    void* malloc(std::size_t size)
    {
        countAllocation();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        countAllocation();
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        countAllocation();
        return __libc_realloc(p, size);
    }
}
#endif

namespace
{
void* allocate(std::size_t size)
{
#if !GYRELLES_WRAP_MALLOC
    countAllocation();
#endif
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using gyrelles::testing::FakePlayHead;
using gyrelles::testing::PluginRig;
using gyrelles::testing::setPlain;

TEST(AudioThread, ProcessBlockNeverAllocates)
{
    const CountedThread thisThread;
    TolvaneProcessor p;
    // All four sequencers active, ratchets and legato on some steps, humanise and swing.
    for (int s = 1; s <= 4; ++s)
    {
        const auto n = juce::String(s);
        setPlain(p, ("EuclideanType_" + n).toRawUTF8(), static_cast<float>(1 + s % 4 + (s == 1 ? 3 : 0)));
        setPlain(p, ("EuclideanSteps_" + n).toRawUTF8(), static_cast<float>(3 + s));
        setPlain(p, ("EuclideanBeats_" + n).toRawUTF8(), static_cast<float>(10 + 3 * s));
        setPlain(p, ("EuclideanSpeed_" + n).toRawUTF8(), static_cast<float>(s));
    }
    setPlain(p, "EuclideanType_2", 2.0f);
    setPlain(p, "EuclideanType_3", 3.0f);
    setPlain(p, "EuclideanType_4", 4.0f);
    setPlain(p, "ratchetValue", 4.0f);
    for (int step : {1, 3, 5})
        setPlain(p, ("midiRatchet_" + juce::String(step)).toRawUTF8(), 1.0f);
    for (int step : {2, 4, 7})
        setPlain(p, ("midiLegato_" + juce::String(step)).toRawUTF8(), 1.0f);
    setPlain(p, "midiSwing", 20.0f);
    setPlain(p, "midiControl8", 300.0f);

    FakePlayHead playHead;
    p.setPlayHead(&playHead);
    p.setRateAndBufferSizeDetails(48000.0, 4096);
    p.prepareToPlay(48000.0, 4096);
    juce::AudioBuffer<float> audio(2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize(8192);

    double ppq = 0.0;
    long notes = 0;
    auto run = [&](int blockSize, bool playing)
    {
        playHead.info.setIsPlaying(playing);
        playHead.info.setBpm(140.0);
        playHead.info.setPpqPosition(ppq);
        audio.setSize(2, blockSize, false, false, true);
        midi.clear();
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 0);
        p.processBlock(audio, midi);
        for (const auto m : midi)
            notes += m.getMessage().isNoteOn() ? 1 : 0;
        if (playing)
            ppq += blockSize * 140.0 / 60.0 / 48000.0;
    };
    // Warm up, with every block size once: the test's own audio buffer grows to each size here.
    const int sizes[] = {32, 64, 512, 4096, 1, 333};
    for (int i = 0; i < 50; ++i)
        run(512, true);
    for (const int size : sizes)
        run(size, true);

    counting = true;
    for (int i = 0; i < 3000; ++i)
        run(sizes[i % 6], i % 500 != 499);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(notes, 100);
}

// The most the engine hands over in one block: a stop that ends a full queue of note-offs. The host's
// buffer has the room JUCE's VST3 wrapper gives it (about 227 events); nothing allocates.
TEST(AudioThread, LargestBlockOutputNeverAllocates)
{
    const CountedThread thisThread;
    PluginRig rig;
    setPlain(rig.p, "midiControl13", 0.0f); // notes clocked by incoming note-ons: one step per block
    setPlain(rig.p, "midiControl14", 1.0f);
    setPlain(rig.p, "midiControl8", 0.0f);
    setPlain(rig.p, "midiControl3", 9000.0f); // every note-off waits 9000 samples
    setPlain(rig.p, "EuclideanSteps_1", 16.0f);
    const std::vector<juce::MidiMessage> key = {juce::MidiMessage::noteOn(1, 40, 0.8f)};
    for (int i = 0; i < 8; ++i)
        rig.block(1.0, true, 1, key); // warm up

    counting = true;
    double ppq = 1.0;
    for (int i = 0; i < 2100; ++i, ppq += 1.0 / 24000.0)
        rig.block(ppq, true, 1, key);
    const auto& flushed = rig.block(ppq, false, 512);
    const int handedOver = flushed.getNumEvents();
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GE(handedOver, gyrelles::EventQueue::kCapacity - 8);
    for (const auto m : flushed)
        ASSERT_TRUE(m.getMessage().isNoteOff());
}

// SysEx messages at the longest a MidiBuffer carries, passed on: one beside the engine's note-off in
// a stopped block with a tick (through the reserve), four in a bypassed block (in place in the
// host's buffer, which already holds them). Only the host's own buffer grows, outside the count.
TEST(AudioThread, PassingTheLongestSysExNeverAllocates)
{
    const CountedThread thisThread;
    PluginRig rig;
    setPlain(rig.p, "midiControl8", 0.0f);
    setPlain(rig.p, "midiLegato_1", 1.0f);
    std::vector<juce::uint8> data(65533, 0x33);
    const auto longest = juce::MidiMessage::createSysExMessage(data.data(), static_cast<int>(data.size()));
    long passed = 0;
    auto block = [&](double ppq, bool playing, int messages, bool bypassed, bool count)
    {
        rig.playHead.info.setIsPlaying(playing);
        rig.playHead.info.setBpm(120.0);
        rig.playHead.info.setPpqPosition(ppq);
        rig.audio.setSize(2, 512, false, false, true);
        rig.midi.clear();
        for (int i = 0; i < messages; ++i)
            rig.midi.addEvent(longest, i);
        counting = count;
        if (bypassed)
            rig.p.processBlockBypassed(rig.audio, rig.midi);
        else
            rig.p.processBlock(rig.audio, rig.midi);
        counting = false;
        for (const auto m : rig.midi)
            passed += m.numBytes == longest.getRawDataSize() ? 1 : 0;
    };
    for (int round = 0; round < 4; ++round)
    {
        const bool count = round > 0;        // the first round warms up
        block(0.0, true, 0, false, count);   // a note starts
        block(0.25, false, 1, false, count); // stopped on a sixteenth: its note-off and the message
        block(0.25, false, 0, true, count);  // bypass engaged
        block(0.25, false, 4, true, count);  // bypassed: four messages in place
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(passed, 4 * 5);
}

// Host automation of the morph position arrives on the audio thread (the wrapper writes the
// parameter inside process()): nothing of the plug-in's on that path allocates or posts a message;
// the morph follows on the instance's own thread.
TEST(AudioThread, MorphAutomationNeverAllocates)
{
    const CountedThread thisThread;
    PluginRig rig;
    auto* x = rig.p.parameters.getParameter("Sequencer_Morph_X");
    auto* y = rig.p.parameters.getParameter("Sequencer_Morph_Y");
    for (int i = 0; i < 8; ++i)
        rig.block(1.0, true, 512); // warm up

    counting = true;
    double ppq = 1.0;
    for (int i = 0; i < 400; ++i, ppq += 512.0 / 24000.0)
    {
        x->setValueNotifyingHost(0.3f + 0.001f * static_cast<float>(i));
        y->setValueNotifyingHost(0.5f - 0.0005f * static_cast<float>(i));
        rig.block(ppq, true, 512);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

// The bundle's VST3 wrapper called as a host's audio thread calls it (IAudioProcessor::process with
// a stereo bus in and out and a playing transport): nothing it does around processBlock allocates
// either (JUCE 7.0.5's wrapper copied the input bus's channel mapping, a vector, every block).
TEST(AudioThread, TheBundlesProcessNeverAllocates)
{
    using namespace Steinberg;
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    plugin->enableAllBuses();
    plugin->prepareToPlay(48000.0, 512);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    auto* component = static_cast<Vst::IComponent*>(plugin->getPlatformSpecificData());
#pragma GCC diagnostic pop
    ASSERT_NE(component, nullptr);
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)),
              kResultOk);

    std::vector<float> samples(4 * 512, 0.0f);
    float* inputs[] = {samples.data(), samples.data() + 512};
    float* outputs[] = {samples.data() + 1024, samples.data() + 1536};
    Vst::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.channelBuffers32 = outputs;
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = 512;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.processContext = &context;
    const auto block = [&]
    {
        processor->process(data);
        context.projectTimeMusic += 512 * 2.0 / 48000.0;
        context.projectTimeSamples += 512;
    };

    const CountedThread thisThread;
    for (int i = 0; i < 50; ++i)
        block();
    counting = true;
    for (int i = 0; i < 2000; ++i)
        block();
    counting = false;
    processor->release();

    EXPECT_EQ(allocations.load(), 0);
}

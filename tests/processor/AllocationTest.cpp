// Counts heap allocations made while processBlock runs: the audio thread must never allocate.
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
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

namespace
{

class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

void set(TolvaneProcessor& p, const char* id, float plain)
{
    auto* param = p.parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plain));
}

} // namespace

TEST(AudioThread, ProcessBlockNeverAllocates)
{
    TolvaneProcessor p;
    // All four sequencers active, ratchets and legato on some steps, humanise and swing.
    for (int s = 1; s <= 4; ++s)
    {
        const auto n = juce::String(s);
        set(p, ("EuclideanType_" + n).toRawUTF8(), static_cast<float>(1 + s % 4 + (s == 1 ? 3 : 0)));
        set(p, ("EuclideanSteps_" + n).toRawUTF8(), static_cast<float>(3 + s));
        set(p, ("EuclideanBeats_" + n).toRawUTF8(), static_cast<float>(10 + 3 * s));
        set(p, ("EuclideanSpeed_" + n).toRawUTF8(), static_cast<float>(s));
    }
    set(p, "EuclideanType_2", 2.0f);
    set(p, "EuclideanType_3", 3.0f);
    set(p, "EuclideanType_4", 4.0f);
    set(p, "ratchetValue", 4.0f);
    for (int step : {1, 3, 5})
        set(p, ("midiRatchet_" + juce::String(step)).toRawUTF8(), 1.0f);
    for (int step : {2, 4, 7})
        set(p, ("midiLegato_" + juce::String(step)).toRawUTF8(), 1.0f);
    set(p, "midiSwing", 20.0f);
    set(p, "midiControl8", 300.0f);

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
    for (int i = 0; i < 50; ++i)
        run(512, true); // warm up

    counting = true;
    const int sizes[] = {32, 64, 512, 4096, 1, 333};
    for (int i = 0; i < 3000; ++i)
        run(sizes[i % 6], i % 500 != 499);
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(notes, 100);
}

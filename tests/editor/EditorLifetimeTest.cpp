// Opening and closing the editor while the audio thread runs and writes parameters: no leak, and no
// attachment outlives its editor (run under AddressSanitizer by scripts/test-asan.sh).
#include "EditorFixture.h"

#include "engine/ParameterTable.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

class EditorLifetime : public EditorFixture
{
protected:
    void SetUp() override {} // the test opens its own editors
};

TEST_F(EditorLifetime, OpenAndClose100TimesWithTheAudioThreadRunning)
{
    processor->setRateAndBufferSizeDetails(48000.0, 512);
    processor->prepareToPlay(48000.0, 512);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 512);
            juce::MidiBuffer midi;
            auto& params = processor->getParameters();
            int i = 0;
            while (running.load())
            {
                processor->processBlock(buffer, midi);
                // Parameter writes from the audio thread reach the attachments asynchronously.
                params[i % params.size()]->setValueNotifyingHost(static_cast<float>(i % 7) / 6.0f);
                ++i;
                blocks.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(500)); // a block every half millisecond
            }
        });

    for (int round = 0; round < 100; ++round)
    {
        open();
        // A user gesture and a frame while open.
        editor->slider(Ctl::PitchSlider, 1 + round % 21)
            .setValue(40.0 + round % 50, juce::sendNotificationSync);
        frame();
        close();
        ASSERT_EQ(processor->getActiveEditor(), nullptr);
        pump(); // any update still pending for a closed editor's attachments must be gone
    }

    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), 0);

    // Parameter changes after the last editor closed reach no control.
    for (auto* p : processor->getParameters())
        p->setValueNotifyingHost(0.5f);
    pump();
    processor->releaseResources();
}

} // namespace

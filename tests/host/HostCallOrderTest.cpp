// Host call orders hosts are known to use, through the built bundle: no crash, every event inside
// its block, no note left sounding.
#include "HostFixture.h"

#include <thread>

using namespace gyrelles::hosttest;

// A project opens: the state arrives before prepareToPlay, and the first save before any block.
TEST(HostCallOrder, StateBeforePrepareAndSaveBeforeAnyBlock)
{
    auto source = load();
    ASSERT_NE(source, nullptr);
    source->getParameters()[gyrelles::param::midiControl2]->setValue(0.5f);
    juce::MemoryBlock chunk;
    source->getStateInformation(chunk); // never prepared, never processed
    ASSERT_GT(chunk.getSize(), 0u);

    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    plugin->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    plugin->enableAllBuses();
    plugin->prepareToPlay(48000.0, 512);
    EXPECT_EQ(savedValues(*plugin), savedValues(*source));
    TransportRun run(*plugin);
    run.play(4.0, 512, 48000.0);
    EXPECT_GT(run.notesStarted, 0);
    EXPECT_EQ(run.hangingNotes(), 0);
    plugin->releaseResources();
}

// Blocks of 0 and 1 samples, and blocks longer than prepareToPlay announced (the wrapper's scratch
// buffers overflowed, patches/juce/0002).
TEST(HostCallOrder, BlocksLongerThanPrepared)
{
    auto plugin = load(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay(48000.0, 256);
    TransportRun run(*plugin);
    double ppq = 0.0;
    for (const int size : {0, 1, 256, 4096, 0, 1, 1, 8192, 300, 0, 16384, 256})
    {
        run.block(size, true, ppq);
        ppq += size * 120.0 / 60.0 / 48000.0;
    }
    run.block(256, false, ppq);
    EXPECT_GT(run.notesStarted, 0);
    EXPECT_EQ(run.hangingNotes(), 0);
    plugin->releaseResources();
}

// The transport toggled in every block, and jumping back at loop points while playing.
TEST(HostCallOrder, TransportTogglesAndLoops)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay(48000.0, 512);
    TransportRun run(*plugin);
    const double beatsPerBlock = 512 * 2.0 / 48000.0;
    double ppq = 0.0;
    for (int n = 0; n < 400; ++n)
    {
        run.block(512, n % 2 == 0, ppq);
        ppq += beatsPerBlock;
    }
    ppq = 0.0;
    for (int n = 0; n < 400; ++n) // a one-bar loop
    {
        run.block(512, true, ppq);
        ppq += beatsPerBlock;
        if (ppq >= 4.0)
            ppq -= 4.0;
    }
    run.block(512, false, ppq);
    EXPECT_GT(run.notesStarted, 0);
    EXPECT_EQ(run.hangingNotes(), 0);
    plugin->releaseResources();
}

// prepareToPlay again at every sample rate hosts use, with and without releaseResources between.
TEST(HostCallOrder, SampleRateChangesAndReleaseThenPlay)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    plugin->enableAllBuses();
    TransportRun run(*plugin);
    bool release = false;
    for (const double rate : {8000.0, 44100.0, 768000.0, 48000.0, 22050.0, 192000.0, 96000.0, 8000.0})
    {
        if (release)
            plugin->releaseResources();
        release = !release;
        plugin->prepareToPlay(rate, 512);
        run.play(2.0, 512, rate);
        EXPECT_EQ(run.hangingNotes(), 0) << rate;
    }
    EXPECT_GT(run.notesStarted, 0);
    plugin->releaseResources();
}

// Two instances of the bundle processing at the same time on two threads play the same notes.
// (JUCE's VST3 host prepares and releases on the message thread.)
TEST(HostCallOrder, TwoInstancesInOneProcess)
{
    std::unique_ptr<juce::AudioPluginInstance> plugins[] = {load(), load()};
    int notes[2] = {0, 0}, hanging[2] = {0, 0};
    for (auto& plugin : plugins)
    {
        ASSERT_NE(plugin, nullptr);
        plugin->enableAllBuses();
        plugin->prepareToPlay(48000.0, 512);
    }
    auto playOn = [&](int slot)
    {
        TransportRun run(*plugins[slot]);
        run.play(6.0, 512, 48000.0);
        notes[slot] = run.notesStarted;
        hanging[slot] = run.hangingNotes();
    };
    std::thread first(playOn, 0);
    std::thread second(playOn, 1);
    first.join();
    second.join();
    for (auto& plugin : plugins)
        plugin->releaseResources();
    EXPECT_GT(notes[0], 0);
    EXPECT_EQ(notes[0], notes[1]);
    EXPECT_EQ(hanging[0] + hanging[1], 0);
}

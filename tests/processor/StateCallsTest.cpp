// A host's state calls from a thread of its own do their work without the plug-in's messages:
// here the message thread is busy waiting for the calls themselves, as a host's UI thread might
// while another thread saves.
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace std::chrono_literals;

TEST(StateCalls, GoOnWhenNoOneRunsMessages)
{
    TolvaneProcessor source, target;
    auto* steps = source.parameters.getParameter("midiControl2");
    steps->setValueNotifyingHost(steps->convertTo0to1(13.0f));
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);

    auto done = std::async(std::launch::async,
                           [&]
                           {
                               target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
                               juce::MemoryBlock saved;
                               target.getStateInformation(saved);
                               return saved;
                           });
    // No message is run here until the calls return.
    ASSERT_EQ(done.wait_for(60s), std::future_status::ready) << "a state call waited for the message thread";
    EXPECT_EQ(done.get(), chunk);
    EXPECT_EQ(target.parameters.getParameter("midiControl2")->getValue(), steps->getValue());
}

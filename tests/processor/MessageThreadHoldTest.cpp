// A host's state calls from a thread of its own hold the plug-in's message thread while they read
// or restore, and never wait for ever when no one runs the plug-in's messages.
#include "plugin/MessageThreadHold.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace
{

// Runs the message loop on this (the message) thread until `done` is ready.
template <typename T> void dispatchUntil(std::future<T>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (done.wait_for(0ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

} // namespace

// While another thread holds it, the message thread runs no other message.
TEST(MessageThreadHold, HeldFromAnotherThreadTheMessageThreadWaits)
{
    EXPECT_FALSE(gyrelles::MessageThreadHold(100ms).holds()); // on the message thread: nothing to hold

    std::atomic<bool> messageRan{false};
    auto done = std::async(std::launch::async,
                           [&]
                           {
                               const gyrelles::MessageThreadHold hold(5000ms);
                               juce::MessageManager::callAsync([&] { messageRan = true; });
                               std::this_thread::sleep_for(100ms);
                               return std::make_pair(hold.holds(), messageRan.load());
                           });
    dispatchUntil(done);
    ASSERT_EQ(done.wait_for(0ms), std::future_status::ready);
    const auto [held, ranWhileHeld] = done.get();
    EXPECT_TRUE(held);
    EXPECT_FALSE(ranWhileHeld);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(messageRan);
}

// The message thread is busy (here: waiting for the state calls themselves, as a host's UI thread
// might while another thread saves): the calls give up holding it and still do their work.
TEST(MessageThreadHold, StateCallsGoOnWhenNoOneRunsMessages)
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
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50); // the abandoned holds end at once
}

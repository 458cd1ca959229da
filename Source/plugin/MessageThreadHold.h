#pragma once

// Keeps the plug-in's message thread waiting, between two messages, for as long as it lives, when
// it is made on another thread; on the message thread itself it does nothing. Like JUCE's
// MessageManagerLock, but it gives up after a time limit instead of waiting for ever: a host may
// call from a thread of its own while no one runs the plug-in's messages (under Linux, JUCE stops
// its own message thread when a host attaches its run loop, and nothing runs them after the host
// detaches it), and a host call must never hang. Given up, the caller goes on without holding it.

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace gyrelles
{

class MessageThreadHold
{
public:
    explicit MessageThreadHold(std::chrono::milliseconds limit)
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (manager == nullptr || manager->currentThreadHasLockedMessageManager())
            return;
        auto shared = std::make_shared<Shared>();
        const bool posted = juce::MessageManager::callAsync(
            [shared]
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                if (shared->abandoned)
                    return;
                shared->arrived = true;
                shared->changed.notify_all();
                shared->changed.wait(lock, [&] { return shared->released; });
            });
        if (!posted)
            return;
        hold = shared;
        std::unique_lock<std::mutex> lock(shared->mutex);
        held = shared->changed.wait_for(lock, limit, [&] { return shared->arrived; });
        if (!held)
            shared->abandoned = true;
    }

    ~MessageThreadHold()
    {
        if (hold == nullptr)
            return;
        const std::lock_guard<std::mutex> lock(hold->mutex);
        hold->released = true;
        hold->changed.notify_all();
    }

    // Whether the message thread is held (false on the message thread itself, and when given up).
    bool holds() const { return held; }

    MessageThreadHold(const MessageThreadHold&) = delete;
    MessageThreadHold& operator=(const MessageThreadHold&) = delete;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool arrived = false, released = false, abandoned = false;
    };
    std::shared_ptr<Shared> hold;
    bool held = false;
};

} // namespace gyrelles

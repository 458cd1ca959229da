/*
 * Caches each parameter's object and raw value, and routes every morph step through a Batch. The
 * Batch takes the data lock and notes the restore epoch, the morph computes its targets against
 * it, and finish() releases the lock before writing. While it writes, finish() counts itself in
 * `writing` and stops or repairs when a restore's epoch change overlaps. The poll thread calls
 * followNow() only when changedSinceApplied() reports a change, and the restore side brackets its
 * parameter writes with beginRestore() and endRestore().
 */
#include "instance/MorphDriver.h"

#include <chrono>

namespace gyrelles
{

MorphDriver::MorphDriver(juce::AudioProcessorValueTreeState& s, MorphInstance& m) : state(s), morph(m)
{
    const auto& table = parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        parameters[i] = state.getParameter(table[i].id);
        raw[i] = state.getRawParameterValue(table[i].id);
        jassert(parameters[i] != nullptr && raw[i] != nullptr);
        restoredValues[i] = parameters[i]->getValue();
    }
    // The states and the applied position are set before the poll thread starts, so no lock is
    // needed yet and the first poll finds nothing to follow.
    morph.fillStatesFrom(*this);
    morph.positionApplied(*this);
    poller = std::thread([this] { pollLoop(); });
}

MorphDriver::~MorphDriver()
{
    {
        // stopping is set under pollMutex, which the poll loop checks it under, so the loop cannot
        // miss the wake between its check and its wait.
        const std::lock_guard<std::mutex> guard(pollMutex);
        stopping = true;
    }
    pollWake.notify_all();
    poller.join();
    // Ends any gesture a drag or the animation left open; holdGesture only ends gestures when the
    // combined held state goes from held to free.
    holdGesture(Holder::Drag, false);
    holdGesture(Holder::Animation, false);
}

float MorphDriver::value(int index) const
{
    return raw[static_cast<std::size_t>(index)]->load(std::memory_order_relaxed);
}

void MorphDriver::write(int index, float plainValue)
{
    writeNormalised(index, parameters[static_cast<std::size_t>(index)]->convertTo0to1(plainValue));
}

void MorphDriver::writeNormalised(int index, float normalised)
{
    auto* p = parameters[static_cast<std::size_t>(index)];
    if (gestureHeld() && (index == param::morphX || index == param::morphY))
    {
        p->setValueNotifyingHost(normalised);
        return;
    }
    p->beginChangeGesture();
    p->setValueNotifyingHost(normalised);
    p->endChangeGesture();
}

// ---- Batch

MorphDriver::Batch::Batch(MorphDriver& d) : driver(d), lock(d.mutex), epoch(d.epoch.load()) {}

float MorphDriver::Batch::value(int index) const
{
    // A value written earlier in the same batch reads back as pending, so later parts of one step
    // compute against it before anything reaches the parameters.
    const auto i = static_cast<std::size_t>(index);
    return isPending[i] ? pending[i] : driver.value(index);
}

void MorphDriver::Batch::write(int index, float plainValue)
{
    const auto i = static_cast<std::size_t>(index);
    // order keeps each index once, at its first write; a repeated write only replaces the pending
    // value, so count never exceeds kNumParameters.
    if (!isPending[i])
        order[static_cast<std::size_t>(count++)] = index;
    isPending[i] = true;
    pending[i] = plainValue;
}

void MorphDriver::Batch::finish()
{
    if (finished)
        return;
    finished = true;
    // A step that wrote nothing only releases the lock and leaves writing untouched.
    if (count == 0)
    {
        lock.unlock();
        return;
    }
    // writing is raised while the lock is still held, so a followNow() or followed() that takes
    // the lock next already sees these writes as under way.
    driver.writing.fetch_add(1);
    lock.unlock();
    // A restore that began before these values were computed has the last word: they are dropped.
    if ((epoch & 1u) == 0)
        for (int n = 0; n < count; ++n)
        {
            const int index = order[static_cast<std::size_t>(n)];
            // Checked before each write: once a restore has raised the epoch, the rest of the
            // batch is dropped.
            if (driver.epoch.load() != epoch)
                break;
            driver.write(index, pending[static_cast<std::size_t>(index)]);
            if (driver.epoch.load() != epoch)
            {
                // A restore began while this value was written: it may have landed after the
                // restored one.
                driver.repair(index);
                break;
            }
        }
    driver.writing.fetch_sub(1);
}

// ---- Following the morph parameters

bool MorphDriver::followNow()
{
    // The batch holds the lock, under which beginRestore() and endRestore() change the epoch; on
    // the early return its destructor finishes it with nothing collected, which only releases the
    // lock.
    Batch batch(*this);
    // Nothing while a restore runs (it counts its position as applied when it ends), or while the
    // writes of a step already computed are under way (the position they write is already applied).
    if ((batch.epoch & 1u) != 0 || writing.load() > 0)
        return false;
    const bool changed = morph.followParameters(batch);
    batch.finish();
    return changed;
}

bool MorphDriver::followed()
{
    const std::lock_guard<std::mutex> guard(mutex);
    // A batch still computing holds the lock, and one writing has raised writing before releasing
    // it, so either way this reports false until its writes are done.
    return writing.load() == 0 && !morph.changedSinceApplied(*this);
}

void MorphDriver::stateRestored()
{
    const std::lock_guard<std::mutex> guard(mutex);
    morph.positionApplied(*this);
}

void MorphDriver::beginRestore(const std::array<float, kNumParameters>& normalised)
{
    const std::lock_guard<std::mutex> guard(mutex);
    // The values are stored before the epoch turns odd, under the same lock repair() reads both
    // under, so a repair that sees the new epoch also sees these values.
    restoredValues = normalised;
    epoch.fetch_add(1);
}

void MorphDriver::repair(int index)
{
    // Retries until a write completes with the epoch unchanged: if 3 was seen and a restore ends
    // and another begins (epoch 5), the next pass rereads 5 and writes that restore's value.
    for (;;)
    {
        unsigned seen = 0;
        float target = 0;
        {
            const std::lock_guard<std::mutex> guard(mutex);
            seen = epoch.load();
            target = restoredValues[static_cast<std::size_t>(index)];
        }
        writeNormalised(index, target);
        if (epoch.load() == seen)
            return;
    }
}

void MorphDriver::pollLoop()
{
    std::unique_lock<std::mutex> guard(pollMutex);
    while (!stopping)
    {
        // Wakes every kPollMilliseconds, or at once when the destructor sets stopping.
        pollWake.wait_for(guard, std::chrono::milliseconds(kPollMilliseconds), [this] { return stopping; });
        if (stopping)
            break;
        // pollMutex is released during the work, so the destructor can set stopping without
        // waiting for a step.
        guard.unlock();
        {
            // Nothing is made (no batch) while the morph parameters stay as they were.
            auto data = lockData();
            const bool changed = morph.changedSinceApplied(*this);
            data.unlock();
            if (changed)
                followNow();
        }
        guard.lock();
    }
}

void MorphDriver::holdGesture(Holder holder, bool held)
{
    // Gestures change only when the combined state flips: with the drag holding, the animation
    // taking hold opens no second gesture, and the drag letting go while the animation still holds
    // closes none.
    const bool before = gestureHeld();
    (holder == Holder::Drag ? dragHeld : animationHeld).store(held);
    if (before == gestureHeld())
        return;
    for (int index : {param::morphX, param::morphY})
    {
        auto* p = parameters[static_cast<std::size_t>(index)];
        if (held)
            p->beginChangeGesture();
        else
            p->endChangeGesture();
    }
}

} // namespace gyrelles

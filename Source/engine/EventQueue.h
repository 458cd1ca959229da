#pragma once

#include <cstdint>

namespace gyrelles
{

// A short MIDI message (note on/off, controller) at an absolute sample time.
struct TimedMidi
{
    int64_t time = 0;
    uint8_t bytes[3] = {0, 0, 0};

    bool isNoteOn() const { return (bytes[0] & 0xf0) == 0x90 && bytes[2] > 0; }
    bool isNoteOff() const
    {
        return (bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0);
    }
};

// Events waiting for the block that contains their time. Fixed capacity, kept sorted by time
// (events of equal time keep their order), never allocates.
class EventQueue
{
public:
    // A block hands the host at most 2048 events; the queue leaves room beside its own events for
    // those a block adds directly (the releases of a stop, passed-on releases).
    static constexpr int kCapacity = 1920;

    int size() const { return count; }
    bool empty() const { return count == 0; }
    const TimedMidi& operator[](int i) const { return events[i]; }

    // False when full.
    bool push(const TimedMidi& e)
    {
        if (count == kCapacity)
            return false;
        int i = count;
        while (i > 0 && events[i - 1].time > e.time)
        {
            events[i] = events[i - 1];
            --i;
        }
        events[i] = e;
        ++count;
        return true;
    }

    // Calls sink(event) for every event before `endTime`, oldest first, at most `limit` of them, and
    // removes them.
    template <typename Sink> void popBefore(int64_t endTime, Sink&& sink, int limit = kCapacity)
    {
        int taken = 0;
        while (taken < count && taken < limit && events[taken].time < endTime)
            sink(events[taken++]);
        if (taken == 0)
            return;
        for (int i = taken; i < count; ++i)
            events[i - taken] = events[i];
        count -= taken;
    }

    // Removes and passes on every event, oldest first.
    template <typename Sink> void drain(Sink&& sink) { popBefore(INT64_MAX, sink); }

    void clear() { count = 0; }

private:
    TimedMidi events[kCapacity];
    int count = 0;
};

} // namespace gyrelles

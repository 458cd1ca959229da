#pragma once

// A Standard MIDI File played into the plug-in, read as the render goes: each track is read through
// a small window of the file, and the tracks' events are merged in time order. Memory stays bounded
// by the number of tracks, not by the size of the file (no JUCE; plain POSIX reads).
#include <cstdint>
#include <string>
#include <vector>

namespace gyrelles::render
{

class MidiInput
{
public:
    // One event as it goes to the plug-in: a channel message, or a system-exclusive message with
    // its F0 (an F7 escape's bytes as they are). `tooLong` marks a message longer than a host's MIDI
    // buffer carries (65,535 bytes); it has no bytes.
    struct Event
    {
        int64_t sample = 0;
        const uint8_t* data = nullptr;
        int size = 0;
        bool tooLong = false;
    };

    MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;
    ~MidiInput();

    // Opens the file without blocking (a FIFO or device is refused, not waited on), checks every
    // track from end to end and counts its events. An event's sample is
    // tick / ticksPerQuarter * samplesPerBeat. Returns the message for what is wrong, or "".
    std::string open(const std::string& path, double samplesPerBeat);

    // The file's identity, to refuse writing over it.
    uint64_t device() const { return dev; }
    uint64_t inode() const { return ino; }
    // Events the plug-in receives (meta events are left out).
    uint64_t eventCount() const { return count; }

    // The next event's sample, false when none is left. A read error met later is in `error()`.
    bool peek(int64_t& sample) const;
    // Takes the next event; its bytes stay valid until the next call.
    Event take();
    const std::string& error() const { return readError; }

    // A track's reading position and waiting event, and its window of the file (in the .cpp).
    struct Reader;
    struct Track;

private:
    void push(int track);
    void pop();
    bool before(int a, int b) const;

    int fd = -1;
    uint64_t dev = 0, ino = 0, count = 0;
    int ticksPerQuarter = 0;
    double samplesPerBeat = 0.0;
    std::vector<Track> tracks;
    std::vector<int> heap; // tracks with an event waiting, earliest (sample, then track) first
    std::vector<uint8_t> scratch;
    std::string readError;
};

} // namespace gyrelles::render

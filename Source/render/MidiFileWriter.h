#pragma once

// A Standard MIDI File (format 1, one track, 960 ticks per quarter note) written as events come,
// so that a render of any length needs no more memory than one buffer: the track's length is
// filled in at the end.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gyrelles::render
{

// Where a file's bytes go: appended in order, and overwritten at an offset for the track length.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool write(const void* data, size_t size, std::string& error) = 0;
    virtual bool writeAt(std::int64_t offset, const void* data, size_t size, std::string& error) = 0;
};

// A file kept in memory (an export from the editor).
class MemorySink : public ByteSink
{
public:
    bool write(const void* data, size_t size, std::string& error) override;
    bool writeAt(std::int64_t offset, const void* data, size_t size, std::string& error) override;

    std::vector<unsigned char> bytes;
};

// A bar of `numerator` notes of 1/`denominator` (a power of two).
struct TimeSignature
{
    int numerator = 4;
    int denominator = 4;

    double quartersPerBar() const { return numerator * 4.0 / denominator; }
    bool isCommonTime() const { return numerator == 4 && denominator == 4; }
    // What a file can state: a numerator of 1 to 255 over 1 to 2^7.
    bool isValid() const;
};

class MidiFileWriter
{
public:
    static constexpr int kTicksPerQuarter = 960;
    // A file states the tempo as microseconds per quarter note in three bytes: about 3.58 BPM at
    // the slowest.
    static constexpr double kSlowestBpm = 60000000.0 / 0xffffff;

    explicit MidiFileWriter(ByteSink& s) : sink(s) {}

    // The header and the track's first events: the tempo, and the time signature unless it is 4/4
    // (which a file without one means).
    bool begin(double bpm, TimeSignature signature, std::string& error);

    // A MIDI message as the plug-in sent it: channel messages as they are, SysEx with its length
    // (as the file format has it); anything else has no place in a track and is left out.
    bool addMessage(juce::int64 tick, const juce::uint8* data, int size, std::string& error);

    bool add(juce::int64 tick, const void* data, size_t size, std::string& error);

    bool end(std::string& error);

private:
    static void appendVariableLength(std::vector<unsigned char>& to, juce::uint32 value);
    bool flush(std::string& error);

    ByteSink& sink;
    std::vector<unsigned char> buffer;
    juce::int64 lastTick = 0;
    juce::uint32 trackBytes = 0;
};

} // namespace gyrelles::render

/*
 * Writes a Standard MIDI File as a stream. `begin` sends the header chunk and an MTrk chunk whose
 * length is still zero, then queues the tempo and, where it applies, the time signature. `add`
 * appends each event with its delta time to a buffer, which goes to the sink whenever it reaches
 * 64 KiB. `end` adds End of Track, flushes, and overwrites the track length with the total
 * flushed. The calls must come in the order begin, events, end, because `lastTick` and
 * `trackBytes` carry across them.
 */
#include "render/MidiFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gyrelles::render
{

bool MemorySink::write(const void* data, size_t size, std::string&)
{
    const auto* from = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), from, from + size);
    return true;
}

bool MemorySink::writeAt(std::int64_t offset, const void* data, size_t size, std::string& error)
{
    // Only bytes already written can be overwritten; the track length at offset 18 lies inside
    // what `begin` wrote.
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes.size())
    {
        error = "write beyond the end of the file";
        return false;
    }
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

bool TimeSignature::isValid() const
{
    return numerator >= 1 && numerator <= 255 && denominator >= 1 && denominator <= 128 &&
           juce::isPowerOfTwo(denominator);
}

bool MidiFileWriter::begin(double bpm, TimeSignature signature, std::string& error)
{
    // Chunk length 6, format 1, one track, division 960 as 0x03 0xC0; the MTrk length stays zero
    // until `end`.
    const unsigned char header[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, kTicksPerQuarter >> 8, kTicksPerQuarter & 0xff,
        'M', 'T', 'r', 'k', 0, 0, 0, 0};
    if (!sink.write(header, sizeof(header), error))
        return false;
    // Microseconds per quarter note, big-endian in three bytes: 120 BPM gives 60000000 / 120 =
    // 500000.
    const auto micros = static_cast<int>(std::lround(60000000.0 / bpm));
    const unsigned char tempo[] = {0xff,
                                   0x51,
                                   3,
                                   static_cast<unsigned char>(micros >> 16),
                                   static_cast<unsigned char>(micros >> 8),
                                   static_cast<unsigned char>(micros)};
    if (!add(0, tempo, sizeof(tempo), error))
        return false;
    // 4/4 is left out because a file without a time signature means 4/4. For 6/8 the bytes are 6,
    // log2 8 = 3, and 96 / 8 = 12 clocks.
    if (signature.isCommonTime() || !signature.isValid())
        return true;
    // Numerator, the denominator's power of two, MIDI clocks per beat, 32nd notes per quarter.
    const unsigned char timeSignature[] = {0xff,
                                           0x58,
                                           4,
                                           static_cast<unsigned char>(signature.numerator),
                                           static_cast<unsigned char>(std::log2(signature.denominator)),
                                           static_cast<unsigned char>(96 / signature.denominator),
                                           8};
    return add(0, timeSignature, sizeof(timeSignature), error);
}

bool MidiFileWriter::addMessage(juce::int64 tick, const juce::uint8* data, int size, std::string& error)
{
    // Status 0x80 to 0xef marks a channel message, which keeps its own status byte and is written
    // unchanged.
    if (size >= 1 && data[0] >= 0x80 && data[0] < 0xf0)
        return add(tick, data, static_cast<size_t>(size), error);
    // Anything else that is not SysEx is dropped, and dropping it counts as success.
    if (size < 2 || data[0] != 0xf0)
        return true;
    // The file form is 0xf0, then the count of the bytes after it, then those bytes: F0 7E 7F F7
    // becomes F0 03 7E 7F F7.
    std::vector<unsigned char> event{0xf0};
    appendVariableLength(event, static_cast<juce::uint32>(size - 1));
    event.insert(event.end(), data + 1, data + size);
    return add(tick, event.data(), event.size(), error);
}

bool MidiFileWriter::add(juce::int64 tick, const void* data, size_t size, std::string& error)
{
    // The delta is measured from the latest tick so far. An earlier tick gets delta 0 and
    // `lastTick` never moves back, so times never decrease.
    appendVariableLength(buffer, static_cast<juce::uint32>(std::max<juce::int64>(0, tick - lastTick)));
    lastTick = std::max(lastTick, tick);
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
    // Flushing at 64 KiB keeps memory bounded for renders of any length.
    return buffer.size() < 65536 || flush(error);
}

bool MidiFileWriter::end(std::string& error)
{
    const unsigned char endOfTrack[] = {0xff, 0x2f, 0};
    // Flushing here makes `trackBytes` cover the whole track, End of Track included.
    if (!add(lastTick, endOfTrack, sizeof(endOfTrack), error) || !flush(error))
        return false;
    const unsigned char length[] = {
        static_cast<unsigned char>(trackBytes >> 24), static_cast<unsigned char>(trackBytes >> 16),
        static_cast<unsigned char>(trackBytes >> 8), static_cast<unsigned char>(trackBytes)};
    // Offset 18 skips "MThd", its 4-byte length, 6 header bytes and "MTrk".
    return sink.writeAt(18, length, sizeof(length), error);
}

void MidiFileWriter::appendVariableLength(std::vector<unsigned char>& to, juce::uint32 value)
{
    unsigned char bytes[5];
    int n = 0;
    // Splits the value into 7-bit groups, lowest first; the `n == 0` test makes 0 give one byte.
    for (auto rest = value; n == 0 || rest > 0; rest >>= 7)
        bytes[n++] = static_cast<unsigned char>(rest & 0x7f);
    // Writes the highest group first, with bit 7 set on every byte but the last: 200 gives 0x81
    // 0x48.
    for (int k = n - 1; k >= 0; --k)
        to.push_back(static_cast<unsigned char>(bytes[k] | (k > 0 ? 0x80 : 0)));
}

bool MidiFileWriter::flush(std::string& error)
{
    // The buffer is emptied whatever the sink returns.
    trackBytes += static_cast<juce::uint32>(buffer.size());
    const bool ok = sink.write(buffer.data(), buffer.size(), error);
    buffer.clear();
    return ok;
}

} // namespace gyrelles::render

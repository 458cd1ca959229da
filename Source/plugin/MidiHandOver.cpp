#include "plugin/MidiHandOver.h"

#include <algorithm>
#include <cstring>

namespace gyrelles
{

namespace
{

// A host takes at most this many events from one block (the VST3 wrapper's limit): the engine's own
// never exceed it, and the incoming events a block passes on fill what is left.
constexpr int kHostEventLimit = BlockOutput::kCapacity;
constexpr int kEventOverhead = 6; // a MidiBuffer event's sample position (int32) and size (uint16)
// Filler events: a meta event (FF 7F, its length, zeros) of 3 to 65,535 bytes, which the VST3
// wrapper does not hand to the host.
constexpr int kShortestFiller = kEventOverhead + 3;
constexpr int kLongestFiller = kEventOverhead + 65535;

// The bytes the buffer keeps of one of the engine's events (as MidiBuffer::addEvent counts them).
int channelMessageLength(juce::uint8 status)
{
    if (status < 0x80 || status >= 0xf0)
        return 0;
    return std::min(3, juce::MidiMessage::getMessageLengthFromFirstByte(status));
}

juce::uint8* writeHeader(juce::uint8* at, int samplePosition, int numBytes)
{
    juce::writeUnaligned<juce::int32>(at, samplePosition);
    juce::writeUnaligned<juce::uint16>(at + 4, static_cast<juce::uint16>(numBytes));
    return at + kEventOverhead;
}

void writeFiller(juce::uint8* at, int totalBytes, int samplePosition)
{
    const int numBytes = totalBytes - kEventOverhead;
    auto* d = writeHeader(at, samplePosition, numBytes);
    d[0] = 0xff;
    d[1] = 0x7f;
    if (numBytes < 5)
    {
        d[2] = static_cast<juce::uint8>(numBytes - 3);
        std::memset(d + 3, 0, static_cast<size_t>(numBytes - 3));
        return;
    }
    const int length = numBytes - 5; // after a three-byte length
    d[2] = static_cast<juce::uint8>(0x80 | ((length >> 14) & 0x7f));
    d[3] = static_cast<juce::uint8>(0x80 | ((length >> 7) & 0x7f));
    d[4] = static_cast<juce::uint8>(length & 0x7f);
    std::memset(d + 5, 0, static_cast<size_t>(length));
}

} // namespace

void MidiHandOver::reserve()
{
    spare.ensureSize(kReservedBytes);
    passed.ensureSize(kReservedBytes);
    spareStorage = spare.data.begin();
}

// Writes the block's output into the host's buffer: the engine's events first, then the incoming
// events the block passes on, up to kHostEventLimit in all, so that a flood of incoming events never
// pushes out a note-off of the engine's.
void MidiHandOver::handOver(const BlockOutput& out, juce::MidiBuffer& midi)
{
    if (out.passThrough)
    {
        int bytes = out.count * (kEventOverhead + 3), events = out.count;
        for (const auto m : midi)
        {
            if (events++ == kHostEventLimit)
                break;
            bytes += kEventOverhead + m.numBytes;
        }
        if (bytes > kReservedBytes)
        {
            passInPlace(out, midi);
            return;
        }
        passed.clear();
        int count = out.count;
        for (const auto m : midi)
        {
            if (count++ == kHostEventLimit)
                break;
            passed.addEvent(m.data, m.numBytes, m.samplePosition);
        }
    }

    const bool hostHasReserve = storageWithHost != nullptr && midi.data.begin() == storageWithHost;
    const bool useSpare = !hostHasReserve && spareStorage != nullptr && spare.data.begin() == spareStorage;
    auto& target = useSpare ? spare : midi;
    target.clear();
    for (int i = 0; i < out.count; ++i)
        target.addEvent(out.events[i].bytes, 3, out.events[i].offset);
    if (out.passThrough)
        for (const auto m : passed)
            target.addEvent(m.data, m.numBytes, m.samplePosition);

    if (useSpare)
    {
        midi.swapWith(spare);
        storageWithHost = spareStorage;
        spareStorage = nullptr;
    }
}

// More passed events than the reserve holds: the host's buffer already holds them, so they stay
// there and the engine's events are merged in, in time order (the engine's first at one position).
// The buffer neither grows nor shrinks, since either might reallocate: the engine's events take the
// room of the last incoming events (those a full block drops anyway, as in the other case), and
// what is left over at the end is filled with meta events that the VST3 wrapper does not pass on.
void MidiHandOver::passInPlace(const BlockOutput& out, juce::MidiBuffer& midi)
{
    int n = 0, engineBytes = 0;
    for (int i = 0; i < out.count; ++i)
        if (const int length = channelMessageLength(out.events[i].bytes[0]))
        {
            ordered[static_cast<size_t>(n++)] = out.events[i];
            engineBytes += kEventOverhead + length;
        }
    // Own events come in time order and passed releases after them: an insertion sort puts the few
    // releases in place, stable and without the buffer std::stable_sort may allocate.
    for (int i = 1; i < n; ++i)
    {
        const auto event = ordered[static_cast<size_t>(i)];
        int j = i;
        for (; j > 0 && ordered[static_cast<size_t>(j - 1)].offset > event.offset; --j)
            ordered[static_cast<size_t>(j)] = ordered[static_cast<size_t>(j - 1)];
        ordered[static_cast<size_t>(j)] = event;
    }

    auto* const base = midi.data.getRawDataPointer();
    const int room = midi.data.size() - engineBytes;
    int kept = 0, keptBytes = 0, last = 0, beforeLast = 0;
    for (const auto m : midi)
    {
        const int bytes = kEventOverhead + m.numBytes;
        if (n + kept == kHostEventLimit || keptBytes + bytes > room)
            break;
        keptBytes += bytes;
        ++kept;
        beforeLast = last;
        last = bytes;
    }
    for (const int dropped : {last, beforeLast}) // a remainder too short for a filler
        if (room - keptBytes > 0 && room - keptBytes < kShortestFiller && kept > 0)
        {
            keptBytes -= dropped;
            --kept;
        }

    // The kept events move behind the room of the engine's; the merge then writes forwards and
    // never overtakes what it still reads.
    std::memmove(base + engineBytes, base, static_cast<size_t>(keptBytes));
    juce::uint8* write = base;
    const juce::uint8* read = base + engineBytes;
    const juce::uint8* const readEnd = read + keptBytes;
    int e = 0, lastTime = 0;
    while (e < n || read < readEnd)
    {
        const int readTime = read < readEnd ? juce::readUnaligned<juce::int32>(read) : 0;
        if (e < n && (read >= readEnd || ordered[static_cast<size_t>(e)].offset <= readTime))
        {
            const auto& event = ordered[static_cast<size_t>(e++)];
            const int length = channelMessageLength(event.bytes[0]);
            std::memcpy(writeHeader(write, event.offset, length), event.bytes, static_cast<size_t>(length));
            write += kEventOverhead + length;
            lastTime = event.offset;
        }
        else
        {
            const auto total =
                static_cast<size_t>(kEventOverhead + juce::readUnaligned<juce::uint16>(read + 4));
            std::memmove(write, read, total);
            write += total;
            read += total;
            lastTime = readTime;
        }
    }
    for (int left = room - keptBytes; left > 0;)
    {
        int bytes = std::min(left, kLongestFiller);
        if (left - bytes > 0 && left - bytes < kShortestFiller)
            bytes -= kShortestFiller;
        writeFiller(write, bytes, lastTime);
        write += bytes;
        left -= bytes;
    }
}

} // namespace gyrelles

/*
 * Reads a MIDI file timed in ticks per quarter note and hands out its events one at a time in
 * sample order, merged across tracks. open() checks the header, finds each MTrk chunk, and parses
 * every track to its end so that a damaged file is refused before playback. It then resets each
 * track and queues its first event. A heap of track indices, ordered by each track's waiting
 * event, drives peek() and take(). Each track reads through its own pread window on the shared
 * descriptor, and system-exclusive payloads are re-read from their file offset only when taken.
 */
#include "MidiInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelles::render
{

namespace
{
// The longest message a MidiBuffer holds (its event size is 16 bits).
constexpr uint64_t kLongestMessage = 65535;
// Read windows: all tracks together take at most about this much, each between the bounds.
constexpr size_t kWindowBudget = size_t{8} << 20;
// The window is the budget divided by the track count, then clamped. For example, 4 tracks give 2
// MiB, clamped to 65536; 1000 tracks give 8388 bytes; 40000 tracks give 209, raised to 256.
constexpr size_t kSmallestWindow = 256, kLargestWindow = 65536;

// Reads n bytes with the most significant byte first. For example, 0x01 0xE0 with n=2 gives 480.
uint32_t bigEndian(const uint8_t* b, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | b[i];
    return value;
}
} // namespace

// Bytes of one chunk of the file through a window of it.
struct MidiInput::Reader
{
    int fd = -1;
    // These are absolute file offsets of the chunk's bytes, and pos never passes end.
    uint64_t pos = 0, end = 0;
    std::vector<uint8_t> window;
    uint64_t windowStart = 0;
    size_t windowLength = 0;
    bool failed = false; // a read error (not the end of the chunk)

    // The next byte, or -1 at the end of the chunk or on a read error.
    int get()
    {
        if (pos >= end || failed)
            return -1;
        // A refill reads from pos for the window size or up to the chunk end, whichever is
        // smaller. A short read is kept as it is, and a zero-byte read counts as a failure.
        if (pos < windowStart || pos >= windowStart + windowLength)
        {
            const auto wanted = static_cast<size_t>(std::min<uint64_t>(window.size(), end - pos));
            ssize_t got;
            do
                got = ::pread(fd, window.data(), wanted, static_cast<off_t>(pos));
            while (got < 0 && errno == EINTR);
            if (got <= 0)
            {
                failed = true;
                return -1;
            }
            windowStart = pos;
            windowLength = static_cast<size_t>(got);
        }
        return window[static_cast<size_t>(pos++ - windowStart)];
    }

    bool skip(uint64_t n)
    {
        // Written as n > end - pos so that pos + n cannot overflow.
        if (n > end - pos)
            return false;
        pos += n;
        return true;
    }

    // A variable-length quantity: at most four bytes.
    bool quantity(uint32_t& value)
    {
        // Each byte gives seven bits, and a set high bit means more follow. For example, 0x81 0x00
        // gives 128. A fourth byte that still has its high bit set counts as damage.
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int b = get();
            if (b < 0)
                return false;
            value = (value << 7) | static_cast<uint32_t>(b & 0x7f);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
};

struct MidiInput::Track
{
    Reader reader;
    // Stays 0 until the first channel message, and is set only by channel messages.
    uint8_t running = 0; // running status
    uint64_t tick = 0;
    // The event waiting to be taken.
    int64_t sample = 0;
    uint8_t bytes[3] = {};
    int size = 0;
    uint64_t payloadAt = 0; // a system-exclusive message's bytes in the file
    uint32_t payloadLength = 0;
    bool sysEx = false, escape = false;
};

namespace
{
enum class Step
{
    event,
    end,
    damaged
};
}

// Reads up to the track's next event that goes to the plug-in (meta events are passed over).
static Step nextEvent(MidiInput::Track& t)
{
    auto& r = t.reader;
    for (;;)
    {
        uint32_t delta = 0;
        // A track may end only exactly between events; running out inside an event is damage.
        if (r.pos == r.end)
            return Step::end;
        if (!r.quantity(delta))
            return Step::damaged;
        t.tick += delta;
        int status = r.get();
        if (status < 0)
            return Step::damaged;
        int first = -1;
        // A data byte where a status was expected reuses the running status, and this byte becomes
        // the first data byte.
        if (status < 0x80)
        {
            if (t.running == 0)
                return Step::damaged;
            first = status;
            status = t.running;
        }
        if (status == 0xff)
        {
            uint32_t length = 0;
            const int type = r.get();
            if (type < 0 || type >= 0x80 || !r.quantity(length) || !r.skip(length))
                return Step::damaged;
            if (type == 0x2f)
                return Step::end; // end of track: anything after it is not part of the track
            continue;
        }
        if (status == 0xf0 || status == 0xf7)
        {
            uint32_t length = 0;
            if (!r.quantity(length))
                return Step::damaged;
            t.sysEx = true;
            t.escape = status == 0xf7;
            t.payloadAt = r.pos;
            t.payloadLength = length;
            if (!r.skip(length))
                return Step::damaged;
            // A zero-length escape carries no bytes, so it is passed over instead of handed on.
            if (t.escape && length == 0)
                continue;
            return Step::event;
        }
        if (status > 0xf0)
            return Step::damaged; // real-time and common messages have no place in a file
        t.running = static_cast<uint8_t>(status);
        t.sysEx = false;
        t.bytes[0] = static_cast<uint8_t>(status);
        // Program change and channel pressure carry one data byte; the other channel messages
        // carry two.
        t.size = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 2 : 3;
        for (int i = 1; i < t.size; ++i)
        {
            const int b = i == 1 && first >= 0 ? first : r.get();
            if (b < 0 || b >= 0x80)
                return Step::damaged;
            t.bytes[i] = static_cast<uint8_t>(b);
        }
        return Step::event;
    }
}

MidiInput::MidiInput() = default;

// Also closes the descriptor when open() returned an error after opening it.
MidiInput::~MidiInput()
{
    if (fd >= 0)
        ::close(fd);
}

std::string MidiInput::open(const std::string& path, double samplesPerBeatIn)
{
    samplesPerBeat = samplesPerBeatIn;
    // O_NONBLOCK keeps opening a FIFO from blocking before the regular-file check refuses it.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + path + ": " + std::strerror(errno);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return path + " is not a regular file";
    dev = static_cast<uint64_t>(info.st_dev);
    ino = static_cast<uint64_t>(info.st_ino);
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    const std::string damaged = path + " is damaged: ";

    // The header, then every chunk's place; chunks other than tracks are passed over.
    uint8_t header[14];
    if (fileSize < 14 || ::pread(fd, header, 14, 0) != 14 || std::memcmp(header, "MThd", 4) != 0 ||
        bigEndian(header + 4, 4) < 6)
        return "could not read " + path + " as a MIDI file";
    const auto declaredTracks = bigEndian(header + 10, 2);
    const auto division = bigEndian(header + 12, 2);
    if (division == 0 || (division & 0x8000) != 0)
        return "could not read " + path + " as a MIDI file with ticks per quarter note";
    ticksPerQuarter = static_cast<int>(division);

    // Chunks start after the header's declared length, so a header longer than 6 bytes is passed
    // over.
    uint64_t at = 8 + bigEndian(header + 4, 4);
    std::vector<std::pair<uint64_t, uint64_t>> chunks; // a track's bytes: start, end
    // Only MTrk chunks count toward the declared tracks, and anything after the last one is
    // ignored.
    while (chunks.size() < declaredTracks && at + 8 <= fileSize)
    {
        uint8_t chunk[8];
        if (::pread(fd, chunk, 8, static_cast<off_t>(at)) != 8)
            return "cannot read " + path + ": " + std::strerror(errno);
        const uint64_t length = bigEndian(chunk + 4, 4);
        if (at + 8 + length > fileSize)
            return damaged + "a chunk runs past the end of the file";
        if (std::memcmp(chunk, "MTrk", 4) == 0)
            chunks.emplace_back(at + 8, at + 8 + length);
        at += 8 + length;
    }
    if (chunks.size() < declaredTracks)
        return damaged + "it has " + std::to_string(chunks.size()) + " of its " +
               std::to_string(declaredTracks) + " tracks";

    // Every track read once from end to end, so that a damaged file is refused before it plays.
    tracks.resize(chunks.size());
    const size_t window =
        std::clamp(kWindowBudget / std::max<size_t>(1, chunks.size()), kSmallestWindow, kLargestWindow);
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        auto& t = tracks[i];
        t.reader.fd = fd;
        t.reader.window.resize(window);
        t.reader.pos = chunks[i].first;
        t.reader.end = chunks[i].second;
        Step step;
        while ((step = nextEvent(t)) == Step::event)
            ++count;
        // A read error also makes nextEvent report damage, so it is checked first to report the
        // I/O error instead.
        if (t.reader.failed)
            return "cannot read " + path + ": " + std::strerror(errno);
        if (step == Step::damaged)
            return damaged + "track " + std::to_string(i + 1) + " breaks off at byte " +
                   std::to_string(t.reader.pos);
        // Discards the tick, running status and window left by the check pass, so playback starts
        // again at the chunk's beginning.
        t = Track{};
        t.reader.fd = fd;
        t.reader.window.resize(window);
        t.reader.pos = chunks[i].first;
        t.reader.end = chunks[i].second;
    }
    // Tracks with no event are never queued.
    for (int i = 0; i < static_cast<int>(tracks.size()); ++i)
        if (nextEvent(tracks[static_cast<size_t>(i)]) == Step::event)
            push(i);
    return {};
}

bool MidiInput::before(int a, int b) const
{
    const auto& x = tracks[static_cast<size_t>(a)];
    const auto& y = tracks[static_cast<size_t>(b)];
    // Events at the same sample come out lower track first.
    return x.sample != y.sample ? x.sample < y.sample : a < b;
}

// The heap keeps the track whose waiting event comes first at the front.
void MidiInput::push(int track)
{
    auto& t = tracks[static_cast<size_t>(track)];
    // Truncated toward zero. For example, tick 240 at 480 ticks per quarter and 22050 samples per
    // beat gives 11025.
    t.sample = static_cast<int64_t>(static_cast<double>(t.tick) / ticksPerQuarter * samplesPerBeat);
    heap.push_back(track);
    // std heaps keep the largest element at the front, so the swapped arguments put the earliest
    // event there.
    std::push_heap(heap.begin(), heap.end(), [this](int a, int b) { return before(b, a); });
}

void MidiInput::pop()
{
    std::pop_heap(heap.begin(), heap.end(), [this](int a, int b) { return before(b, a); });
    heap.pop_back();
}

bool MidiInput::peek(int64_t& sample) const
{
    if (heap.empty())
        return false;
    sample = tracks[static_cast<size_t>(heap.front())].sample;
    return true;
}

// Call this only after peek() has returned true. The returned data points into scratch and lasts
// until the next take().
MidiInput::Event MidiInput::take()
{
    const int index = heap.front();
    pop();
    auto& t = tracks[static_cast<size_t>(index)];
    Event e;
    e.sample = t.sample;
    if (!t.sysEx)
    {
        scratch.assign(t.bytes, t.bytes + t.size);
        e.data = scratch.data();
        e.size = t.size;
    }
    else
    {
        // An F0 message gets its 0xf0 put back in front of the stored payload, while escape bytes
        // go out as they are. For example, a 5-byte payload gives 6 bytes. A message marked
        // tooLong carries no data, but its track still moves on.
        const uint64_t size = t.payloadLength + (t.escape ? 0 : 1);
        if (size > kLongestMessage)
            e.tooLong = true;
        else
        {
            scratch.resize(static_cast<size_t>(size));
            if (!t.escape)
                scratch[0] = 0xf0;
            auto* to = scratch.data() + (t.escape ? 0 : 1);
            size_t done = 0;
            while (done < t.payloadLength)
            {
                const auto got =
                    ::pread(fd, to + done, t.payloadLength - done, static_cast<off_t>(t.payloadAt + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                {
                    readError = std::string("cannot read the input: ") + std::strerror(errno);
                    heap.clear();
                    return {};
                }
                done += static_cast<size_t>(got);
            }
            e.data = scratch.data();
            e.size = static_cast<int>(size);
        }
    }
    // Runs after the copy, because reading the next event overwrites the track's fields.
    const auto step = nextEvent(t);
    if (t.reader.failed)
    {
        readError = std::string("cannot read the input: ") + std::strerror(errno);
        heap.clear();
    }
    else if (step == Step::event)
        push(index);
    else if (step == Step::damaged) // the file changed since it was checked
    {
        readError = "the input changed while it was read";
        heap.clear();
    }
    return e;
}

} // namespace gyrelles::render

// The main job: loads the built Gyrelles bundle through JUCE's VST3 hosting, as a DAW would,
// plays it for some bars with a steady transport and shows the notes it emits, then writes them
// to a Standard MIDI File.
//
// A bad command line gets one message and exit code 2; a file that cannot be read or written, a
// damaged input file, or too little memory, exit code 1. Time stays linear in the input file and
// memory bounded over any input file and any number of bars: the input is read as it plays, notes
// are printed and MIDI events written as the blocks produce them.
#include "engine/ParameterTable.h"
#include "host/PluginHost.h"
#include "render/MidiInput.h"
#include "render/OfflineRender.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <new>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Options
{
    juce::String plugin = GYRELLES_DEFAULT_BUNDLE;
    long bars = 4;
    double tempo = 120.0;
    gyrelles::render::TimeSignature signature; // 4/4
    double rate = 48000.0;
    long block = 512;
    juce::String out = "gyrelles.mid";
    juce::String input;                      // a Standard MIDI File played into the plug-in
    std::vector<std::pair<int, float>> sets; // parameter index, plain value
};

// What the options accept; a value outside is refused, never clamped.
constexpr long kMaxBars = 100000;
// Below about 3.58 BPM a file cannot state the tempo (it would wrap to a faster one).
constexpr double kMinTempo = gyrelles::render::MidiFileWriter::kSlowestBpm, kMaxTempo = 999.0;
constexpr double kMinRate = 8000.0, kMaxRate = 768000.0;
constexpr long kMaxBlock = 8192;
// JUCE's VST3 host hands a plug-in at most this many events per block and drops the rest.
constexpr size_t kMaxEventsPerBlock = 2048;

void usage(std::FILE* to)
{
    std::fprintf(
        to,
        "usage: gyrelles_render [--plugin PATH] [--bars N] [--tempo BPM] [--rate HZ] [--block N]\n"
        "                       [--set ID=VALUE ...] [--input IN.mid] [--out FILE.mid] [--signature N/D]\n"
        "  --bars 1..%ld (4)   --tempo %.2f..%g (120)   --rate %g..%g (48000)   --block 1..%ld (512)\n"
        "  --signature N/D: N from 1 to 64 beats of 1/D, D 1, 2, 4, 8 or 16 (4/4)\n"
        "  --set ID=VALUE: a parameter by its ID, a plain value inside its range (switches 0 or 1)\n",
        kMaxBars, kMinTempo, kMaxTempo, kMinRate, kMaxRate, kMaxBlock);
}

// The whole text must be the number: "12", "-7", "1.5", "1e3"; not "", "abc", "1x", "nan", "inf".
std::optional<double> number(const juce::String& text)
{
    const std::string s = text.toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long> wholeNumber(const juce::String& text)
{
    const auto value = number(text);
    if (!value || *value != std::floor(*value) || std::abs(*value) > 1.0e15)
        return std::nullopt;
    return static_cast<long>(*value);
}

// Reads the command line into `o`; returns the message for the first thing wrong with it.
std::optional<std::string> parse(int argc, char** argv, Options& o)
{
    const auto& table = gyrelles::parameterTable();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (i + 1 >= argc)
            return "missing value after " + arg.toStdString();
        const juce::String value(argv[++i]);
        const auto bad = [&](const char* what)
        { return arg.toStdString() + " " + value.toStdString() + ": " + what; };

        if (arg == "--plugin")
            o.plugin = value;
        else if (arg == "--out")
            o.out = value;
        else if (arg == "--input")
            o.input = value;
        else if (arg == "--bars")
        {
            const auto bars = wholeNumber(value);
            if (!bars || *bars < 1 || *bars > kMaxBars)
                return bad("the number of bars must be a whole number from 1 to 100000");
            o.bars = *bars;
        }
        else if (arg == "--tempo")
        {
            const auto tempo = number(value);
            if (!tempo || *tempo < kMinTempo || *tempo > kMaxTempo)
                return bad("the tempo must be a number of BPM from 1 to 999");
            o.tempo = *tempo;
        }
        else if (arg == "--signature")
        {
            const auto numerator = wholeNumber(value.upToFirstOccurrenceOf("/", false, false));
            const auto denominator = wholeNumber(value.fromFirstOccurrenceOf("/", false, false));
            if (!value.containsChar('/') || !numerator || !denominator || *numerator < 1 || *numerator > 64 ||
                *denominator < 1 || *denominator > 16 || !juce::isPowerOfTwo(*denominator))
                return bad("the time signature must be N/D, N from 1 to 64, D 1, 2, 4, 8 or 16");
            o.signature = {static_cast<int>(*numerator), static_cast<int>(*denominator)};
        }
        else if (arg == "--rate")
        {
            const auto rate = number(value);
            if (!rate || *rate < kMinRate || *rate > kMaxRate)
                return bad("the sample rate must be a number of Hz from 8000 to 768000");
            o.rate = *rate;
        }
        else if (arg == "--block")
        {
            const auto block = wholeNumber(value);
            if (!block || *block < 1 || *block > kMaxBlock)
                return bad("the block size must be a whole number of samples from 1 to 8192");
            o.block = *block;
        }
        else if (arg == "--set")
        {
            const auto id = value.upToFirstOccurrenceOf("=", false, false);
            const int index = value.containsChar('=') ? gyrelles::parameterIndex(id.toStdString()) : -1;
            if (!value.containsChar('='))
                return bad("expected ID=VALUE");
            if (index < 0)
                return bad("no parameter has this ID");
            const auto& entry = table[static_cast<size_t>(index)];
            const auto plain = number(value.fromFirstOccurrenceOf("=", false, false));
            if (!plain)
                return bad("the value is not a number");
            if (entry.isSwitch && *plain != 0.0 && *plain != 1.0)
                return bad("a switch is 0 (off) or 1 (on)");
            if (*plain < entry.minimum || *plain > entry.maximum)
                return bad(("the value must lie from " + juce::String(entry.minimum) + " to " +
                            juce::String(entry.maximum))
                               .toRawUTF8());
            o.sets.emplace_back(index, static_cast<float>(*plain));
        }
        else
            return "unknown option " + arg.toStdString();
    }
    return std::nullopt;
}

// The temporary file of a render under way, for the signal handler: a signal that ends the tool
// (Ctrl-C, a closed terminal, kill, a file-size limit) removes it first.
std::atomic<const char*> temporaryToRemove{nullptr};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void removeTemporaryAndEnd(int signal)
{
    if (const char* name = temporaryToRemove.exchange(nullptr))
        ::unlink(name);
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal); // delivered with the default action once the handler returns
}

// Keeps the ending signals away while the temporary file changes hands.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : kEndingSignals)
            sigaddset(&held, s);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }

private:
    sigset_t previous;
};

// A file written beside its target under a temporary name and renamed over it only when every
// byte is on disk, so that a failed or interrupted render leaves the target as it was. A symbolic
// link is followed: its target is written and the link stays; a file that exists keeps its
// permissions. A target that exists and is not a regular file (a directory, a device), or that is
// the input file, is refused.
class OutputFile : public gyrelles::render::ByteSink
{
public:
    bool open(const juce::File& target, const std::optional<std::pair<dev_t, ino_t>>& input,
              std::string& error)
    {
        if (!followLinks(target.getFullPathName().toStdString(), error))
            return false;
        struct stat info
        {
        };
        mode_t mode = 0644;
        if (::stat(path.c_str(), &info) == 0)
        {
            if (!S_ISREG(info.st_mode))
            {
                error = path + " exists and is not a regular file";
                return false;
            }
            if (input && input->first == info.st_dev && input->second == info.st_ino)
            {
                error = path + " is the input file; choose another --out";
                return false;
            }
            mode = info.st_mode & 07777;
        }
        std::string pattern = path + ".XXXXXX";
        {
            const SignalsHeld held;
            fd = ::mkstemp(pattern.data());
            if (fd < 0)
            {
                error = "cannot create a file beside " + path + ": " + std::strerror(errno);
                return false;
            }
            temporary = pattern;
            temporaryToRemove = temporary.c_str();
            for (const int s : kEndingSignals)
            {
                struct sigaction now
                {
                };
                // A signal the tool was started with ignored (a background job's Ctrl-C, a shell's
                // `trap '' XFSZ`) stays ignored.
                if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler != SIG_IGN)
                {
                    struct sigaction handler
                    {
                    };
                    handler.sa_handler = removeTemporaryAndEnd;
                    sigemptyset(&handler.sa_mask);
                    ::sigaction(s, &handler, nullptr);
                }
            }
        }
        if (::fchmod(fd, mode) != 0)
            return fail("cannot set the permissions of " + temporary, error);
        if (::stat(path.c_str(), &info) == 0)
            (void)!::fchown(fd, info.st_uid, info.st_gid); // kept where the user may
        return true;
    }

    bool write(const void* data, size_t size, std::string& error) override
    {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0)
        {
            const auto written = ::write(fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fail("cannot write " + temporary, error);
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    bool writeAt(std::int64_t offset, const void* data, size_t size, std::string& error) override
    {
        if (::pwrite(fd, data, size, offset) != static_cast<ssize_t>(size))
            return fail("cannot write " + temporary, error);
        return true;
    }

    bool commit(std::string& error)
    {
        if (::fsync(fd) != 0)
            return fail("cannot write " + temporary, error);
        const int result = ::close(fd);
        fd = -1;
        if (result != 0)
            return fail("cannot write " + temporary, error);
        const SignalsHeld held;
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            return fail("cannot rename " + temporary + " to " + path, error);
        temporaryToRemove = nullptr;
        temporary.clear();
        return true;
    }

    // The file written: the target of a symbolic link given as --out.
    const std::string& written() const { return path; }

    ~OutputFile()
    {
        if (fd >= 0)
            ::close(fd);
        const SignalsHeld held;
        temporaryToRemove = nullptr;
        if (!temporary.empty())
            ::unlink(temporary.c_str());
    }

private:
    // Follows a chain of symbolic links to the file it ends at, which need not exist yet.
    bool followLinks(std::string name, std::string& error)
    {
        for (int hops = 0; hops < 40; ++hops)
        {
            struct stat info
            {
            };
            if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            {
                path = name;
                return true;
            }
            std::vector<char> link(static_cast<size_t>(std::max<off_t>(info.st_size, 255)) + 2);
            const auto length = ::readlink(name.c_str(), link.data(), link.size() - 1);
            if (length < 0)
                return fail("cannot read the link " + name, error);
            const std::string to(link.data(), static_cast<size_t>(length));
            name = to.front() == '/' ? to : name.substr(0, name.rfind('/') + 1) + to;
        }
        error = name + ": too many levels of symbolic links";
        return false;
    }

    bool fail(const std::string& what, std::string& error)
    {
        error = what + ": " + std::strerror(errno);
        return false;
    }

    std::string path, temporary;
    int fd = -1;
};

// The printed note table, in onset order: a note is printed once it and every earlier note have
// ended, so only the notes still sounding (and those waiting behind them) are kept.
class NoteTable
{
public:
    NoteTable(double samplesPerBeatIn, gyrelles::render::TimeSignature signature)
        : samplesPerBeat(samplesPerBeatIn), sixteenthsPerBeat(16 / signature.denominator),
          sixteenthsPerBar(signature.numerator * sixteenthsPerBeat)
    {
        std::printf("  %-9s %10s  %-5s %4s %7s %9s\n", "position", "sample", "note", "num", "vel", "length");
    }

    void noteOn(juce::int64 time, int number, int velocity)
    {
        open[number].push_back(first + pending.size());
        pending.push_back({time, -1, number, velocity});
        ++count;
    }

    void noteOff(juce::int64 time, int number)
    {
        auto& queue = open[number];
        if (queue.empty())
            return;
        pending[queue.front() - first].off = time;
        queue.pop_front();
        while (!pending.empty() && pending.front().off >= 0)
            printFront();
    }

    size_t finish()
    {
        while (!pending.empty())
            printFront();
        return count;
    }

private:
    struct Note
    {
        juce::int64 on, off;
        int number, velocity;
    };

    void printFront()
    {
        const auto& n = pending.front();
        const double ppq = static_cast<double>(n.on) / samplesPerBeat;
        const auto sixteenth = static_cast<long long>(ppq * 4.0 + 1.0e-6);
        const auto position = std::to_string(sixteenth / sixteenthsPerBar + 1) + "." +
                              std::to_string(sixteenth % sixteenthsPerBar / sixteenthsPerBeat + 1) + "." +
                              std::to_string(sixteenth % sixteenthsPerBeat + 1);
        const juce::String name = juce::MidiMessage::getMidiNoteName(n.number, true, true, 4);
        std::printf("  %-9s %10lld  %-5s %4d %7d %9s\n", position.c_str(), static_cast<long long>(n.on),
                    name.toRawUTF8(), n.number, n.velocity,
                    n.off >= 0 ? std::to_string(n.off - n.on).c_str() : "open");
        pending.pop_front();
        ++first;
    }

    double samplesPerBeat;
    long long sixteenthsPerBeat, sixteenthsPerBar;
    std::deque<Note> pending;
    size_t first = 0; // the number of notes printed so far
    std::map<int, std::deque<size_t>> open;
    size_t count = 0;
};

// "2,080"
std::string withThousands(int n)
{
    auto digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

} // namespace

int runRender(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            usage(stdout);
            return 0;
        }
    Options o;
    if (const auto error = parse(argc, argv, o))
    {
        std::fprintf(stderr, "gyrelles_render: %s\n", error->c_str());
        usage(stderr);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    gyrelles::render::RenderSettings settings;
    settings.sampleRate = o.rate;
    settings.blockSize = static_cast<int>(o.block);
    settings.bpm = o.tempo;
    settings.bars = o.bars;
    settings.signature = o.signature;
    const double samplesPerBeat = settings.samplesPerBeat();

    // Incoming MIDI, at the render tempo: file ticks become quarter notes, then samples. The file is
    // checked whole before the render and then read as it plays, so memory does not grow with it.
    gyrelles::render::MidiInput incoming;
    std::optional<std::pair<dev_t, ino_t>> inputIdentity;
    if (o.input.isNotEmpty())
    {
        const juce::File inFile = juce::File::getCurrentWorkingDirectory().getChildFile(o.input);
        const auto inputError = incoming.open(inFile.getFullPathName().toStdString(), samplesPerBeat);
        if (!inputError.empty())
        {
            std::fprintf(stderr, "gyrelles_render: %s\n", inputError.c_str());
            return 1;
        }
        inputIdentity.emplace(static_cast<dev_t>(incoming.device()), static_cast<ino_t>(incoming.inode()));
    }

    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile(o.out);
    OutputFile output;
    gyrelles::render::MidiFileWriter writer(output);
    std::string error;
    if (!output.open(outFile, inputIdentity, error))
    {
        std::fprintf(stderr, "gyrelles_render: %s\n", error.c_str());
        return 1;
    }

    juce::String loadError;
    auto plugin =
        gyrelles::host::loadBundle(juce::File(o.plugin), o.rate, static_cast<int>(o.block), loadError);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "gyrelles_render: could not load %s: %s\n", o.plugin.toRawUTF8(),
                     loadError.toRawUTF8());
        return 1;
    }
    const auto desc = plugin->getPluginDescription();
    const int total = plugin->getParameters().size();
    const int own = static_cast<int>(gyrelles::kNumParameters);
    const int bypass = plugin->getBypassParameter() != nullptr ? 1 : 0;
    std::printf(
        "Loaded %s\n  %s by %s, version %s, %s; MIDI in %s, MIDI out %s\n"
        "  %d parameters (plus the host's Bypass and %s MIDI-controller mappings of the VST3 wrapper)\n",
        o.plugin.toRawUTF8(), desc.name.toRawUTF8(), desc.manufacturerName.toRawUTF8(),
        desc.version.toRawUTF8(), desc.category.toRawUTF8(), plugin->acceptsMidi() ? "yes" : "no",
        plugin->producesMidi() ? "yes" : "no", own, withThousands(total - own - bypass).c_str());

    const auto& table = gyrelles::parameterTable();
    for (const auto& [index, value] : o.sets)
    {
        const auto& entry = table[static_cast<size_t>(index)];
        plugin->getParameters()[index]->setValueNotifyingHost((value - entry.minimum) /
                                                              (entry.maximum - entry.minimum));
        std::printf("  set %s = %g\n", entry.id.c_str(), static_cast<double>(value));
    }
    if (o.input.isNotEmpty())
        std::printf("  input: %llu events from %s\n", static_cast<unsigned long long>(incoming.eventCount()),
                    o.input.toRawUTF8());

    std::optional<gyrelles::render::BlockRender> render(std::in_place, *plugin, settings);
    if (!writer.begin(settings.bpm, settings.signature, error))
    {
        std::fprintf(stderr, "gyrelles_render: %s\n", error.c_str());
        return 1;
    }
    std::printf("\n");
    NoteTable notes(samplesPerBeat, settings.signature);
    size_t dropped = 0, tooLong = 0;
    bool written = true;

    auto runBlock = [&](bool playing)
    {
        const juce::int64 start = render->blockStart();
        auto& midi = render->beginBlock();
        size_t passed = 0;
        for (int64_t at = 0; incoming.peek(at) && at < start + render->blockLength(playing);)
        {
            const auto event = incoming.take();
            if (event.tooLong)
                ++tooLong;
            else if (event.size == 0) // a read error, reported at the end
                break;
            else if (passed++ < kMaxEventsPerBlock)
                midi.addEvent(event.data, event.size,
                              static_cast<int>(std::max<juce::int64>(0, event.sample - start)));
            else
                ++dropped;
        }
        for (const auto meta : render->playBlock(playing))
        {
            const auto message = meta.getMessage();
            const juce::int64 t = start + meta.samplePosition;
            written = written && writer.addMessage(settings.tickOf(t), meta.data, meta.numBytes, error);
            if (message.isNoteOn())
                notes.noteOn(t, message.getNoteNumber(), message.getVelocity());
            else if (message.isNoteOff())
                notes.noteOff(t, message.getNoteNumber());
        }
    };
    while (render->insideBars() && written)
        runBlock(true);
    runBlock(false); // stopping ends whatever still sounds
    render.reset();
    plugin->releaseResources();
    const auto count = notes.finish();

    const auto inSignature = o.signature.isCommonTime() ? std::string()
                                                        : " in " + std::to_string(o.signature.numerator) +
                                                              "/" + std::to_string(o.signature.denominator);
    std::printf("\n%ld bars%s at %g BPM, %g Hz, %ld-sample blocks: %zu notes\n", o.bars, inSignature.c_str(),
                o.tempo, o.rate, o.block, count);
    if (dropped > 0)
        std::printf(
            "  %zu incoming events beyond %zu in one block were not passed (a VST3 host drops them)\n",
            dropped, kMaxEventsPerBlock);
    if (tooLong > 0)
        std::printf("  %zu incoming system-exclusive messages longer than 65,535 bytes were not passed (a "
                    "host's MIDI buffer does not carry them)\n",
                    tooLong);
    if (!incoming.error().empty())
    {
        std::fprintf(stderr, "gyrelles_render: %s\n", incoming.error().c_str());
        return 1;
    }
    if (!written || !writer.end(error) || !output.commit(error))
    {
        std::fprintf(stderr, "gyrelles_render: %s\n", error.c_str());
        return 1;
    }
    std::printf("\nWrote %s\n", output.written().c_str());
    return 0;
}

int main(int argc, char** argv)
{
    try
    {
        return runRender(argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        // The temporary file is gone by now: the render's objects were destroyed on the way out.
        std::fprintf(stderr, "gyrelles_render: out of memory (the render needs more than this system "
                             "or its limit allows)\n");
        return 1;
    }
}

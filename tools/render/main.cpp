// The main job: loads the built Gyrelles bundle through JUCE's VST3 hosting, as a DAW would,
// plays it for some bars with a steady transport and shows the notes it emits, then writes them
// to a Standard MIDI File.
#include "engine/ParameterTable.h"
#include "host/PluginHost.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace
{

struct Options
{
    juce::String plugin = GYRELLES_DEFAULT_BUNDLE;
    int bars = 4;
    double tempo = 120.0;
    double rate = 48000.0;
    int block = 512;
    juce::String out = "gyrelles.mid";
    juce::String input; // a Standard MIDI File played into the plug-in
    std::vector<std::pair<juce::String, float>> sets;
};

void usage()
{
    std::printf("usage: gyrelles_render [--plugin PATH] [--bars N] [--tempo BPM] [--rate HZ] [--block N]\n"
                "                       [--set ID=VALUE ...] [--input IN.mid] [--out FILE.mid]\n");
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
            return false;
        if (!hasValue)
        {
            std::fprintf(stderr, "missing value after %s\n", arg.toRawUTF8());
            return false;
        }
        const juce::String value(argv[++i]);
        if (arg == "--plugin")
            o.plugin = value;
        else if (arg == "--bars")
            o.bars = juce::jlimit(1, 1000, value.getIntValue());
        else if (arg == "--tempo")
            o.tempo = juce::jlimit(1.0, 999.0, value.getDoubleValue());
        else if (arg == "--rate")
            o.rate = juce::jlimit(8000.0, 384000.0, value.getDoubleValue());
        else if (arg == "--block")
            o.block = juce::jlimit(1, 8192, value.getIntValue());
        else if (arg == "--out")
            o.out = value;
        else if (arg == "--input")
            o.input = value;
        else if (arg == "--set" && value.containsChar('='))
            o.sets.emplace_back(value.upToFirstOccurrenceOf("=", false, false),
                                value.fromFirstOccurrenceOf("=", false, false).getFloatValue());
        else
        {
            std::fprintf(stderr, "unknown option %s\n", arg.toRawUTF8());
            return false;
        }
    }
    return true;
}

struct Note
{
    int64_t on;
    int64_t off = -1;
    int number, velocity;
};

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Options o;
    if (!parse(argc, argv, o))
    {
        usage();
        return 2;
    }

    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(o.plugin), o.rate, o.block, error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "could not load %s: %s\n", o.plugin.toRawUTF8(), error.toRawUTF8());
        return 1;
    }
    const auto desc = plugin->getPluginDescription();
    std::printf("Loaded %s\n  %s by %s, version %s, %s; MIDI in %s, MIDI out %s; %d parameters\n",
                o.plugin.toRawUTF8(), desc.name.toRawUTF8(), desc.manufacturerName.toRawUTF8(),
                desc.version.toRawUTF8(), desc.category.toRawUTF8(), plugin->acceptsMidi() ? "yes" : "no",
                plugin->producesMidi() ? "yes" : "no", plugin->getParameters().size());

    const auto& table = gyrelles::parameterTable();
    for (const auto& [id, value] : o.sets)
    {
        const int index = gyrelles::parameterIndex(id.toStdString());
        if (index < 0)
        {
            std::fprintf(stderr, "no parameter with ID %s\n", id.toRawUTF8());
            return 2;
        }
        const auto& entry = table[static_cast<std::size_t>(index)];
        const float normalised =
            entry.isSwitch
                ? (value != 0.0f ? 1.0f : 0.0f)
                : juce::jlimit(0.0f, 1.0f, (value - entry.minimum) / (entry.maximum - entry.minimum));
        plugin->getParameters()[index]->setValueNotifyingHost(normalised);
        std::printf("  set %s = %g\n", id.toRawUTF8(), static_cast<double>(value));
    }

    gyrelles::host::ManualPlayHead playHead;
    plugin->setPlayHead(&playHead);
    plugin->enableAllBuses();
    plugin->prepareToPlay(o.rate, o.block);

    const double samplesPerBeat = 60.0 / o.tempo * o.rate;

    // Incoming MIDI, at the render tempo: file ticks become quarter notes, then samples.
    std::vector<std::pair<int64_t, juce::MidiMessage>> incoming;
    if (o.input.isNotEmpty())
    {
        const juce::File inFile = juce::File::getCurrentWorkingDirectory().getChildFile(o.input);
        juce::FileInputStream stream(inFile);
        juce::MidiFile file;
        if (!stream.openedOk() || !file.readFrom(stream) || file.getTimeFormat() <= 0)
        {
            std::fprintf(stderr, "could not read %s as a MIDI file with ticks per quarter note\n",
                         inFile.getFullPathName().toRawUTF8());
            return 1;
        }
        for (int track = 0; track < file.getNumTracks(); ++track)
            for (const auto* holder : *file.getTrack(track))
                if (!holder->message.isMetaEvent())
                    incoming.emplace_back(static_cast<int64_t>(holder->message.getTimeStamp() /
                                                               file.getTimeFormat() * samplesPerBeat),
                                          holder->message);
        std::stable_sort(incoming.begin(), incoming.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::printf("  input: %zu events from %s\n", incoming.size(), inFile.getFullPathName().toRawUTF8());
    }
    size_t nextIncoming = 0;
    const auto total = static_cast<int64_t>(o.bars * 4 * samplesPerBeat);
    juce::AudioBuffer<float> audio(juce::jmax(2, plugin->getTotalNumOutputChannels()), o.block);
    juce::MidiBuffer midi;
    std::vector<Note> notes;
    std::map<int, std::vector<size_t>> open;
    std::vector<std::pair<int64_t, juce::MidiMessage>> events;

    auto runBlock = [&](int64_t start, bool playing)
    {
        playHead.info.setIsPlaying(playing);
        playHead.info.setBpm(o.tempo);
        playHead.info.setTimeInSamples(start);
        playHead.info.setPpqPosition(static_cast<double>(start) / samplesPerBeat);
        audio.clear();
        midi.clear();
        for (; nextIncoming < incoming.size() && incoming[nextIncoming].first < start + o.block;
             ++nextIncoming)
            midi.addEvent(incoming[nextIncoming].second,
                          static_cast<int>(std::max<int64_t>(0, incoming[nextIncoming].first - start)));
        plugin->processBlock(audio, midi);
        for (const auto meta : midi)
        {
            const auto message = meta.getMessage();
            const int64_t t = start + meta.samplePosition;
            events.emplace_back(t, message);
            if (message.isNoteOn())
            {
                open[message.getNoteNumber()].push_back(notes.size());
                notes.push_back({t, -1, message.getNoteNumber(), message.getVelocity()});
            }
            else if (message.isNoteOff() && !open[message.getNoteNumber()].empty())
            {
                auto& queue = open[message.getNoteNumber()];
                notes[queue.front()].off = t;
                queue.erase(queue.begin());
            }
        }
    };
    int64_t t = 0;
    for (; t < total; t += o.block)
        runBlock(t, true);
    runBlock(t, false); // stopping ends whatever still sounds
    plugin->releaseResources();

    std::printf("\n%d bars at %g BPM, %g Hz, %d-sample blocks: %zu notes\n\n", o.bars, o.tempo, o.rate,
                o.block, notes.size());
    std::printf("  %-9s %10s  %-5s %4s %7s %9s\n", "position", "sample", "note", "num", "vel", "length");
    for (const auto& n : notes)
    {
        const double ppq = static_cast<double>(n.on) / samplesPerBeat;
        const int sixteenth = static_cast<int>(ppq * 4.0 + 1.0e-6);
        const juce::String position = juce::String(sixteenth / 16 + 1) + "." +
                                      juce::String(sixteenth / 4 % 4 + 1) + "." +
                                      juce::String(sixteenth % 4 + 1);
        const juce::String name = juce::MidiMessage::getMidiNoteName(n.number, true, true, 4);
        std::printf("  %-9s %10lld  %-5s %4d %7d %9s\n", position.toRawUTF8(), static_cast<long long>(n.on),
                    name.toRawUTF8(), n.number, n.velocity,
                    n.off >= 0 ? juce::String(n.off - n.on).toRawUTF8() : "open");
    }

    juce::MidiMessageSequence track;
    constexpr int ticksPerQuarter = 960;
    juce::MidiMessage tempoEvent = juce::MidiMessage::tempoMetaEvent(static_cast<int>(60000000.0 / o.tempo));
    tempoEvent.setTimeStamp(0);
    track.addEvent(tempoEvent);
    for (auto& [time, message] : events)
    {
        message.setTimeStamp(static_cast<double>(time) / samplesPerBeat * ticksPerQuarter);
        track.addEvent(message);
    }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(ticksPerQuarter);
    file.addTrack(track);
    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile(o.out);
    outFile.deleteFile();
    juce::FileOutputStream stream(outFile);
    if (!stream.openedOk() || !file.writeTo(stream))
    {
        std::fprintf(stderr, "could not write %s\n", outFile.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf("\nWrote %s\n", outFile.getFullPathName().toRawUTF8());
    return 0;
}

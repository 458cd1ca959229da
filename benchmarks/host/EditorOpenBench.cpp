// The editor as a user meets it in a DAW, through the built bundles: the plug-in beside the floor
// (GyrellesFloor, whose editor is an empty window of the same size). Each run is a fresh process
// that loads the bundle and attaches its view to a window, as a host does, and measures
//  - open: from asking for the view until every pixel of the plug-in's window has been drawn once
//    (the X server's damage reports of that window), within it the attach call alone (the
//    editor's construction, its first frame update and whatever data it needs), and the CPU time
//    the process spent on that open (beside its audio thread), which a loaded machine inflates
//    less than the wall-clock time;
//  - memory: the process's resident memory after that first frame less before the open;
//  - CPU: the share of one core the process spends beside its audio thread while the editor stays
//    open, with the transport stopped and then playing at 120 BPM (an audio thread runs blocks of
//    512 samples in real time throughout; its own CPU time is left out).
// Prints the medians over the runs, the floor's, and the differences.
//   bench_editor_open [runs] [seconds]      (default 7 runs, 2 s for each CPU figure; under X)
//   bench_editor_open --once BUNDLE SECONDS (one run, what the runs above start)
#include "host/PluginHost.h"
// The view's host asks the loaded component for its VST3 interface the old way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "support/PlugInView.h"
#pragma GCC diagnostic pop
#include "support/XErrors.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1.0e9 + static_cast<double>(t.tv_nsec);
}

double residentMb()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void runMessageLoop(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// A host's audio thread: blocks of 512 samples at their real-time pace, stopped or playing.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& p) : plugin(p)
    {
        plugin.setPlayHead(&head);
        head.info.setBpm(120.0);
        head.info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        head.info.setPpqPosition(1.1);
        thread = std::thread([this] { run(); });
    }
    ~AudioThread()
    {
        quit = true;
        thread.join();
        plugin.setPlayHead(nullptr);
    }

    void setPlaying(bool p) { playing = p; }
    double cpuNs() const { return ownCpuNs.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        double ppq = 1.1;
        auto next = Clock::now();
        const auto period = std::chrono::duration<double>(kBlock / kRate);
        while (!quit)
        {
            const bool play = playing;
            head.info.setIsPlaying(play);
            head.info.setPpqPosition(ppq);
            head.info.setTimeInSamples(static_cast<juce::int64>(ppq * 0.5 * kRate));
            midi.clear();
            plugin.processBlock(buffer, midi);
            if (play)
                ppq += kBlock * 2.0 / kRate;
            ownCpuNs = ::cpuNs(CLOCK_THREAD_CPUTIME_ID);
            next += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    }

    juce::AudioPluginInstance& plugin;
    gyrelles::host::ManualPlayHead head;
    std::atomic<bool> quit{false}, playing{false};
    std::atomic<double> ownCpuNs{0.0};
    std::thread thread;
};

// Collects the X server's damage reports for one window: done when their union covers it.
class DrawnArea
{
public:
    explicit DrawnArea(Display* d) : display(d) {}
    ~DrawnArea()
    {
        if (damage != 0)
            XDamageDestroy(display, damage);
    }

    bool watch(Window window)
    {
        int errorBase = 0;
        XWindowAttributes attributes{};
        if (!XDamageQueryExtension(display, &eventBase, &errorBase) ||
            !XGetWindowAttributes(display, window, &attributes))
            return false;
        whole = {0, 0, attributes.width, attributes.height};
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        XFlush(display);
        return true;
    }

    bool complete()
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify)
            {
                const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
                drawn.add({area.x, area.y, area.width, area.height});
            }
        }
        return !whole.isEmpty() && drawn.containsRectangle(whole);
    }

private:
    Display* display;
    int eventBase = 0;
    Damage damage = 0;
    juce::Rectangle<int> whole;
    juce::RectangleList<int> drawn;
};

// The plug-in's own window: the one child of the host's.
Window childOf(Display* display, Window parent)
{
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    Window child = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) != 0 && count > 0)
        child = children[count - 1];
    if (children != nullptr)
        XFree(children);
    return child;
}

struct Run
{
    double loadMs = 0, attachMs = 0, frameMs = 0, frameCpuMs = 0, editorMb = 0, cpuStopped = 0,
           cpuPlaying = 0;
};

// The share of one core the process spends outside the audio thread over `seconds`, in percent.
double cpuPercent(const AudioThread& audio, double seconds)
{
    const double process0 = cpuNs(CLOCK_PROCESS_CPUTIME_ID), audio0 = audio.cpuNs();
    const auto start = Clock::now();
    runMessageLoop(static_cast<int>(seconds * 1000.0));
    const double wallNs = msSince(start) * 1.0e6;
    const double used = (cpuNs(CLOCK_PROCESS_CPUTIME_ID) - process0) - (audio.cpuNs() - audio0);
    return 100.0 * used / wallNs;
}

int once(const juce::File& bundle, double seconds)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    gyrelles::testing::ignoreXErrors(); // as a DAW does
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    Run r;
    const auto loadStart = Clock::now();
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(bundle, kRate, kBlock, error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "could not load %s: %s\n", bundle.getFullPathName().toRawUTF8(),
                     error.toRawUTF8());
        return 1;
    }
    plugin->enableAllBuses();
    plugin->prepareToPlay(kRate, kBlock);
    int status = 1;
    {
        gyrelles::hosttest::PlugInView view(*plugin, bundle);
        AudioThread audio(*plugin);
        r.loadMs = msSince(loadStart);
        runMessageLoop(200); // what loading left to the message loop
        const double before = residentMb();

        const auto open = Clock::now();
        const double openCpu0 = cpuNs(CLOCK_PROCESS_CPUTIME_ID), openAudio0 = audio.cpuNs();
        DrawnArea drawn(display);
        if (view.ready() && view.attach())
        {
            r.attachMs = msSince(open);
            const auto host = static_cast<Window>(
                reinterpret_cast<juce::pointer_sized_uint>(view.hostWindow()->getWindowHandle()));
            const Window child = childOf(display, host);
            if (child != 0 && drawn.watch(child))
            {
                while (!drawn.complete() && msSince(open) < 20000.0)
                    runMessageLoop(1);
                r.frameMs = msSince(open);
                r.frameCpuMs =
                    ((cpuNs(CLOCK_PROCESS_CPUTIME_ID) - openCpu0) - (audio.cpuNs() - openAudio0)) / 1.0e6;
                if (drawn.complete())
                {
                    r.editorMb = residentMb() - before;
                    r.cpuStopped = cpuPercent(audio, seconds);
                    audio.setPlaying(true);
                    r.cpuPlaying = cpuPercent(audio, seconds);
                    status = 0;
                }
            }
            view.release();
            runMessageLoop(50);
        }
    }
    XCloseDisplay(display);
    if (status != 0)
    {
        std::fprintf(stderr, "the editor's window was not drawn\n");
        return status;
    }
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", r.loadMs, r.attachMs, r.frameMs, r.frameCpuMs,
                r.editorMb, r.cpuStopped, r.cpuPlaying);
    return 0;
}

bool runOnce(const char* bundle, double seconds, Run& r)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    if (!child.start(juce::StringArray{self, "--once", bundle, juce::String(seconds)},
                     juce::ChildProcess::wantStdOut))
        return false;
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    return child.getExitCode() == 0 &&
           std::sscanf(out.toRawUTF8(), "%lf %lf %lf %lf %lf %lf %lf", &r.loadMs, &r.attachMs, &r.frameMs,
                       &r.frameCpuMs, &r.editorMb, &r.cpuStopped, &r.cpuPlaying) == 7;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--once")
        return once(juce::File(argv[2]), std::atof(argv[3]));

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double seconds = argc > 2 ? std::max(0.2, std::atof(argv[2])) : 2.0;
    std::vector<Run> ours, floor;
    // Alternated, so that a change of machine load falls on both.
    for (int i = 0; i < runs; ++i)
        for (auto* list : {&ours, &floor})
        {
            Run r;
            if (!runOnce(list == &ours ? GYRELLES_BUNDLE : GYRELLES_FLOOR_BUNDLE, seconds, r))
            {
                std::fprintf(stderr, "a run failed (is there an X display?)\n");
                return 1;
            }
            list->push_back(r);
        }

    const auto row = [&](const char* what, double Run::*field, const char* format)
    {
        std::vector<double> o, f;
        for (const auto& r : ours)
            o.push_back(r.*field);
        for (const auto& r : floor)
            f.push_back(r.*field);
        std::printf("%-44s", what);
        std::printf(format, median(o));
        std::printf(format, median(f));
        std::printf("  ");
        std::printf(format, median(o) - median(f));
        std::printf("\n");
    };
    std::printf("the editor through the bundle, median of %d fresh processes each\n", runs);
    std::printf("%-44s%10s%10s%12s\n", "", "ours", "floor", "difference");
    row("load the bundle (ms)", &Run::loadMs, "%10.1f");
    row("editor open: attach (ms)", &Run::attachMs, "%10.1f");
    row("editor open -> first complete frame (ms)", &Run::frameMs, "%10.1f");
    row("  CPU time of that open (ms)", &Run::frameCpuMs, "%10.1f");
    row("memory the first editor adds (MB)", &Run::editorMb, "%10.1f");
    row("CPU, editor open, stopped (% of a core)", &Run::cpuStopped, "%10.2f");
    row("CPU, editor open, playing (% of a core)", &Run::cpuPlaying, "%10.2f");
    return 0;
}

// The built bundle through the life of its editor's view, as VST3 hosts lead it: never opened,
// attached, removed with the view kept, released, attached again. In every phase host automation
// of the morph position morphs the setting, a state call from a thread of the host's own returns
// at once (also while the host's UI thread waits for it), and every edit the host sees arrives on
// its UI thread or through process(). A host that serialises its calls with one lock, held while
// it restores on its UI thread and taken in its performEdit, restores and saves at once, with and
// without an editor, while the morph is automated.
#include "HostFixture.h"
#include "support/PlugInView.h"
#include "support/XErrors.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using namespace gyrelles::hosttest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// The plug-in's own XML chunk inside a component state.
std::unique_ptr<juce::XmlElement> chunkXml(const juce::MemoryBlock& state)
{
    if (state.getSize() < 9)
        return nullptr;
    const auto* text = static_cast<const char*>(state.getData()) + 8;
    return juce::parseXML(juce::String::fromUTF8(text, static_cast<int>(strnlen(text, state.getSize() - 8))));
}

juce::MemoryBlock chunkOf(const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(xml, chunk);
    return chunk;
}

// A project whose three stored states differ in their gate length (100 .. 9000: 3000, 1000, 8000),
// with Morph Mode on: moving the morph position changes the gate length.
juce::MemoryBlock projectWithDistinctStates(juce::AudioPluginInstance& plugin)
{
    auto xml = chunkXml(componentState(plugin));
    EXPECT_NE(xml, nullptr);
    auto* g = xml->getChildByName("GYRELLES");
    EXPECT_NE(g, nullptr);
    g->setAttribute("MorphMode", 1);
    g->setAttribute("solo", 0);
    g->removeAttribute("set");
    for (auto* state : g->getChildWithTagNameIterator("STATE"))
    {
        auto values = juce::StringArray::fromTokens(state->getStringAttribute("values"), " ", "");
        const int n = state->getIntAttribute("n");
        values.set(8, n == 1 ? "3000" : (n == 2 ? "1000" : "8000")); // item 8: the gate length
        state->setAttribute("values", values.joinIntoString(" "));
    }
    return chunkOf(*xml);
}

namespace Vst = Steinberg::Vst;

// One parameter's changes in a process call, and a call's list of them: what a host hands in
// (automation) and takes back (the plug-in's output parameter changes).
class ValueQueue : public Vst::IParamValueQueue
{
public:
    explicit ValueQueue(Vst::ParamID i) : id(i) {}
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return static_cast<Steinberg::int32>(points.size());
    }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = points[static_cast<std::size_t>(index)].first;
        value = points[static_cast<std::size_t>(index)].second;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 offset, Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        index = getPointCount();
        points.emplace_back(offset, value);
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Vst::ParamValue>> points;
};

class ChangeList : public Vst::IParameterChanges
{
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        return static_cast<Steinberg::int32>(queues.size());
    }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<std::size_t>(index)].get()
                                                         : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id,
                                                       Steinberg::int32& index) override
    {
        for (std::size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->id == id)
            {
                index = static_cast<Steinberg::int32>(i);
                return queues[i].get();
            }
        index = getParameterCount();
        queues.push_back(std::make_unique<ValueQueue>(id));
        return queues.back().get();
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::unique_ptr<ValueQueue>> queues;
};

// The host: a loaded instance, an audio thread calling process() (which carries the host's
// automation of the morph position in and the plug-in's output parameter changes out), and what
// the host sees of the plug-in's edits, by either way.
class Host : private juce::AudioProcessorParameter::Listener
{
public:
    Host()
    {
        plugin = load();
        if (plugin == nullptr)
            return;
        plugin->enableAllBuses();
        plugin->prepareToPlay(48000.0, 512);
        uiThread = std::this_thread::get_id();
        const auto& parameters = plugin->getParameters();
        for (int i = 0; i < gyrelles::kNumParameters; ++i)
        {
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[i]))
                ids[static_cast<Vst::ParamID>(hosted->getParameterID().getLargeIntValue())] = i;
            if (!isMorphInput(i))
                parameters[i]->addListener(this);
        }
        morphXId = static_cast<Vst::ParamID>(
            dynamic_cast<juce::HostedAudioProcessorParameter*>(parameters[gyrelles::param::morphX])
                ->getParameterID()
                .getLargeIntValue());
    }

    ~Host()
    {
        stopAudio();
        if (plugin == nullptr)
            return;
        const auto& parameters = plugin->getParameters();
        for (int i = 0; i < gyrelles::kNumParameters; ++i)
            if (!isMorphInput(i))
                parameters[i]->removeListener(this);
        plugin->releaseResources();
    }

    // process() with 256 samples every 3 ms; with `automate`, every fourth call carries a new
    // morph position.
    void startAudio(bool automate)
    {
        running = true;
        audio = std::thread(
            [this, automate]
            {
                audioThread = std::this_thread::get_id();
                Steinberg::FUnknownPtr<Vst::IAudioProcessor> processor(componentOf(*plugin));
                std::vector<float> left(256), right(256), outLeft(256), outRight(256);
                float* inputs[] = {left.data(), right.data()};
                float* outputs[] = {outLeft.data(), outRight.data()};
                int n = 0;
                while (running)
                {
                    ChangeList in, out;
                    if (automate && n % 4 == 0)
                    {
                        Steinberg::int32 index = 0, point = 0;
                        in.addParameterData(morphXId, index)
                            ->addPoint(0, 0.35 + 0.3 * static_cast<double>((n / 4) % 20) / 20.0, point);
                    }
                    Vst::AudioBusBuffers inBus{}, outBus{};
                    inBus.numChannels = outBus.numChannels = 2;
                    inBus.channelBuffers32 = inputs;
                    outBus.channelBuffers32 = outputs;
                    Vst::ProcessData data{};
                    data.processMode = Vst::kRealtime;
                    data.symbolicSampleSize = Vst::kSample32;
                    data.numSamples = 256;
                    data.numInputs = data.numOutputs = 1;
                    data.inputs = &inBus;
                    data.outputs = &outBus;
                    data.inputParameterChanges = &in;
                    data.outputParameterChanges = &out;
                    processor->process(data);
                    for (const auto& queue : out.queues)
                        if (const auto found = ids.find(queue->id);
                            found != ids.end() && !isMorphInput(found->second))
                            for (const auto& [offset, value] : queue->points)
                                seen(found->second, static_cast<float>(value));
                    ++n;
                    std::this_thread::sleep_for(3ms);
                }
            });
    }

    void stopAudio()
    {
        running = false;
        if (audio.joinable())
            audio.join();
    }

    // Runs the host's UI thread for `seconds` and returns how many changes of morphed values the
    // host saw meanwhile.
    int morphUpdatesIn(double seconds)
    {
        const int before = updates.load();
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end)
            pump(10);
        return updates.load() - before;
    }

    // The quickest of three saves from a thread of the host's own while the UI thread waits for it.
    double stateCallMilliseconds()
    {
        double best = 1.0e9;
        for (int i = 0; i < 3; ++i)
        {
            const auto start = Clock::now();
            auto saved = std::async(std::launch::async, [this] { return componentState(*plugin); });
            if (saved.wait_for(20s) != std::future_status::ready)
            {
                std::fprintf(stderr, "a state call from a host thread never returned\n");
                std::abort();
            }
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return best;
    }

    // Edits the host received on another thread than its UI thread (its audio thread sees only
    // what process() hands back).
    int editsOffTheUiThread() const { return strayEdits.load(); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    // Taken in every edit the host receives; held while it restores.
    std::recursive_mutex hostLock;
    std::atomic<bool> lockInEdits{false};

private:
    static bool isMorphInput(int index)
    {
        return index == gyrelles::param::morphX || index == gyrelles::param::morphY ||
               index == gyrelles::param::morphSensitivity;
    }

    // An edit (performEdit through JUCE's host context).
    void parameterValueChanged(int index, float value) override
    {
        if (std::this_thread::get_id() != uiThread)
            ++strayEdits;
        std::unique_lock<std::recursive_mutex> lock(hostLock, std::defer_lock);
        if (lockInEdits)
            lock.lock();
        seen(index, value);
    }
    void parameterGestureChanged(int, bool) override {}

    void seen(int index, float value)
    {
        const std::lock_guard<std::mutex> guard(seenMutex);
        auto& last = lastSeen[index];
        if (last != value)
            ++updates;
        last = value;
    }

    std::thread audio;
    std::atomic<bool> running{false};
    std::thread::id uiThread, audioThread;
    std::map<Vst::ParamID, int> ids;
    Vst::ParamID morphXId = 0;
    std::mutex seenMutex;
    std::map<int, float> lastSeen;
    std::atomic<int> updates{0}, strayEdits{0};
};

} // namespace

TEST(HostLifecycle, MorphFollowsAutomationAndStateCallsReturnInEveryPhaseOfTheView)
{
    gyrelles::testing::ignoreXErrors();
    Host host;
    ASSERT_NE(host.plugin, nullptr);
    ASSERT_EQ(setComponentState(*host.plugin, projectWithDistinctStates(*host.plugin)), Steinberg::kResultOk);
    PlugInView view(*host.plugin);
    ASSERT_TRUE(view.ready());
    host.startAudio(true);

    const struct
    {
        const char* name;
        void (*enter)(PlugInView&);
    } phases[] = {
        {"never opened", [](PlugInView&) {}},
        {"attached", [](PlugInView& v) { ASSERT_TRUE(v.attach()); }},
        {"removed with the view kept", [](PlugInView& v) { v.remove(); }},
        {"released", [](PlugInView& v) { v.release(); }},
        {"attached again", [](PlugInView& v) { ASSERT_TRUE(v.attach()); }},
    };
    for (const auto& phase : phases)
    {
        phase.enter(view);
        pump(100);
        const int strayBefore = host.editsOffTheUiThread();
        const int updates = host.morphUpdatesIn(1.5);
        const double milliseconds = host.stateCallMilliseconds();
        std::printf("%-28s morph updates in 1.5 s: %3d, state call from a host thread: %.1f ms\n", phase.name,
                    updates, milliseconds);
        EXPECT_GE(updates, 5) << phase.name;
        EXPECT_LT(milliseconds, 50.0) << phase.name;
        EXPECT_EQ(host.editsOffTheUiThread() - strayBefore, 0) << phase.name;
    }
    host.stopAudio();
    view.release();
    pump(50);
}

// The host takes one lock in its edit callbacks and holds it while it restores or saves on its UI
// thread; the morph position moves under automation meanwhile. A restore used to wait for the
// plug-in's message thread, which was itself waiting for that lock inside a morph write: the
// restore never returned. Each call here must return within 50 ms (the quickest of three).
TEST(HostLifecycle, AHostLockHeldOverStateCallsNeverBlocksThem)
{
    gyrelles::testing::ignoreXErrors();
    for (const bool withEditor : {false, true})
    {
        Host host;
        ASSERT_NE(host.plugin, nullptr);
        const auto project = projectWithDistinctStates(*host.plugin);
        ASSERT_EQ(setComponentState(*host.plugin, project), Steinberg::kResultOk);
        PlugInView view(*host.plugin);
        ASSERT_TRUE(view.ready());
        if (withEditor)
            ASSERT_TRUE(view.attach());
        host.lockInEdits = true;
        host.startAudio(true);
        pump(300);

        // A watchdog: a call that never returns ends the run with a message rather than hanging it.
        std::atomic<bool> done{false};
        std::thread watchdog(
            [&]
            {
                const auto limit = Clock::now() + 20s;
                while (!done && Clock::now() < limit)
                    std::this_thread::sleep_for(10ms);
                if (!done)
                {
                    std::fprintf(stderr, "a state call under the host's lock never returned\n");
                    std::abort();
                }
            });
        double restore = 1.0e9, save = 1.0e9;
        for (int i = 0; i < 3; ++i)
        {
            {
                const std::lock_guard<std::recursive_mutex> lock(host.hostLock);
                // The host is busy with its lock held for a while, as when it loads a project;
                // whatever edit the plug-in sends meanwhile waits for the lock.
                std::this_thread::sleep_for(100ms);
                const auto start = Clock::now();
                EXPECT_EQ(setComponentState(*host.plugin, project), Steinberg::kResultOk);
                restore = std::min(restore,
                                   std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                const auto saveStart = Clock::now();
                componentState(*host.plugin);
                save = std::min(save,
                                std::chrono::duration<double, std::milli>(Clock::now() - saveStart).count());
            }
            pump(100);
        }
        done = true;
        watchdog.join();
        std::printf("%s: restore %.1f ms, save %.1f ms\n", withEditor ? "editor open" : "no editor", restore,
                    save);
        EXPECT_LT(restore, 50.0) << (withEditor ? "editor open" : "no editor");
        EXPECT_LT(save, 50.0) << (withEditor ? "editor open" : "no editor");
        host.stopAudio();
        view.release();
        pump(50);
    }
}

namespace
{

const juce::XmlElement* statesElement(const juce::XmlElement& root)
{
    return root.getChildByName("GYRELLES");
}

// The values of stored state `n` in a saved chunk, as text.
juce::String stateValues(const juce::XmlElement& root, int n)
{
    if (const auto* g = statesElement(root))
        for (const auto* state : g->getChildWithTagNameIterator("STATE"))
            if (state->getIntAttribute("n") == n)
                return state->getStringAttribute("values");
    return {};
}

} // namespace

namespace
{

// Counts the host's "project modified" marks: JUCE's hosting turns the plug-in's setDirty into a
// non-parameter state change of the instance.
struct DirtyMarks : juce::AudioProcessorListener
{
    std::atomic<int> count{0};
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }
};

} // namespace

// Through the bundle, what a project saves beside its parameters survives what the host hands a
// running instance: a preset without states keeps the instance's states; a newer build's states
// element (version 2, with attributes and children this build does not know) is saved again
// unchanged; and a host that hands a new instance its own default chunk still gets generated states
// from the first editor.
TEST(HostSavedStates, PresetsNewerElementsAndDefaultChunks)
{
    gyrelles::testing::ignoreXErrors();
    Host host;
    ASSERT_NE(host.plugin, nullptr);
    const auto project = projectWithDistinctStates(*host.plugin);
    ASSERT_EQ(setComponentState(*host.plugin, project), Steinberg::kResultOk);
    const auto ownXml = chunkXml(componentState(*host.plugin));
    ASSERT_NE(ownXml, nullptr);
    const auto state2 = stateValues(*ownXml, 2);
    ASSERT_NE(state2, stateValues(*ownXml, 1));

    // A preset saved without states (an older build's), with another gate length.
    auto preset = chunkXml(project);
    preset->deleteAllChildElementsWithTagName("GYRELLES");
    for (auto* param : preset->getChildWithTagNameIterator("PARAM"))
        if (param->getStringAttribute("id") == "midiControl3")
            param->setAttribute("value", 7000);
    ASSERT_EQ(setComponentState(*host.plugin, chunkOf(*preset)), Steinberg::kResultOk);
    const auto afterPreset = chunkXml(componentState(*host.plugin));
    EXPECT_EQ(stateValues(*afterPreset, 2), state2) << "a preset without states replaced the states";

    // A newer build's element.
    auto newer = chunkXml(project);
    auto* g = newer->getChildByName("GYRELLES");
    g->setAttribute("version", "2");
    g->setAttribute("lanes", "4");
    g->createNewChildElement("LANE")->setAttribute("values", "1000 2000");
    const auto format = juce::XmlElement::TextFormat().withoutHeader().singleLine();
    const auto newerText = g->toString(format);
    ASSERT_EQ(setComponentState(*host.plugin, chunkOf(*newer)), Steinberg::kResultOk);
    const auto afterNewer = chunkXml(componentState(*host.plugin));
    ASSERT_NE(statesElement(*afterNewer), nullptr);
    EXPECT_EQ(statesElement(*afterNewer)->toString(format), newerText);

    // A new instance handed a fresh instance's chunk, then its first editor.
    Host fresh;
    ASSERT_NE(fresh.plugin, nullptr);
    Host other;
    ASSERT_NE(other.plugin, nullptr);
    ASSERT_EQ(setComponentState(*fresh.plugin, componentState(*other.plugin)), Steinberg::kResultOk);
    DirtyMarks marks;
    fresh.plugin->addListener(&marks);
    PlugInView view(*fresh.plugin);
    ASSERT_TRUE(view.ready());
    ASSERT_TRUE(view.attach());
    pump(1000);
    view.release();
    pump(50);
    const auto generated = chunkXml(componentState(*fresh.plugin));
    ASSERT_NE(generated, nullptr);
    EXPECT_NE(stateValues(*generated, 1), stateValues(*generated, 2))
        << "the first editor generated no states";
    // The generation reached the host as a modified project (IComponentHandler2::setDirty).
    EXPECT_GE(marks.count.load(), 1);
    fresh.plugin->removeListener(&marks);
}

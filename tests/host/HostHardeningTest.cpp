// What a damaged project or a careless host hands the built bundle through its VST3 interfaces,
// below what JUCE's own host would send: each case crashed or corrupted the plug-in before the
// patches of patches/juce/ (named in patches/README.md).
#include "HostFixture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace gyrelles::hosttest;
namespace Vst = Steinberg::Vst;

namespace
{

// The wrapper's trailer: [plug-in chunk][int64 0][private data][int64 size]["JUCEPrivateData"].
constexpr size_t kIdentifierSize = 15;

struct Instance
{
    Instance()
    {
        plugin = load();
        if (plugin != nullptr)
        {
            plugin->enableAllBuses();
            plugin->prepareToPlay(48000.0, 512);
        }
    }
    ~Instance()
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// A component state whose parameters are all away from their defaults, and its saved values.
juce::MemoryBlock nonDefaultState(juce::AudioPluginInstance& plugin)
{
    const auto& table = gyrelles::parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        plugin.getParameters()[static_cast<int>(i)]->setValue(table[i].isSwitch ? 1.0f - table[i].defaultValue
                                                                                : 0.25f);
    return componentState(plugin);
}

class EventList : public Vst::IEventList
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override
    {
        return static_cast<Steinberg::int32>(events.size());
    }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = events[static_cast<size_t>(index)];
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API addEvent(Vst::Event& e) override
    {
        events.push_back(e);
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Vst::IEventList::iid))
        {
            *obj = this;
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Vst::Event> events;
};

// One call of IAudioProcessor::process with stereo buffers of `numSamples` and the given events.
Steinberg::tresult processRaw(juce::AudioPluginInstance& plugin, int numSamples, EventList& in,
                              EventList& out, Vst::ProcessContext* context = nullptr)
{
    Steinberg::FUnknownPtr<Vst::IAudioProcessor> processor(componentOf(plugin));
    EXPECT_TRUE(processor);
    std::vector<float> left(static_cast<size_t>(juce::jmax(1, numSamples)), 0.5f), right = left;
    std::vector<float> outLeft = left, outRight = left;
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    Vst::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputEvents = &in;
    data.outputEvents = &out;
    data.processContext = context;
    const auto result = processor->process(data);
    for (int i = 0; i < numSamples; ++i)
        EXPECT_EQ(outLeft[static_cast<size_t>(i)] + outRight[static_cast<size_t>(i)], 0.0f);
    return result;
}

} // namespace

// Flipping any one bit of the private data's size field (a damaged project) read outside the
// chunk; now the damaged section is skipped and the plug-in's own state is still restored.
TEST(HostChunks, DamagedPrivateDataSize)
{
    Instance source;
    ASSERT_NE(source.plugin, nullptr);
    const auto chunk = nonDefaultState(*source.plugin);
    const auto expected = savedValues(*source.plugin);
    ASSERT_EQ(expected.size(), 191u);
    ASSERT_GT(chunk.getSize(), kIdentifierSize + 16);
    const size_t sizeField = chunk.getSize() - kIdentifierSize - 8;

    Instance target;
    ASSERT_NE(target.plugin, nullptr);
    const auto defaults = componentState(*target.plugin);
    for (size_t bit = 0; bit < 64; ++bit)
    {
        auto damaged = chunk;
        damaged[sizeField + bit / 8] ^= static_cast<char>(1 << (bit % 8));
        setComponentState(*target.plugin, defaults);
        EXPECT_EQ(setComponentState(*target.plugin, damaged), Steinberg::kResultOk) << "bit " << bit;
        EXPECT_EQ(differences(expected, savedValues(*target.plugin)), "") << "bit " << bit;
    }
}

// Restores from the host's thread, alternating a project whose every value and morph position
// differ from the defaults with a default one: each save returns exactly what was restored. Under
// Linux the plug-in's messages run on a thread of JUCE's own until an editor attaches the host's
// run loop, and the morph, following the restored morph position there in the middle of a
// restore, wrote the previous stored states over the restored values in most runs.
TEST(HostChunks, RestoresAreNotUndoneByTheMorph)
{
    Instance source;
    ASSERT_NE(source.plugin, nullptr);
    const auto defaults = componentState(*source.plugin);
    const auto defaultValues = savedValues(*source.plugin);
    const auto changed = nonDefaultState(*source.plugin);
    const auto changedValues = savedValues(*source.plugin);
    ASSERT_NE(changedValues.at("Sequencer_Morph_X"), defaultValues.at("Sequencer_Morph_X"));

    Instance target;
    ASSERT_NE(target.plugin, nullptr);
    for (int round = 0; round < 200; ++round)
    {
        const bool even = round % 2 == 0;
        ASSERT_EQ(setComponentState(*target.plugin, even ? changed : defaults), Steinberg::kResultOk);
        EXPECT_EQ(differences(even ? changedValues : defaultValues, savedValues(*target.plugin)), "")
            << "round " << round;
    }
}

// The private data is read without trusting its counts: a child count of 2^31 - 1 made the
// wrapper allocate 16 GiB, an array of that many values looped for minutes. A well-formed
// "Bypass" still round-trips.
TEST(HostChunks, DamagedPrivateData)
{
    Instance source;
    ASSERT_NE(source.plugin, nullptr);
    const auto chunk = componentState(*source.plugin);
    const auto privateEnd = chunk.getSize() - kIdentifierSize - 8;
    const auto privateSize = static_cast<size_t>(
        juce::ByteOrder::littleEndianInt64(static_cast<const char*>(chunk.getData()) + privateEnd));
    const auto pluginPart = juce::MemoryBlock(chunk.getData(), privateEnd - privateSize);

    auto withPrivateData = [&](const juce::MemoryBlock& privateData)
    {
        juce::MemoryOutputStream out;
        out.write(pluginPart.getData(), pluginPart.getSize());
        out.write(privateData.getData(), privateData.getSize());
        out.writeInt64(static_cast<juce::int64>(privateData.getSize()));
        out << "JUCEPrivateData";
        return out.getMemoryBlock();
    };
    auto tree = [](std::initializer_list<std::uint8_t> afterType)
    {
        juce::MemoryOutputStream out;
        out << "JUCEPrivateData";
        out.writeByte(0);
        for (const auto b : afterType)
            out.writeByte(static_cast<char>(b));
        return out.getMemoryBlock();
    };
    const juce::MemoryBlock cases[] = {
        tree({0, 4, 0xff, 0xff, 0xff, 0x7f}), // no properties, 2^31 - 1 children
        tree({1, 'B', 'y', 'p', 'a', 's', 's', 0, 4, 0xff, 0xff, 0xff, 0x7f, 7, 4, 0xff, 0xff, 0xff, 0x7f}),
        tree({4, 0xff, 0xff, 0xff, 0x7f}),                                        // 2^31 - 1 properties
        tree({1, 'B', 'y', 'p', 'a', 's', 's', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8}), // a 2 GiB binary value
    };
    Instance target;
    ASSERT_NE(target.plugin, nullptr);
    for (const auto& privateData : cases)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(setComponentState(*target.plugin, withPrivateData(privateData)), Steinberg::kResultOk);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)); // a hang guard
    }

    // Bypass on, saved, restored into another instance and saved again: still on.
    auto* bypass = source.plugin->getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    bypass->setValue(1.0f);
    const auto bypassed = componentState(*source.plugin);
    ASSERT_EQ(setComponentState(*target.plugin, bypassed), Steinberg::kResultOk);
    const auto again = componentState(*target.plugin);
    EXPECT_EQ(again.getSize(), bypassed.getSize());
    EXPECT_EQ(juce::MemoryBlock(static_cast<const char*>(again.getData()) + again.getSize() - 48, 48),
              juce::MemoryBlock(static_cast<const char*>(bypassed.getData()) + bypassed.getSize() - 48, 48));
}

// NaN from the host, through the controller or the processing queue, was stored in the parameter
// (and the saved state then held the default instead of the value the user had set).
TEST(HostChunks, NonFiniteHostValues)
{
    Instance i;
    ASSERT_NE(i.plugin, nullptr);
    auto& params = i.plugin->getParameters();
    auto* swing = params[gyrelles::param::midiSwing];
    auto* gate = params[gyrelles::param::midiControl3];
    swing->setValue(0.5f);
    gate->setValue(0.5f);
    const auto before = savedValues(*i.plugin);

    swing->setValue(std::nanf("")); // message thread: straight to the controller
    std::thread([&] { gate->setValue(std::numeric_limits<float>::infinity()); }).join(); // the block's queue
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    i.plugin->processBlock(audio, midi);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(savedValues(*i.plugin), before);
}

// A one-byte 0xf0 reaches a plug-in as a SysEx data event of 2^32 - 1 bytes (the size a JUCE
// host computed for it); the wrapper turned that into a negative size and corrupted the heap.
TEST(HostMidi, MalformedSysEx)
{
    Instance i;
    ASSERT_NE(i.plugin, nullptr);
    static const std::uint8_t lone[] = {0xf0};
    for (const Steinberg::uint32 size : {0xffffffffu, 0xfffffffeu, 0x80000000u})
    {
        EventList in, out;
        Vst::Event e{};
        e.type = Vst::Event::kDataEvent;
        e.data.type = Vst::DataEvent::kMidiSysEx;
        e.data.bytes = lone + 1;
        e.data.size = size;
        in.events.push_back(e);
        EXPECT_EQ(processRaw(*i.plugin, 512, in, out), Steinberg::kResultTrue);
        for (const auto& event : out.events)
            EXPECT_NE(event.type, Vst::Event::kDataEvent);
    }
}

// SysEx messages at the longest a host's MidiBuffer carries (65,528 to 65,533 data bytes) with a note
// after them, in a stopped block with a tick: the wrapper's buffer wrapped their size to 0..5 bytes
// and hung or wrote the note inside the message (patches/juce/0007), and the plug-in dropped any
// message longer than its 64 KB reserve. Each now reaches the host whole, and the note after it.
TEST(HostMidi, SysExAtTheBufferLimit)
{
    Instance i;
    ASSERT_NE(i.plugin, nullptr);
    for (Steinberg::uint32 size = 65533; size >= 65528; --size)
    {
        std::vector<Steinberg::uint8> bytes(size);
        for (Steinberg::uint32 b = 0; b < size; ++b)
            bytes[b] = static_cast<Steinberg::uint8>((b * 5 + size) & 0x7f);
        EventList in, out;
        Vst::Event sysEx{};
        sysEx.type = Vst::Event::kDataEvent;
        sysEx.sampleOffset = 3;
        sysEx.data.type = Vst::DataEvent::kMidiSysEx;
        sysEx.data.bytes = bytes.data();
        sysEx.data.size = size;
        Vst::Event note{};
        note.type = Vst::Event::kNoteOnEvent;
        note.sampleOffset = 100;
        note.noteOn.pitch = 64;
        note.noteOn.velocity = 0.5f;
        note.noteOn.noteId = -1;
        in.events = {sysEx, note};
        Vst::ProcessContext context{};
        context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kProjectTimeMusicValid;
        context.tempo = 120.0;
        context.sampleRate = 48000.0;
        context.projectTimeMusic = 0.25; // a sixteenth: the stopped block passes its events on
        EXPECT_EQ(processRaw(*i.plugin, 512, in, out, &context), Steinberg::kResultTrue);
        bool sysExArrived = false, noteArrived = false;
        for (const auto& e : out.events)
        {
            if (e.type == Vst::Event::kDataEvent && e.data.size == size && e.sampleOffset == 3)
                sysExArrived = std::memcmp(e.data.bytes, bytes.data(), size) == 0;
            noteArrived = noteArrived || (e.type == Vst::Event::kNoteOnEvent && e.sampleOffset == 100 &&
                                          e.noteOn.pitch == 64);
        }
        EXPECT_TRUE(sysExArrived) << size;
        EXPECT_TRUE(noteArrived) << size;
    }
}

// Hosts (and the SDK's validator) ask for controller numbers up to 131; the map ends at 129.
TEST(HostMidi, ControllerAssignmentsStayInsideTheMap)
{
    Instance i; // loads the module
    ASSERT_NE(i.plugin, nullptr);
    juce::DynamicLibrary library;
    const auto so = juce::File(GYRELLES_BUNDLE).getChildFile("Contents/x86_64-linux/Gyrelles.so");
    ASSERT_TRUE(library.open(so.getFullPathName()));
    using GetFactory = Steinberg::IPluginFactory* (*)();
    auto* getFactory = reinterpret_cast<GetFactory>(library.getFunction("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    auto* factory = getFactory();
    Vst::IEditController* controller = nullptr;
    for (Steinberg::int32 c = 0; c < factory->countClasses() && controller == nullptr; ++c)
    {
        Steinberg::PClassInfo info{};
        factory->getClassInfo(c, &info);
        if (std::strcmp(info.category, kVstComponentControllerClass) == 0)
            factory->createInstance(info.cid, Vst::IEditController::iid,
                                    reinterpret_cast<void**>(&controller));
    }
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->initialize(nullptr), Steinberg::kResultOk);
    {
        Steinberg::FUnknownPtr<Vst::IMidiMapping> mapping(controller);
        ASSERT_TRUE(mapping);
        Vst::ParamID id = 0;
        EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), Steinberg::kResultTrue);
        EXPECT_EQ(mapping->getMidiControllerAssignment(0, 15, Vst::kPitchBend, id), Steinberg::kResultTrue);
        const struct
        {
            Steinberg::int32 bus;
            Steinberg::int16 channel;
            Vst::CtrlNumber controllerNumber;
        } outside[] = {{0, 0, Vst::kCountCtrlNumber},
                       {0, 0, Vst::kCtrlPolyPressure},
                       {0, 0, 255},
                       {0, 0, -1},
                       {0, 16, 7},
                       {0, -1, 7},
                       {1, 0, 7}};
        for (const auto& entry : outside)
            EXPECT_EQ(
                mapping->getMidiControllerAssignment(entry.bus, entry.channel, entry.controllerNumber, id),
                Steinberg::kResultFalse)
                << entry.bus << " " << entry.channel << " " << entry.controllerNumber;
    }
    controller->terminate();
    controller->release();
}

// Loads the built VST3 bundle from the build tree through JUCE's VST3 hosting, as a DAW does, and
// checks what a host sees of it.
#include "engine/ParameterTable.h"
#include "host/PluginHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

namespace
{

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->enableAllBuses();
        plugin->prepareToPlay(48000.0, 512);
    }
    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    juce::RangedAudioParameter* parameter(int index)
    {
        return dynamic_cast<juce::RangedAudioParameter*>(plugin->getParameters()[index]);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F(HostTest, IdentityAndMidi)
{
    const auto desc = plugin->getPluginDescription();
    EXPECT_EQ(desc.name, "Gyrelles");
    EXPECT_EQ(desc.manufacturerName, "Tolvane");
    EXPECT_EQ(desc.version, "1.2.0");
    EXPECT_TRUE(desc.category.contains("Fx")) << desc.category;
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_TRUE(plugin->producesMidi());

    // The single program a VST3 host lists has a name.
    auto* component = static_cast<Steinberg::Vst::IComponent*>(plugin->getPlatformSpecificData());
    ASSERT_NE(component, nullptr);
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units(component);
    ASSERT_TRUE(units);
    ASSERT_EQ(units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), Steinberg::kResultOk);
    EXPECT_EQ(list.programCount, 1);
    Steinberg::Vst::String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ(juce::String(
                  juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name))),
              "Default");
}

TEST_F(HostTest, ParametersInHostOrderWithDefaults)
{
    const auto& table = gyrelles::parameterTable();
    const auto& params = plugin->getParameters();
    // JUCE's VST3 wrapper may add a bypass parameter after ours.
    ASSERT_GE(params.size(), 191);
    for (int i = 0; i < 191; ++i)
    {
        const auto& entry = table[static_cast<std::size_t>(i)];
        auto* p = params[i];
        EXPECT_EQ(p->getName(100), juce::String(entry.name)) << i;
        const float expectedNormalised =
            entry.isSwitch ? entry.defaultValue
                           : (entry.defaultValue - entry.minimum) / (entry.maximum - entry.minimum);
        EXPECT_NEAR(p->getValue(), expectedNormalised, 1.0e-4) << entry.id;
        EXPECT_NEAR(p->getDefaultValue(), expectedNormalised, 1.0e-4) << entry.id;
    }
}

TEST_F(HostTest, AudioComesBackSilent)
{
    juce::AudioBuffer<float> audio(2, 512);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < 512; ++i)
            audio.setSample(c, i, std::sin(0.01f * static_cast<float>(i)) + 0.5f);
    juce::MidiBuffer midi;
    plugin->processBlock(audio, midi);
    EXPECT_EQ(audio.getMagnitude(0, 512), 0.0f);
}

TEST_F(HostTest, StateRoundTripThroughTheHostInterface)
{
    const auto& params = plugin->getParameters();
    // One number, one switch per family kind, set to non-default values.
    const std::pair<const char*, float> changes[] = {
        {"midiPitch5", 0.25f},         {"midiControl3", 0.9f},  {"AnimationSpeed", 1.0f},
        {"midiControl9", 0.0f},        {"midiLegato_7", 1.0f},  {"EuclideanType_3", 1.0f},
        {"EuclideanReversed_2", 1.0f}, {"addController", 0.5f},
    };
    for (const auto& [id, value] : changes)
        params[gyrelles::parameterIndex(id)]->setValueNotifyingHost(value);

    juce::MemoryBlock chunk;
    plugin->getStateInformation(chunk);
    ASSERT_GT(chunk.getSize(), 0u);

    juce::String error;
    auto second = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(second, nullptr) << error;
    second->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    const auto& restored = second->getParameters();
    for (int i = 0; i < 191; ++i)
        EXPECT_NEAR(restored[i]->getValue(), params[i]->getValue(), 1.0e-4)
            << gyrelles::parameterTable()[i].id;
    for (const auto& [id, value] : changes)
        EXPECT_NEAR(restored[gyrelles::parameterIndex(id)]->getValue(), value, 0.01) << id;
}

} // namespace

// Four notes recorded through the built bundle land in the plug-in's saved state (the engine's
// own writes go out as parameter changes of the processing call; JUCE's VST3 host forwards those
// to the plug-in's controller rather than to its own parameter objects, so the state is where the
// host-side result is read).
TEST_F(HostTest, RecordingWritesPitchStepsIntoTheSavedState)
{
    using namespace gyrelles;
    auto& params = plugin->getParameters();
    params[param::midiControl2]->setValueNotifyingHost((4.0f - 1.0f) / 21.0f); // 4 pitch steps
    params[param::recordSequencer]->setValueNotifyingHost(1.0f);

    gyrelles::host::ManualPlayHead playHead;
    plugin->setPlayHead(&playHead);
    juce::AudioBuffer<float> audio(2, 512);
    double ppq = 0.0;
    auto run = [&](std::initializer_list<juce::MidiMessage> in)
    {
        juce::MidiBuffer midi;
        for (const auto& m : in)
            midi.addEvent(m, 0);
        playHead.info.setIsPlaying(true);
        playHead.info.setBpm(120.0);
        playHead.info.setPpqPosition(ppq);
        plugin->processBlock(audio, midi);
        ppq += 512.0 / 24000.0;
    };
    run({}); // the first step reads the record switch
    const int notes[] = {61, 64, 67, 71};
    for (int note : notes)
    {
        run({juce::MidiMessage::noteOn(1, note, (juce::uint8)90)});
        run({juce::MidiMessage::noteOff(1, note)});
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

    juce::MemoryBlock chunk;
    plugin->getStateInformation(chunk);
    juce::String error;
    auto restored = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(restored, nullptr) << error;
    restored->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    const auto& got = restored->getParameters();
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_NEAR(got[param::midiPitch(n)]->getValue() * 127.0f, notes[n - 1], 0.01f) << n;
        EXPECT_NEAR(got[param::midiVolume(n)]->getValue() * 127.0f, 90.0f, 0.01f) << n;
    }
    EXPECT_NEAR(got[param::midiPitch(5)]->getValue() * 127.0f, 62.0f, 0.01f); // untouched
    EXPECT_EQ(got[param::recordSequencer]->getValue(), 0.0f);                 // recording switched itself off
}

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace
{

const auto& table()
{
    return gyrelles::parameterTable();
}

float valueOf(TolvaneProcessor& p, int index)
{
    return p.rawParameters[static_cast<std::size_t>(index)]->load();
}

void setPlain(TolvaneProcessor& p, const std::string& id, float plain)
{
    auto* param = p.parameters.getParameter(id);
    ASSERT_NE(param, nullptr) << id;
    param->setValueNotifyingHost(param->convertTo0to1(plain));
}

// Moves every parameter away from its default: numbers to a whole value inside the range,
// switches to the opposite state.
void setAllNonDefault(TolvaneProcessor& p)
{
    for (const auto& entry : table())
    {
        if (entry.isSwitch)
            setPlain(p, entry.id, entry.defaultValue != 0.0f ? 0.0f : 1.0f);
        else
            setPlain(p, entry.id, entry.defaultValue == entry.maximum ? entry.minimum : entry.maximum - 1.0f);
    }
}

std::vector<float> snapshot(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < table().size(); ++i)
        values.push_back(valueOf(p, static_cast<int>(i)));
    return values;
}

juce::MemoryBlock chunkOf(const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML(xmlText))
        juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return block;
}

} // namespace

TEST(Processor, TraitsAndLayout)
{
    TolvaneProcessor p;
    EXPECT_EQ(p.getName(), "APVTS Tutorial");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_TRUE(p.producesMidi());
    EXPECT_TRUE(p.isMidiEffect());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getProgramName(0), "Default");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(p.parameters.state.getType().toString(), "APVTSTutorial");

    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), 191);
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& entry = table()[static_cast<std::size_t>(i)];
        auto* withId = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->paramID, juce::String(entry.id));
        EXPECT_EQ(withId->getName(100), juce::String(entry.name));
        EXPECT_EQ(withId->getVersionHint(), 0);
        EXPECT_EQ(dynamic_cast<juce::AudioParameterBool*>(params[i]) != nullptr, entry.isSwitch) << entry.id;
        EXPECT_FLOAT_EQ(valueOf(p, i), entry.defaultValue) << entry.id;
        if (!entry.isSwitch)
        {
            EXPECT_FLOAT_EQ(withId->getNormalisableRange().interval, 0.01f) << entry.id;
            EXPECT_FLOAT_EQ(withId->getNormalisableRange().start, entry.minimum) << entry.id;
            EXPECT_FLOAT_EQ(withId->getNormalisableRange().end, entry.maximum) << entry.id;
        }
    }
}

TEST(Processor, StateRoundTripReproducesEveryValue)
{
    TolvaneProcessor source;
    setAllNonDefault(source);
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);

    auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "APVTSTutorial");
    EXPECT_EQ(xml->getNumChildElements(), 191);
    EXPECT_EQ(xml->getChildElement(0)->getTagName(), "PARAM");

    TolvaneProcessor restored;
    restored.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    const auto expected = snapshot(source);
    const auto actual = snapshot(restored);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << table()[i].id;
        EXPECT_NE(actual[i], table()[i].defaultValue) << table()[i].id;
    }
}

// Chunks that are not our state must leave every parameter as it was, without a crash or a hang.
TEST(Processor, ForeignOrBrokenChunksChangeNothing)
{
    TolvaneProcessor p;
    setAllNonDefault(p);
    const auto before = snapshot(p);

    juce::MemoryBlock valid;
    p.getStateInformation(valid);

    std::mt19937 rng(7);
    juce::MemoryBlock randomBytes(4096);
    for (size_t i = 0; i < randomBytes.getSize(); ++i)
        randomBytes[i] = static_cast<char>(rng());
    juce::MemoryBlock huge(32 * 1024 * 1024);
    for (size_t i = 0; i < huge.getSize(); i += 4096)
        huge[i] = static_cast<char>(rng());

    std::vector<juce::MemoryBlock> chunks;
    chunks.emplace_back();                                     // empty
    chunks.emplace_back(valid.getData(), valid.getSize() / 2); // truncated
    chunks.emplace_back(valid.getData(), 10);                  // header only
    chunks.push_back(randomBytes);                             // noise
    chunks.push_back(huge);                                    // 32 MB of mostly zeros
    chunks.push_back(chunkOf("<OtherPlugin><PARAM id=\"midiPitch1\" value=\"3\"/></OtherPlugin>"));
    juce::MemoryBlock rawXml; // XML text without the binary header
    rawXml.append("<APVTSTutorial/>", 16);
    chunks.push_back(rawXml);

    for (const auto& chunk : chunks)
    {
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(snapshot(p), before) << "chunk of " << chunk.getSize() << " bytes";
    }
    p.setStateInformation(nullptr, 100);
    EXPECT_EQ(snapshot(p), before);
}

// Odd values inside a chunk of our own format: clamped by the parameters, unknown IDs ignored.
// The framework's own rules hold for the rest: a parameter whose PARAM is missing, or whose PARAM
// has no value, returns to its default, and any child element is matched by its "id" alone.
TEST(Processor, OddValuesInOurFormat)
{
    TolvaneProcessor p;
    setPlain(p, "midiPitch2", 10.0f);
    setPlain(p, "midiControl4", 5.0f);
    const auto chunk = chunkOf("<APVTSTutorial>"
                               "<PARAM id=\"midiPitch1\" value=\"500\"/>"
                               "<PARAM id=\"midiControl3\" value=\"-7\"/>"
                               "<PARAM id=\"midiControl5\" value=\"abc\"/>"
                               "<PARAM id=\"midiControl4\"/>"
                               "<PARAM id=\"noSuchParameter\" value=\"1\"/>"
                               "<PARAM value=\"1\"/>"
                               "<SOMETHING id=\"midiPitch3\" value=\"1\"/>"
                               "<PARAM id=\"Arpeggiator_1\" value=\"0.7\"/>"
                               "<PARAM id=\"midiControl6\" value=\"12.9\"/>"
                               "</APVTSTutorial>");
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));

    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::midiPitch(1)), 127.0f); // clamped to the maximum
    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::midiControl3), 100.0f); // clamped to the minimum
    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::midiControl5), 1.0f);   // non-numeric reads as 0, clamped
    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::midiControl4), 1.0f);   // no value: default
    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::midiPitch(2)), 48.0f);  // missing PARAM: default
    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::midiPitch(3)), 1.0f);   // matched by id
    EXPECT_FLOAT_EQ(valueOf(p, gyrelles::param::arpeggiator1), 1.0f);   // switches snap
    EXPECT_NEAR(valueOf(p, gyrelles::param::midiControl6), 12.9f, 0.001f);

    // The restored state is still complete and saves every parameter again.
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(xml, nullptr);
    std::set<int> saved_ids;
    for (auto* child : xml->getChildIterator())
        if (const int index = gyrelles::parameterIndex(child->getStringAttribute("id").toStdString());
            index >= 0)
            saved_ids.insert(index);
    EXPECT_EQ(saved_ids.size(), 191u);
}

TEST(Processor, AudioIsAlwaysCleared)
{
    TolvaneProcessor p;
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> audio(2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            audio.setSample(c, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock(audio, midi);
    EXPECT_EQ(audio.getMagnitude(0, 512), 0.0f);
}

// Values the engine writes itself (recorded notes, held chords) must read back exactly: every
// note number and velocity, every step count.
TEST(Processor, EngineWritesReadBackExactly)
{
    TolvaneProcessor p;
    auto& engine = p.engine();
    for (int x = 0; x <= 127; ++x)
    {
        p.writeParameter(gyrelles::param::midiPitch(3), static_cast<float>(x));
        p.writeParameter(gyrelles::param::midiVolume(5), static_cast<float>(x));
        engine.loadArrays();
        ASSERT_EQ(engine.pitchValues[3], x);
        ASSERT_EQ(engine.velocityValues[5], x);
    }
    for (int steps = 1; steps <= 22; ++steps)
    {
        p.writeParameter(gyrelles::param::midiControl2, static_cast<float>(steps));
        engine.loadArrays();
        ASSERT_EQ(engine.pitchSteps, std::min(steps, 21));
    }
    p.writeParameter(gyrelles::param::recordSequencer, 0.0f);
    EXPECT_EQ(p.rawParameters[gyrelles::param::recordSequencer]->load(), 0.0f);
}

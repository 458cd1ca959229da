#include "../fuzz/StateFuzzInput.h"
#include "instance/StateChunkCheck.h"
#include "plugin/PluginProcessor.h"
#include "support/PluginRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace
{

using gyrelles::testing::setPlain;

const auto& table()
{
    return gyrelles::parameterTable();
}

float valueOf(TolvaneProcessor& p, int index)
{
    return p.rawParameters[static_cast<std::size_t>(index)]->load();
}

// Moves every parameter away from its default: numbers to a whole value inside the range,
// switches to the opposite state.
// The morph follows its position and sensitivity parameters on a thread of the instance's own:
// they are set first, and the other parameters once the morph has written what it follows.
void setAllNonDefault(TolvaneProcessor& p)
{
    const auto nonDefault = [](const gyrelles::ParameterSpec& entry)
    {
        if (entry.isSwitch)
            return entry.defaultValue != 0.0f ? 0.0f : 1.0f;
        return entry.defaultValue == entry.maximum ? entry.minimum : entry.maximum - 1.0f;
    };
    for (const int index :
         {gyrelles::param::morphX, gyrelles::param::morphY, gyrelles::param::morphSensitivity})
        setPlain(p, table()[static_cast<std::size_t>(index)].id,
                 nonDefault(table()[static_cast<std::size_t>(index)]));
    while (!p.morphDriver().followed())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

int numChildrenNamed(const juce::XmlElement& xml, const char* tag)
{
    int count = 0;
    for (auto* child : xml.getChildWithTagNameIterator(tag))
        count += child != nullptr ? 1 : 0;
    return count;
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
    EXPECT_EQ(numChildrenNamed(*xml, "PARAM"), 191);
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

// Odd values inside a chunk of our own format: numbers clamped to their range and step, switches
// exactly 0 or 1. Each parameter takes the first readable value of a PARAM child with its id, or
// its default when there is none (no PARAM, no value, not a finite number): the state alone
// decides the result. Other elements and unknown ids are ignored.
TEST(Processor, OddValuesInOurFormat)
{
    TolvaneProcessor p;
    setAllNonDefault(p);
    const auto chunk = chunkOf("<APVTSTutorial>"
                               "<PARAM id=\"midiPitch1\" value=\"500\"/>"
                               "<PARAM id=\"midiControl3\" value=\"-7\"/>"
                               "<PARAM id=\"midiControl5\" value=\"abc\"/>"
                               "<PARAM id=\"midiControl4\"/>"
                               "<PARAM id=\"noSuchParameter\" value=\"1\"/>"
                               "<PARAM value=\"1\"/>"
                               "<SOMETHING id=\"midiPitch3\" value=\"1\"/>"
                               "<PARAM id=\"Arpeggiator_1\" value=\"0.7\"/>"
                               "<PARAM id=\"midiControl9\" value=\"0.2\"/>"
                               "<PARAM id=\"midiControl6\" value=\"12.9\"/>"
                               "<PARAM id=\"midiControl8\" value=\"12abc\"/>"
                               "<PARAM id=\"midiSwing\" value=\"nan\"/>"
                               "<PARAM id=\"midiSwing\" value=\"7\"/>"
                               "<PARAM id=\"midiVolume1\" value=\"5\"/>"
                               "<PARAM id=\"midiVolume1\" value=\"9\"/>"
                               "</APVTSTutorial>");
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));

    using namespace gyrelles::param;
    const struct
    {
        int index;
        float expected;
        const char* why;
    } entries[] = {
        {midiPitch(1), 127.0f, "clamped to the maximum"},
        {midiControl3, 100.0f, "clamped to the minimum"},
        {midiControl5, 100.0f, "not a number: default"},
        {midiControl4, 1.0f, "no value: default"},
        {midiPitch(2), 48.0f, "no PARAM: default"},
        {midiPitch(3), 72.0f, "only a foreign element names it: default"},
        {arpeggiator1, 1.0f, "switch at 0.7: on"},
        {midiControl9, 0.0f, "switch at 0.2: off"},
        {midiControl6, 12.9f, "on the 0.01 step"},
        {midiControl8, 100.0f, "trailing text: default"},
        {midiSwing, 7.0f, "NaN skipped, the next PARAM read"},
        {midiVolume(1), 5.0f, "the first PARAM wins"},
    };
    for (const auto& entry : entries)
        EXPECT_FLOAT_EQ(valueOf(p, entry.index), entry.expected) << entry.why;
    for (const int index : {arpeggiator1, midiControl9})
    {
        const float raw = p.getParameters()[index]->getValue();
        EXPECT_TRUE(raw == 0.0f || raw == 1.0f) << raw;
    }

    // The restored state is still complete and saves every parameter, and nothing else, again.
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(xml, nullptr);
    std::set<int> saved_ids;
    for (auto* child : xml->getChildIterator())
        if (const int index = gyrelles::parameterIndex(child->getStringAttribute("id").toStdString());
            index >= 0 && child->hasTagName("PARAM"))
            saved_ids.insert(index);
    EXPECT_EQ(saved_ids.size(), 191u);
    EXPECT_EQ(numChildrenNamed(*xml, "PARAM"), 191); // and nothing else of the chunk
    EXPECT_EQ(numChildrenNamed(*xml, "EDITOR"), 1);  // the editor's zoom
    EXPECT_EQ(xml->getNumChildElements(), 191 + numChildrenNamed(*xml, "GYRELLES") + 1);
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

// The text checks that keep a damaged or foreign state away from the XML parser, one pass each.
TEST(StateTextCheck, Verdicts)
{
    using V = gyrelles::StateTextVerdict;
    std::string deep;
    for (int i = 0; i < 30000; ++i)
        deep += "<a>";
    std::string sixteen, seventeen;
    for (int i = 0; i < 16; ++i)
        sixteen = "<a>" + sixteen + "</a>";
    seventeen = "<b>" + sixteen + "</b>";
    const struct
    {
        std::string text;
        V verdict;
    } entries[] = {
        {"", V::ok},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><APVTSTutorial><PARAM id=\"a\" "
         "value=\"1\"/></APVTSTutorial>",
         V::ok},
        {"<APVTSTutorial><!-- a comment --><GYRELLES version=\"1\"><STATE "
         "n=\"1\"/></GYRELLES></APVTSTutorial>",
         V::ok},
        {"<a b=\"x > y / z\" c='&lt;'></a>", V::ok},
        {"<a>caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9</a>", V::ok},
        {sixteen, V::ok},
        {std::string(1024 * 1024 + 1, ' '), V::tooLarge},
        {"<a b=\"\xff\"/>", V::invalidUtf8},
        {"<a b=\"\xc3\"/>", V::invalidUtf8},             // truncated sequence
        {"<a b=\"\xc0\xaf\"/>", V::invalidUtf8},         // overlong '/'
        {"<a b=\"\xed\xa0\x80\"/>", V::invalidUtf8},     // surrogate
        {"<a b=\"\xf4\x90\x80\x80\"/>", V::invalidUtf8}, // above U+10FFFF
        {std::string("<a>\0</a>", 8), V::invalidUtf8},
        {"<APVTSTutorial><?a?>x</APVTSTutorial>", V::processingInstruction},
        {"<?xml version=\"1.0\"?><?xml-stylesheet href=\"x\"?><a/>", V::processingInstruction},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", V::declaration},
        {"<a><![CDATA[x]]></a>", V::declaration},
        {deep, V::tooDeep},
        {seventeen, V::tooDeep},
        {"<a", V::malformed},
        {"<a b=\"unterminated/></a>", V::malformed},
        {"<a><!-- unterminated</a>", V::malformed},
        {"<a></a></a>", V::malformed},
        {"<a><b></a>", V::malformed},
        {"<?xml version=\"1.0\"", V::malformed},
        {"<a b=\"<?x?>\"/>", V::malformed}, // no '<' inside a value
        {"<a><b c\" d=\"<?x?>e\"/></a>", V::malformed},
    };
    for (const auto& entry : entries)
        EXPECT_EQ(gyrelles::checkStateText(entry.text), entry.verdict) << entry.text.substr(0, 80);
}

TEST(StateTextCheck, Values)
{
    const struct
    {
        const char* text;
        std::optional<double> value;
    } entries[] = {
        {"0", 0.0}, {"12.9", 12.9}, {"-7", -7.0}, {"1e-05", 1e-05}, {"", {}},      {"abc", {}}, {"12abc", {}},
        {" 1", {}}, {"nan", {}},    {"-nan", {}}, {"inf", {}},      {"1e999", {}}, {"+1", {}},  {"0x10", {}},
    };
    for (const auto& entry : entries)
        EXPECT_EQ(gyrelles::parseStateValue(entry.text), entry.value) << entry.text;
}

namespace
{

// A committed seed of the state fuzz target, as the chunk the target hands to the processor.
juce::MemoryBlock seedChunk(const char* name)
{
    juce::MemoryBlock bytes;
    const auto file = juce::File(GYRELLES_STATE_SEEDS).getChildFile(name);
    EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
    return gyrelles::fuzz::chunkFromFuzzInput(static_cast<const std::uint8_t*>(bytes.getData()),
                                              bytes.getSize());
}

std::vector<float> rawValues(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

juce::String savedText(TolvaneProcessor& p)
{
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    return juce::String::fromUTF8(static_cast<const char*>(saved.getData()) + 8,
                                  static_cast<int>(saved.getSize()) - 9);
}

} // namespace

// Chunks that hung or crashed the host, or were kept and saved again, each also a fuzz seed: a
// refused chunk changes no raw value and comes back at once; an accepted one never leaves a
// value that is not a finite number, and nothing but our own elements is saved again.
TEST(Processor, DamagedChunksFromOutside)
{
    using namespace gyrelles::param;
    const struct
    {
        const char* seed;
        bool refused;
        int index;      // a parameter the chunk sets, when it is accepted
        float expected; // its plain value afterwards
    } entries[] = {
        {"pi-inside-element", true, 0, 0.0f},               // JUCE's parser looped for ever
        {"invalid-utf8-value", true, 0, 0.0f},              // looped for ever
        {"nested-30000", true, 0, 0.0f},                    // 90 KB, overflowed the stack
        {"fuzz-pi-after-damaged-attribute", true, 0, 0.0f}, // looped for ever: quotes out of step
        {"doctype-entity", true, 0, 0.0f},
        {"truncated", true, 0, 0.0f},
        {"foreign-root", true, 0, 0.0f},
        {"no-header", true, 0, 0.0f},
        {"nan-value", false, midiSwing, 0.0f}, // was stored as NaN and saved back
        {"nan-entity", false, midiSwing, 0.0f},
        {"inf-value", false, midiSwing, 0.0f},
        {"unknown-elements", false, midiPitch(1), 64.0f}, // were kept and saved back
        {"stored-states-element", false, midiPitch(1), 64.0f},
        {"length-past-end", false, midiPitch(1), 3.0f}, // the header's length is cut to the chunk
    };
    for (const auto& entry : entries)
    {
        SCOPED_TRACE(entry.seed);
        TolvaneProcessor p;
        setAllNonDefault(p);
        const auto before = rawValues(p);
        const auto chunk = seedChunk(entry.seed);
        const auto start = std::chrono::steady_clock::now();
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::seconds(5)); // a hang guard, not a speed target
        if (entry.refused)
        {
            EXPECT_EQ(rawValues(p), before);
            continue;
        }
        EXPECT_FLOAT_EQ(valueOf(p, entry.index), entry.expected);
        for (const float value : snapshot(p))
            EXPECT_TRUE(std::isfinite(value));
        const auto text = savedText(p);
        EXPECT_FALSE(text.containsIgnoreCase("nan") || text.containsIgnoreCase("inf")) << text;
        EXPECT_FALSE(text.contains("JUNK") || text.contains("MORE") || text.contains("noSuchParameter"));
    }
}

// Chunks far larger than any state are refused before anything is parsed or kept.
TEST(Processor, OversizedChunksAreRefused)
{
    TolvaneProcessor p;
    setAllNonDefault(p);
    const auto before = rawValues(p);
    juce::String text = "<APVTSTutorial><PARAM id=\"midiPitch1\" value=\"64\"/>";
    juce::String junk = "<JUNK a=\"" + juce::String::repeatedString("x", 1000) + "\"/>";
    text += juce::String::repeatedString(junk, 50 * 1024); // 50 MB of unknown elements
    text += "</APVTSTutorial>";
    juce::MemoryBlock chunk;
    {
        juce::MemoryOutputStream out(chunk, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
        out << text;
        out.writeByte(0);
    }
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(rawValues(p), before);
}

// A host may leave a switch at any raw value (0.67); a state holding 1 must bring it to exactly
// 1, and one holding 0 to exactly 0, like every other parameter whose raw value differs.
TEST(Processor, RestoreReproducesRawValuesExactly)
{
    using namespace gyrelles::param;
    TolvaneProcessor source;
    setAllNonDefault(source);
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);
    const auto saved = rawValues(source);

    TolvaneProcessor p;
    const struct
    {
        int index;
        float raw;
    } strays[] = {
        {midiControl9, 0.67f},  {midiControl9, 0.3f},    {arpeggiator1, 0.67f},  {arpeggiator1, 0.2f},
        {midiLegato(3), 0.51f}, {midiPitch(4), 0.4999f}, {midiSwing, 0.123456f},
    };
    for (const auto& stray : strays)
    {
        p.getParameters()[stray.index]->setValueNotifyingHost(stray.raw);
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(p.getParameters()[stray.index]->getValue(), saved[static_cast<std::size_t>(stray.index)])
            << table()[static_cast<std::size_t>(stray.index)].id << " left at " << stray.raw;
    }
    EXPECT_EQ(rawValues(p), saved);

    // Saving the restored state gives the same bytes.
    juce::MemoryBlock again;
    p.getStateInformation(again);
    EXPECT_EQ(again, chunk);
}

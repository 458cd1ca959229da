// The stored states in the saved project and the morph driven by the parameters, through the
// processor: no editor.

#include "instance/SavedStates.h"
#include "plugin/PluginProcessor.h"
#include "support/PluginRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

using namespace gyrelles;

namespace
{

using gyrelles::testing::plain;
using gyrelles::testing::setPlain;

void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// Gives the instance's morph thread time to follow a change of the morph parameters: until `done`
// holds, or for `limit` when it never does.
template <typename Done> void settle(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::vector<float> parameterValues(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (const auto& entry : parameterTable())
        values.push_back(plain(p, entry.id));
    return values;
}

juce::MemoryBlock chunkOf(TolvaneProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

void restore(TolvaneProcessor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

std::unique_ptr<juce::XmlElement> xmlOf(const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
}

juce::MemoryBlock chunkFromXml(const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(xml, chunk);
    return chunk;
}

// Three states that differ in a blended and a switched item.
void giveDistinctStates(TolvaneProcessor& p)
{
    morph::StoredState s1, s2, s3;
    s1.GateLength = 3000;
    s2.GateLength = 1000;
    s3.GateLength = 1000;
    s1.SequencerHumanise = 60;
    s2.SequencerRange = 64.5f;
    s2.VelocityMute[3] = 1.0f;
    s3.ES[2] = {3, 13, 5, 2, 16, true, false};
    for (int n : {3, 4, 5, 6})
        s2.Kill[static_cast<std::size_t>(n)] = true;
    auto& m = p.instanceState().morph;
    m.setStoredState(1, s1);
    m.setStoredState(2, s2);
    m.setStoredState(3, s3);
}

int numberOfStatesElements(const juce::XmlElement& root)
{
    int n = 0;
    for (const auto* child : root.getChildWithTagNameIterator("GYRELLES"))
        n += child != nullptr ? 1 : 0;
    return n;
}

void expectSameStates(TolvaneProcessor& a, TolvaneProcessor& b)
{
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(a.instanceState().morph.storedState(k), b.instanceState().morph.storedState(k))
            << "state " << k;
}

// Counts what reaches the host: value changes and gesture ends per parameter index.
struct HostLog : juce::AudioProcessorListener
{
    std::map<int, int> changes, gestureBegins, gestureEnds;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        ++changes[index];
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        ++gestureBegins[index];
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        ++gestureEnds[index];
    }
    int total() const
    {
        int n = 0;
        for (const auto& c : changes)
            n += c.second;
        return n;
    }
};

// Item i of a STATE's values replaced by `text` (or dropped when empty).
void setValueToken(juce::XmlElement& state, int i, const juce::String& text)
{
    auto tokens = juce::StringArray::fromTokens(state.getStringAttribute("values"), " ", "");
    if (text.isEmpty())
        tokens.remove(i);
    else
        tokens.set(i, text);
    state.setAttribute("values", tokens.joinIntoString(" "));
}

juce::XmlElement& stateChild(juce::XmlElement& g, int n)
{
    for (auto* child : g.getChildIterator())
        if (child->getIntAttribute("n") == n)
            return *child;
    throw std::runtime_error("no state " + std::to_string(n));
}

} // namespace

// The chunk carries the three states after the parameters; a fresh instance restores all 191
// parameters and the states from it, and neither the restore nor the message loop afterwards
// morphs or loads anything.
TEST(SavedStates, ChunkRestoresParametersAndStatesInAFreshInstance)
{
    TolvaneProcessor source;
    giveDistinctStates(source);
    source.instanceState().morph.options.excludeRhythm = true;
    source.instanceState().morph.Gyrelle_Solo = false;
    source.instanceState().Randomisation_Level = 3;
    const std::pair<const char*, float> values[] = {{"Sequencer_Morph_X", 20}, {"Sequencer_Morph_Y", 70},
                                                    {"midiControl3", 4321},    {"midiControl8", 60.5f},
                                                    {"EuclideanBeats_2", 9},   {"midiSequencer7", 1},
                                                    {"Morph_Sensitivity", 70}};
    for (const auto& [id, value] : values)
        setPlain(source, id, value);
    source.morphDriver().stateRestored(); // the values above are the project, not a move
    const auto chunk = chunkOf(source);

    const auto xml = xmlOf(chunk);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildElement(191)->getTagName(), "GYRELLES");
    EXPECT_EQ(xml->getChildElement(191)->getNumChildElements(), 3);
    EXPECT_EQ(xml->getChildElement(190)->getTagName(), "PARAM");

    TolvaneProcessor fresh;
    restore(fresh, chunk);
    pump();
    EXPECT_EQ(parameterValues(fresh), parameterValues(source));
    expectSameStates(fresh, source);
    const auto& m = fresh.instanceState().morph;
    EXPECT_TRUE(m.options.excludeRhythm);
    EXPECT_FALSE(m.Gyrelle_Solo);
    EXPECT_EQ(fresh.instanceState().Randomisation_Level, 3);
    EXPECT_EQ(m.storedState(1).SequencerHumanise, 60);
    EXPECT_EQ(m.storedState(2).SequencerRange, 64.5f);
    EXPECT_EQ(m.storedState(2).VelocityMute[3], 1.0f);

    // Saved again, the chunk is the same.
    EXPECT_EQ(chunkOf(fresh), chunk);
}

// A reader that binds PARAM children only, as every earlier build does, loads the new chunk.
TEST(SavedStates, OldReaderLoadsTheNewChunk)
{
    TolvaneProcessor source;
    giveDistinctStates(source);
    setPlain(source, "midiPitch3", 17);
    setPlain(source, "EuclideanType_4", 3);
    setPlain(source, "midiSequencer40", 1);
    const auto chunk = chunkOf(source);

    TolvaneProcessor old;
    const auto xml = xmlOf(chunk);
    ASSERT_NE(xml, nullptr);
    ASSERT_NE(xml->getChildByName("GYRELLES"), nullptr);
    old.parameters.replaceState(juce::ValueTree::fromXml(*xml));
    EXPECT_EQ(parameterValues(old), parameterValues(source));
}

// A damaged GYRELLES child counts as absent: the parameters are restored as saved, the states are
// filled from them, nothing else is written. Values out of range are no damage: they are clamped.
TEST(SavedStates, DamagedChildChangesNothingElse)
{
    TolvaneProcessor source;
    giveDistinctStates(source);
    setPlain(source, "midiControl3", 5000);
    setPlain(source, "midiPitch2", 40);
    const auto good = chunkOf(source);
    namespace item = morph::item;
    using Mutation = std::function<void(juce::XmlElement&)>;
    struct Case
    {
        const char* name;
        Mutation mutate;
        bool readable;
    };
    const auto token = [](int state, int i, const char* text)
    { return [=](juce::XmlElement& g) { setValueToken(stateChild(g, state), i, text); }; };
    const Case cases[] = {
        {"version 2", [](auto& g) { g.setAttribute("version", 2); }, false},
        {"no version", [](auto& g) { g.removeAttribute("version"); }, false},
        {"state 3 missing", [](auto& g) { g.removeChildElement(&stateChild(g, 3), true); }, false},
        {"state 1 twice", [](auto& g) { stateChild(g, 2).setAttribute("n", 1); }, false},
        {"state 4", [](auto& g) { stateChild(g, 3).setAttribute("n", 4); }, false},
        {"state number text", [](auto& g) { stateChild(g, 3).setAttribute("n", "three"); }, false},
        {"no values", [](auto& g) { stateChild(g, 1).removeAttribute("values"); }, false},
        {"a word", token(1, item::SequencerHumanise, "sixty"), false},
        {"inf", token(2, item::SequencerHumanise, "inf"), false},
        {"nan", token(3, item::SequencerHumanise, "nan"), false},
        {"trailing text", token(1, item::SequencerHumanise, "60x"), false},
        {"one item short", token(1, item::VelocityMute(8), ""), false},
        {"one item more", token(1, item::VelocityMute(8), "0 1"), false},
        {"double space", token(1, item::GateLength, " 3000"), false},
        {"states replaced", [](auto& g) { g.deleteAllChildElements(); }, false},
        {"huge gate", token(1, item::GateLength, "1e30"), true},
        {"beats -26", token(1, item::ES(1, item::Beats), "-26"), true},
        {"odd indicator", [](auto& g) { g.setAttribute("indicatorX", "-1e20"); }, true},
        {"odd options", [](auto& g) { g.setAttribute("MorphMode", "maybe"); }, true},
    };
    for (const auto& c : cases)
    {
        auto xml = xmlOf(good);
        c.mutate(*xml->getChildByName("GYRELLES"));
        TolvaneProcessor p;
        restore(p, chunkFromXml(*xml));
        pump();
        EXPECT_EQ(parameterValues(p), parameterValues(source)) << c.name;
        const auto& m = p.instanceState().morph;
        if (c.readable)
        {
            EXPECT_EQ(m.storedState(2), source.instanceState().morph.storedState(2)) << c.name;
            EXPECT_LE(m.storedState(1).GateLength, 9000) << c.name;
            EXPECT_GE(m.storedState(1).ES[1].Beats, 2) << c.name;
            EXPECT_GE(m.currentX_i, morph::padGeometry().T1_x3) << c.name;
            EXPECT_TRUE(m.options.morphMode) << c.name;
        }
        else
            for (int k = 1; k <= 3; ++k)
            {
                EXPECT_EQ(m.storedState(k).GateLength, 5000) << c.name;
                EXPECT_EQ(m.storedState(k).Pitch[2], 40) << c.name;
            }
    }
}

// A project saved before the states were saved: the states come from its parameters, and no
// parameter is written beyond what the chunk restores.
TEST(SavedStates, ChunkWithoutStatesFillsThemWithoutWriting)
{
    TolvaneProcessor source;
    setPlain(source, "midiControl5", 64.5f);
    setPlain(source, "Sequencer_Morph_X", 10);
    auto xml = xmlOf(chunkOf(source));
    xml->deleteAllChildElementsWithTagName("GYRELLES");
    const auto oldChunk = chunkFromXml(*xml);

    TolvaneProcessor p;
    giveDistinctStates(p);
    restore(p, oldChunk);
    HostLog log;
    p.addListener(&log);
    restore(p, oldChunk);
    pump();
    p.removeListener(&log);
    EXPECT_EQ(log.total(), 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(p.instanceState().morph.storedState(k).SequencerRange, 64.5f) << k;
    EXPECT_TRUE(p.instanceState().morph.Gyrelle_Solo);
}

TEST(SavedStates, TwoInstancesKeepSeparateStates)
{
    TolvaneProcessor a, b;
    giveDistinctStates(a);
    setPlain(b, "midiPitch1", 5);
    b.instanceState().morph.store(2, b.morphDriver());
    EXPECT_EQ(b.instanceState().morph.storedState(2).Pitch[1], 5);
    EXPECT_EQ(a.instanceState().morph.storedState(2).GateLength, 1000);
    EXPECT_EQ(b.instanceState().morph.storedState(2).GateLength, 3000);
    EXPECT_EQ(a.instanceState().morph.storedState(2).Pitch[1], 0);

    restore(b, chunkOf(a));
    expectSameStates(a, b);
    b.instanceState().morph.store(1, b.morphDriver());
    EXPECT_NE(a.instanceState().morph.storedState(1), b.instanceState().morph.storedState(1));
}

// Host automation of the morph position, from the audio thread and with no editor, morphs; a
// restored project with another morph position does not.
TEST(SavedStates, AutomationMorphsRestoringDoesNot)
{
    TolvaneProcessor p;
    setPlain(p, "Sequencer_Morph_X", 30);
    setPlain(p, "Sequencer_Morph_Y", 50.1f); // with X 50: pixel (438, 201)
    auto chunkAt30 = chunkOf(p);
    restore(p, chunkAt30);
    giveDistinctStates(p);
    pump();
    EXPECT_EQ(plain(p, "midiControl3"), 3000.0f);

    std::thread automation([&p] { setPlain(p, "Sequencer_Morph_X", 50); });
    automation.join();
    settle([&] { return plain(p, "midiControl8") == 40.0f; });
    EXPECT_EQ(plain(p, "midiControl3"), 2000.0f); // Aa 50: 3000 - 2000 * 50 / 100
    EXPECT_EQ(plain(p, "midiSequencer3"), 1.0f);
    EXPECT_EQ(plain(p, "midiControl8"), 40.0f); // 60 - 40 * 50 / 100
    EXPECT_FALSE(p.instanceState().morph.Gyrelle_Solo);

    // A project saved at X 30 with other values: restored as saved, not morphed.
    TolvaneProcessor q;
    setPlain(q, "Sequencer_Morph_X", 30);
    setPlain(q, "midiControl3", 7000);
    auto other = xmlOf(chunkOf(q));
    auto ours = xmlOf(chunkOf(p));
    other->removeChildElement(other->getChildByName("GYRELLES"), true);
    other->addChildElement(new juce::XmlElement(*ours->getChildByName("GYRELLES")));
    restore(p, chunkFromXml(*other));
    settle([] { return false; }, std::chrono::milliseconds(5 * MorphDriver::kPollMilliseconds));
    EXPECT_EQ(plain(p, "midiControl3"), 7000.0f);
    EXPECT_EQ(plain(p, "Sequencer_Morph_X"), 30.0f);
}

// The morph writes each changed parameter once, as a complete gesture; a held drag gesture keeps
// the morph position's writes inside it until released.
TEST(SavedStates, GesturesAroundMorphWrites)
{
    TolvaneProcessor p;
    giveDistinctStates(p);
    HostLog log;
    p.addListener(&log);
    auto& driver = p.morphDriver();
    auto& m = p.instanceState().morph;
    driver.holdGesture(MorphDriver::Holder::Drag, true);
    for (const float y : {40.0f, 45.0f, 50.0f})
    {
        MorphDriver::Batch batch(driver); // as the pad moves it
        m.moveTo(50, y, batch);
    }
    EXPECT_EQ(log.gestureEnds[param::morphY], 0);
    driver.holdGesture(MorphDriver::Holder::Drag, false);
    pump();
    p.removeListener(&log);

    EXPECT_EQ(log.gestureBegins[param::morphY], 1);
    EXPECT_EQ(log.gestureEnds[param::morphY], 1);
    EXPECT_EQ(log.changes[param::morphY], 3);
    const int gate = parameterIndex("midiControl3");
    EXPECT_EQ(log.gestureBegins[gate], log.changes[gate]);
    EXPECT_EQ(log.gestureEnds[gate], log.changes[gate]);
    EXPECT_EQ(log.changes[parameterIndex("midiSequencer1")], 0);
}

// What the states element carries (states, randomisation level, morph options, indicator) goes
// as one whole. A chunk without readable states gives an instance whose states nobody set a fresh
// whole (from the chunk's parameters and a new instance's defaults); an instance whose states were
// set keeps its whole, and saves it again.
TEST(SavedStates, AChunkWithoutStatesFollowsOneRule)
{
    TolvaneProcessor source;
    setPlain(source, "midiControl3", 5000);
    auto xml = xmlOf(chunkOf(source));
    xml->deleteAllChildElementsWithTagName("GYRELLES");
    const auto withoutStates = chunkFromXml(*xml);
    auto damaged = xmlOf(chunkOf(source));
    damaged->getChildByName("GYRELLES")->setAttribute("version", "x");
    const auto withDamagedStates = chunkFromXml(*damaged);

    for (const auto* chunk : {&withoutStates, &withDamagedStates})
        for (const bool setByTheUser : {false, true})
        {
            TolvaneProcessor p;
            giveDistinctStates(p);
            auto& instance = p.instanceState();
            instance.Randomisation_Level = 4;
            instance.morph.options.excludeRhythm = true;
            if (setByTheUser)
                p.savedStatesChanged();
            restore(p, *chunk);
            const bool damagedChunk = chunk == &withDamagedStates;
            const auto& m = instance.morph;
            const auto name = std::string(damagedChunk ? "damaged states, " : "no states, ") +
                              (setByTheUser ? "states set" : "states never set");
            EXPECT_EQ(plain(p, "midiControl3"), 5000.0f) << name;
            if (setByTheUser)
            {
                EXPECT_EQ(m.storedState(2).GateLength, 1000) << name;
                EXPECT_EQ(instance.Randomisation_Level, 4) << name;
                EXPECT_TRUE(m.options.excludeRhythm) << name;
            }
            else
            {
                for (int k = 1; k <= 3; ++k)
                    EXPECT_EQ(m.storedState(k).GateLength, 5000) << name;
                EXPECT_EQ(instance.Randomisation_Level, 1) << name;
                EXPECT_FALSE(m.options.excludeRhythm) << name;
                EXPECT_TRUE(m.Gyrelle_Solo) << name;
            }
            // Saved again: the kept whole, or the chunk's own unreadable element.
            const auto saved = xmlOf(chunkOf(p));
            const auto* g = saved->getChildByName("GYRELLES");
            ASSERT_NE(g, nullptr) << name;
            if (damagedChunk)
                EXPECT_EQ(g->getStringAttribute("version"), "x") << name;
            else
                EXPECT_EQ(g->getIntAttribute("randomisationLevel"), setByTheUser ? 4 : 1) << name;
        }
}

// A newer build's states element (another version, attributes and children this build does not
// know) is written back exactly as it came, and the instance's own states stay, until the user
// changes the states or options; then the instance's own element is saved.
TEST(SavedStates, ANewerElementRoundTripsUnchanged)
{
    TolvaneProcessor source;
    auto xml = xmlOf(chunkOf(source));
    auto* g = xml->getChildByName("GYRELLES");
    g->setAttribute("version", "2");
    g->setAttribute("colour", "teal");
    g->createNewChildElement("LANE")->setAttribute("values", "1 2 3");
    const auto newer = g->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine());

    TolvaneProcessor p;
    giveDistinctStates(p);
    p.savedStatesChanged();
    restore(p, chunkFromXml(*xml));
    EXPECT_EQ(p.instanceState().morph.storedState(2).GateLength, 1000);
    const auto again = xmlOf(chunkOf(p));
    ASSERT_NE(again->getChildByName("GYRELLES"), nullptr);
    EXPECT_EQ(again->getChildByName("GYRELLES")
                  ->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine()),
              newer);
    const auto bytes = chunkOf(p);
    EXPECT_NE(juce::String::fromUTF8(static_cast<const char*>(bytes.getData()) + 8).indexOf(newer), -1);

    p.savedStatesChanged();
    const auto own = xmlOf(chunkOf(p));
    EXPECT_EQ(own->getChildByName("GYRELLES")->getStringAttribute("version"), "1");
    EXPECT_FALSE(own->getChildByName("GYRELLES")->hasAttribute("colour"));
}

// A later minor version may append items and attributes: its states are read (the first 161
// items), and the element is written back as it came.
TEST(SavedStates, ALaterMinorVersionIsRead)
{
    TolvaneProcessor source;
    giveDistinctStates(source);
    auto xml = xmlOf(chunkOf(source));
    auto* g = xml->getChildByName("GYRELLES");
    g->setAttribute("version", "1.1");
    g->setAttribute("laneCount", 2);
    for (auto* state : g->getChildWithTagNameIterator("STATE"))
        state->setAttribute("values", state->getStringAttribute("values") + " 7 8");

    TolvaneProcessor p;
    restore(p, chunkFromXml(*xml));
    expectSameStates(p, source);
    EXPECT_EQ(xmlOf(chunkOf(p))->getChildByName("GYRELLES")->getStringAttribute("version"), "1.1");
}

// A host that hands a new instance its own default chunk at creation: the states still count as
// never set, so the first editor generates them.
TEST(SavedStates, ADefaultChunkAtCreationLeavesTheStatesToBeGenerated)
{
    TolvaneProcessor fresh;
    const auto defaults = chunkOf(fresh);
    TolvaneProcessor p;
    restore(p, defaults);
    EXPECT_FALSE(p.instanceState().statesSet());
    EXPECT_TRUE(p.instanceState().firstRunMayWriteParameters(p.parametersAtDefaults()));

    // States someone set are saved as such.
    TolvaneProcessor q;
    q.savedStatesChanged();
    TolvaneProcessor r;
    restore(r, chunkOf(q));
    EXPECT_TRUE(r.instanceState().statesSet());
    EXPECT_FALSE(r.instanceState().firstRunMayWriteParameters(r.parametersAtDefaults()));
}

// More than one states element is damage: none is read, none is kept.
TEST(SavedStates, RepeatedStatesElementsCountAsNone)
{
    TolvaneProcessor source;
    giveDistinctStates(source);
    setPlain(source, "midiControl3", 5000);
    auto xml = xmlOf(chunkOf(source));
    xml->addChildElement(new juce::XmlElement(*xml->getChildByName("GYRELLES")));
    TolvaneProcessor p;
    restore(p, chunkFromXml(*xml));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(p.instanceState().morph.storedState(k).GateLength, 5000) << k;
    EXPECT_EQ(numberOfStatesElements(*xmlOf(chunkOf(p))), 1);
}

// The editor's zoom is saved beside the stored states, after them, and the parameters' part of the
// chunk stays as it was; a chunk without a readable zoom restores 100 %, whatever the instance
// showed; restoring a zoom moves no parameter.
TEST(SavedStates, TheEditorZoomIsSavedBesideTheStates)
{
    TolvaneProcessor source;
    setPlain(source, "midiPitch3", 17);
    setPlain(source, "EuclideanType_4", 3);
    source.setEditorZoom(1.5f, true);
    const auto xml = xmlOf(chunkOf(source));
    ASSERT_NE(xml, nullptr);
    const int children = xml->getNumChildElements();
    ASSERT_EQ(children, static_cast<int>(kNumParameters) + 2);
    for (int i = 0; i < static_cast<int>(kNumParameters); ++i)
        EXPECT_TRUE(xml->getChildElement(i)->hasTagName("PARAM"));
    EXPECT_TRUE(xml->getChildElement(children - 2)->hasTagName("GYRELLES"));
    const auto* editor = xml->getChildElement(children - 1);
    EXPECT_TRUE(editor->hasTagName("EDITOR"));
    EXPECT_EQ(editor->getStringAttribute("version"), "1.1");
    EXPECT_EQ(editor->getStringAttribute("zoom"), "1.5");

    const struct
    {
        const char* name;
        std::function<void(juce::XmlElement&)> edit;
        float zoom;
    } cases[] = {
        {"as saved", [](juce::XmlElement&) {}, 1.5f},
        {"an earlier build's chunk",
         [](juce::XmlElement& e) { e.deleteAllChildElementsWithTagName("EDITOR"); }, 1.0f},
        {"a step between",
         [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("zoom", "1.37"); }, 1.37f},
        {"too large", [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("zoom", "8"); },
         2.0f},
        {"too small", [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("zoom", "0.1"); },
         0.75f},
        {"not a number",
         [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("zoom", "1.5x"); }, 1.0f},
        {"not finite", [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("zoom", "nan"); },
         1.0f},
        {"another major version",
         [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("version", "2"); }, 1.0f},
        {"a later minor version",
         [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("version", "1.4"); }, 1.5f},
        {"two of them",
         [](juce::XmlElement& e) { e.addChildElement(new juce::XmlElement(*e.getChildByName("EDITOR"))); },
         1.0f},
    };
    for (const auto& c : cases)
    {
        juce::XmlElement edited(*xml);
        c.edit(edited);
        TolvaneProcessor p;
        p.setEditorZoom(1.25f, false); // what the instance showed before
        restore(p, chunkFromXml(edited));
        EXPECT_EQ(p.instanceState().editorZoom.load(), c.zoom) << c.name;
        EXPECT_EQ(parameterValues(p), parameterValues(source)) << c.name;
        // Saved again as restored.
        const auto again = xmlOf(chunkOf(p));
        ASSERT_NE(again->getChildByName("EDITOR"), nullptr) << c.name;
        EXPECT_EQ(static_cast<float>(again->getChildByName("EDITOR")->getDoubleAttribute("zoom")), c.zoom)
            << c.name;
    }
}

// The settings of the editor's own controls are saved as CONTROL children of the EDITOR element,
// in the table's order, and the parameters' part of the chunk stays as it was. On reading, values
// are brought into their controls' ranges, unknown keys are ignored, and a chunk that names none
// (every earlier build's) restores a fresh editor's controls; restoring them moves no parameter.
TEST(SavedStates, TheEditorsOwnControlsAreSavedBesideTheZoom)
{
    TolvaneProcessor source;
    setPlain(source, "midiPitch3", 17);
    const auto shown = validEditorControls(
        {{"RealNoteName", 1}, {"Subset_Variance", 85}, {"subSets", 6}, {"Octave_All", 0}, {"Octave_1", 1}});
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.at("Subset_P"), 1.0); // not named: a fresh editor's value
    {
        const auto lock = source.morphDriver().lockData();
        source.instanceState().editorControls.values = shown;
    }
    const auto xml = xmlOf(chunkOf(source));
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->getNumChildElements(), static_cast<int>(kNumParameters) + 2);
    for (int i = 0; i < static_cast<int>(kNumParameters); ++i)
        EXPECT_TRUE(xml->getChildElement(i)->hasTagName("PARAM"));
    const auto* editor = xml->getChildByName("EDITOR");
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->getNumChildElements(), static_cast<int>(savedEditorControls().size()));
    for (int i = 0; i < editor->getNumChildElements(); ++i)
        EXPECT_EQ(editor->getChildElement(i)->getStringAttribute("key").toStdString(),
                  savedEditorControls()[static_cast<std::size_t>(i)].key);

    const auto setValue = [](const char* key, const char* value)
    {
        return [key, value](juce::XmlElement& e)
        {
            for (auto* c : e.getChildByName("EDITOR")->getChildIterator())
                if (c->getStringAttribute("key") == key)
                    c->setAttribute("value", value);
        };
    };
    const auto with = [&shown](std::map<std::string, double> changes)
    {
        auto values = shown;
        for (const auto& [key, value] : changes)
            values[key] = value;
        return values;
    };
    const struct
    {
        const char* name;
        std::function<void(juce::XmlElement&)> edit;
        EditorControlValues restored;
    } cases[] = {
        {"as saved", [](juce::XmlElement&) {}, shown},
        {"an earlier build's chunk",
         [](juce::XmlElement& e)
         {
             auto* editorElement = e.getChildByName("EDITOR");
             editorElement->deleteAllChildElements();
             editorElement->setAttribute("version", "1");
         },
         {}},
        {"no editor element", [](juce::XmlElement& e) { e.deleteAllChildElementsWithTagName("EDITOR"); }, {}},
        {"another major version",
         [](juce::XmlElement& e) { e.getChildByName("EDITOR")->setAttribute("version", "2"); },
         {}},
        {"an unknown key",
         [](juce::XmlElement& e)
         {
             auto* c = e.getChildByName("EDITOR")->createNewChildElement("CONTROL");
             c->setAttribute("key", "midiPitch3");
             c->setAttribute("value", "99");
         },
         shown},
        {"too large", setValue("Subset_Variance", "150"), with({{"Subset_Variance", 100}})},
        {"too small", setValue("subSets", "-4"), with({{"subSets", 1}})},
        {"between items", setValue("subSets", "12.6"), with({{"subSets", 13}})},
        {"a switch's value", setValue("RealNoteName", "7"), with({{"RealNoteName", 1}})},
        {"not a number", setValue("Subset_Variance", "85x"), with({{"Subset_Variance", 80}})},
        {"not finite", setValue("Subset_Variance", "inf"), with({{"Subset_Variance", 80}})},
        {"two octave views on", setValue("Octave_All", "1"), with({{"Octave_All", 1}, {"Octave_1", 0}})},
        {"no row view on", setValue("Legato", "0"), shown},
        {"a repeated key",
         [](juce::XmlElement& e)
         {
             auto* c = e.getChildByName("EDITOR")->createNewChildElement("CONTROL");
             c->setAttribute("key", "RealNoteName");
             c->setAttribute("value", "0");
         },
         shown},
    };
    for (const auto& c : cases)
    {
        juce::XmlElement edited(*xml);
        c.edit(edited);
        TolvaneProcessor p;
        {
            const auto lock = p.morphDriver().lockData();
            p.instanceState().editorControls.values = {{"RealNoteName", 1}}; // what its editor showed
        }
        restore(p, chunkFromXml(edited));
        {
            const auto lock = p.morphDriver().lockData();
            EXPECT_EQ(p.instanceState().editorControls.values, c.restored) << c.name;
        }
        EXPECT_EQ(parameterValues(p), parameterValues(source)) << c.name;
        // Saved again as restored.
        TolvaneProcessor again;
        restore(again, chunkOf(p));
        const auto lock = again.morphDriver().lockData();
        EXPECT_EQ(again.instanceState().editorControls.values, c.restored) << c.name;
    }
}

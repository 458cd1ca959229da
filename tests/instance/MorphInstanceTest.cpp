// The instance's stored states and morph over a plain parameter port: no processor, no JUCE.

#include "instance/MorphInstance.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace gyrelles;
namespace item = gyrelles::morph::item;

namespace
{

// The parameters as plain values, starting at their defaults; every write is recorded.
struct FakePort : ParameterPort
{
    std::vector<float> values;
    std::vector<std::pair<int, float>> writes;

    FakePort()
    {
        for (const auto& entry : parameterTable())
            values.push_back(entry.defaultValue);
    }
    float value(int index) const override { return values[static_cast<std::size_t>(index)]; }
    void write(int index, float plainValue) override
    {
        writes.emplace_back(index, plainValue);
        values[static_cast<std::size_t>(index)] = plainValue;
    }
    float& operator[](const char* id) { return values[static_cast<std::size_t>(parameterIndex(id))]; }
    int writesOf(const char* id) const
    {
        int n = 0;
        for (const auto& w : writes)
            n += w.first == parameterIndex(id) ? 1 : 0;
        return n;
    }
};

// Three states that differ in blended and switched items.
void giveDistinctStates(MorphInstance& m)
{
    morph::StoredState s1, s2, s3;
    s1.GateLength = 3000;
    s2.GateLength = 1000;
    s3.GateLength = 1000;
    for (int n : {3, 4, 5, 6})
        s2.Kill[static_cast<std::size_t>(n)] = true;
    s3.Kill[1] = true;
    s2.ES[1].Beats = 20;
    m.setStoredState(1, s1);
    m.setStoredState(2, s2);
    m.setStoredState(3, s3);
}

} // namespace

// Storing keeps what the parameters hold (whole numbers truncated), loading writes it back.
TEST(MorphInstance, StoreAndLoadEveryKind)
{
    struct Case
    {
        const char* id;
        float set, loaded;
    };
    const Case cases[] = {
        {"midiControl8", 60.5f, 60.0f},      {"midiControl5", 64.5f, 64.5f},
        {"midiVelocityMute_4", 1.0f, 1.0f},  {"midiSequencer30", 1.0f, 1.0f},
        {"EuclideanBeats_3", 7.0f, 7.0f},    {"stepSize", 21.0f, 20.0f},
        {"midiPitch9", 33.7f, 33.0f},        {"midiVolume5", 12.25f, 12.25f},
        {"EuclideanInverted_2", 1.0f, 1.0f},
    };
    FakePort port;
    MorphInstance m;
    for (const auto& c : cases)
        port[c.id] = c.set;
    m.store(2, port);
    FakePort other;
    m.load(2, other);
    for (const auto& c : cases)
        EXPECT_EQ(other[c.id], c.loaded) << c.id;
    // A parameter the state does not hold is left alone; one that is already right is not written.
    EXPECT_EQ(other.writesOf("midiControl9"), 0);
    EXPECT_EQ(other.writesOf("midiControl3"), 0);
    EXPECT_EQ(static_cast<int>(other.writes.size()), m.lastWrites);
}

// The default morph position is the centre column: the indicator moves there.
TEST(MorphInstance, IndicatorMovingInsideOutsideAndOnCorners)
{
    struct Case
    {
        int x, y;
        bool moves;
        int loads; // the state loaded, 0 none
    };
    const Case cases[] = {
        {438, 201, true, 0},  {438, 60, true, 1},   {438, 55, false, 1},  {605, 345, false, 2},
        {270, 345, false, 3}, {700, 200, false, 0}, {300, 100, false, 0},
    };
    for (const auto& c : cases)
    {
        FakePort port;
        MorphInstance m;
        giveDistinctStates(m);
        m.options.morphMode = false;
        m.Gyrelle_Solo = false;
        m.currentX_i = m.currentY_i = 1;
        m.Indicator_Moving(c.x, c.y, port);
        EXPECT_EQ(m.currentX_i == static_cast<float>(c.x) && m.currentY_i == static_cast<float>(c.y), c.moves)
            << c.x << ", " << c.y;
        const float gate = port["midiControl3"];
        const float expectedGate = c.loads >= 2 ? 1000.0f : 3000.0f;
        EXPECT_EQ(gate, expectedGate) << c.x << ", " << c.y;
        const float expectedBeats = c.loads == 0 ? 16.0f : (c.loads == 2 ? 20.0f : 2.0f);
        EXPECT_EQ(port["EuclideanBeats_1"], expectedBeats) << c.x << ", " << c.y;
        // Passing a corner loads it but does not rest there.
        EXPECT_FALSE(m.Gyrelle_Solo) << c.x << ", " << c.y;
    }
}

// One morph step writes each parameter at most once, only when its value changes, although the
// switching rules set kill 1 to state 3's value and back twice within the step.
TEST(MorphInstance, MorphStepWritesEachChangedParameterOnce)
{
    FakePort port;
    MorphInstance m;
    giveDistinctStates(m);
    m.Gyrelle_Solo = false;
    m.Indicator_Moving(438, 201, port); // (50, 50): Aa 50, Rr 35.7
    std::map<int, int> perParameter;
    for (const auto& w : port.writes)
        ++perParameter[w.first];
    for (const auto& [index, count] : perParameter)
        EXPECT_EQ(count, 1) << parameterTable()[static_cast<std::size_t>(index)].id;
    EXPECT_EQ(port["midiControl3"], 2000.0f); // 3000 - 2000 * 50 / 100
    EXPECT_EQ(port["midiSequencer3"], 1.0f);  // kill: 4 differ between states 1 and 2, rung 1
    EXPECT_EQ(port["midiSequencer4"], 0.0f);
    EXPECT_EQ(port["midiSequencer1"], 0.0f); // state 3's kill shows only in between
    EXPECT_EQ(port.writesOf("midiSequencer1"), 0);
    EXPECT_EQ(port.writesOf("midiSequencer4"), 0);

    // The same step again changes nothing and writes nothing.
    port.writes.clear();
    m.Indicator_Moving(438, 201, port);
    EXPECT_TRUE(port.writes.empty());
}

// Only a change of the morph parameters (or the sensitivity) since they were last applied morphs:
// a restored position does not; a move takes the indicator off its corner and morphs.
TEST(MorphInstance, FollowsOnlyChangesOfTheMorphParameters)
{
    FakePort port;
    MorphInstance m;
    giveDistinctStates(m);
    port["Sequencer_Morph_X"] = 30;
    port["Sequencer_Morph_Y"] = 50.1f; // with X 50: pixel (438, 201), Aa 50
    m.positionApplied(port);
    EXPECT_FALSE(m.followParameters(port));
    EXPECT_TRUE(port.writes.empty());

    port["Sequencer_Morph_X"] = 50;
    EXPECT_TRUE(m.followParameters(port));
    EXPECT_FALSE(m.Gyrelle_Solo);
    EXPECT_EQ(port["midiControl3"], 2000.0f);
    EXPECT_EQ(m.currentX_i, 438.0f);
    EXPECT_EQ(m.currentY_i, 201.0f);
    EXPECT_FALSE(m.followParameters(port));

    // The sensitivity alone re-runs the morph where the indicator is: 3000 - 2000 * 50 / 150.
    port["Morph_Sensitivity"] = 150;
    EXPECT_TRUE(m.followParameters(port));
    EXPECT_EQ(port["midiControl3"], 2333.0f);
}

TEST(MorphInstance, MorphModeOffOrRestingOnACornerOnlyMoves)
{
    for (const bool morphMode : {false, true})
    {
        FakePort port;
        MorphInstance m;
        giveDistinctStates(m);
        m.options.morphMode = morphMode;
        m.Gyrelle_Solo = true;
        m.Indicator_Moving(438, 201, port);
        EXPECT_TRUE(port.writes.empty()) << morphMode;
        EXPECT_EQ(m.currentY_i, 201.0f);
    }
}

TEST(MorphInstance, MoveToSnapsAndWritesThePosition)
{
    FakePort port;
    MorphInstance m;
    m.moveTo(37.34f, 120.0f, port);
    EXPECT_FLOAT_EQ(port["Sequencer_Morph_X"], 37.3f);
    EXPECT_EQ(port["Sequencer_Morph_Y"], 100.0f);
    const auto writes = port.writes.size();
    m.moveTo(37.3f, 100.0f, port);
    EXPECT_EQ(port.writes.size(), writes);
}

TEST(MorphInstance, TwoInstancesKeepTheirOwnStates)
{
    FakePort port;
    MorphInstance a, b;
    port["midiPitch1"] = 99;
    a.store(1, port);
    EXPECT_EQ(a.storedState(1).Pitch[1], 99);
    EXPECT_EQ(b.storedState(1).Pitch[1], morph::StoredState{}.Pitch[1]);
}

TEST(MorphInstance, RestoreBringsUntrustedValuesIntoRange)
{
    FakePort port;
    MorphInstance m;
    auto saved = m.saved();
    saved.states[0][item::ES(1, item::Beats)] = 64;
    saved.states[0][item::GateLength] = 1e9f;
    saved.states[1][item::Kill(3)] = 0.3f;
    saved.currentX_i = -5000;
    m.restore(saved, port);
    EXPECT_EQ(m.storedState(1).ES[1].Beats, 34);
    EXPECT_EQ(m.storedState(1).GateLength, 9000);
    EXPECT_TRUE(m.storedState(2).Kill[3]);
    EXPECT_EQ(m.currentX_i, morph::padGeometry().T1_x1);
    EXPECT_TRUE(port.writes.empty());
}

// An indicator saved on any corner comes back there. (Corner 2 lies a rounding step below corner 3
// in float: the restore took it for a position off the pad and put the indicator on corner 1.)
TEST(MorphInstance, RestoreKeepsTheIndicatorOnEachCorner)
{
    for (int k = 1; k <= 3; ++k)
    {
        FakePort port;
        MorphInstance m;
        auto saved = m.saved();
        const auto c = morph::corner(morph::padGeometry(), k);
        saved.currentX_i = c.x;
        saved.currentY_i = c.y;
        m.restore(saved, port);
        EXPECT_EQ(m.currentX_i, c.x) << "corner " << k;
        EXPECT_EQ(m.currentY_i, c.y) << "corner " << k;
    }
}

/*
 * Pins the parameter table the host sees: its size and both ends, unique non-empty IDs with
 * defaults inside their ranges, sampled entries by index, and the param index helpers that the
 * engine uses to read raw values by position. parameterIndex is checked for a known ID and an
 * unknown one.
 */
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace gyrelles;

TEST(ParameterTable, HostOrderEndsAndUniqueIds)
{
    const auto& t = parameterTable();
    // The count and both ends fix the host order. Adding or moving an entry shifts every index
    // after it, which the sampled and helper tests below then catch.
    ASSERT_EQ(t.size(), 191u);
    EXPECT_EQ(t.front().id, "Sequencer_Morph_X");
    EXPECT_EQ(t.back().id, "addController");
    std::set<std::string> ids;
    for (const auto& p : t)
    {
        EXPECT_FALSE(p.id.empty());
        // std::set::insert reports false for an ID already seen, and the streamed ID names the
        // duplicate.
        EXPECT_TRUE(ids.insert(p.id).second) << p.id;
        // A default must lie inside minimum to maximum; the switches in the samples use 0 and 1 as
        // their range.
        EXPECT_LE(p.minimum, p.defaultValue) << p.id;
        EXPECT_GE(p.maximum, p.defaultValue) << p.id;
    }
}

// Expected fields of the table entry at one host index; lo, hi and def are compared with minimum,
// maximum and defaultValue.
struct Sample
{
    int index;
    const char* id;
    const char* name;
    bool isSwitch;
    float lo, hi, def;
};

TEST(ParameterTable, SampledEntries)
{
    // IDs do not follow host order by number. midiControl10 sits at 44, before midiControl7 at 45.
    // midiSequencer22 at 136 is the mute for step 1 and follows the 21 kill steps at 115 to 135.
    // Indexes must therefore be checked and not inferred.
    const Sample samples[] = {
        {0, "Sequencer_Morph_X", "Morph_X", false, 0, 100, 50},
        {2, "AnimationSpeed", "Animation Speed", false, -33, 33, -33},
        {6, "midiVolume0", "Velocity Master", false, 0, 100, 100},
        {7, "midiVolume1", "Velocity [01]", false, 0, 127, 120},
        {14, "midiVolume8", "Velocity [08]", false, 0, 127, 118},
        {15, "midiVolume9", "Velocity Compress", false, 0, 100, 0},
        {16, "midiPitch1", "Sequencer Pitch [01]", false, 0, 127, 60},
        {29, "midiPitch14", "Sequencer Pitch [14]", false, 0, 127, 78},
        {36, "midiPitch21", "Sequencer Pitch [21]", false, 0, 127, 69},
        {38, "midiControl2", "Pitch Sequencer Steps", false, 1, 22, 8},
        {39, "midiControl3", "Gate Length", false, 100, 9000, 3000},
        {43, "midiControl8", "Humanise", false, 0, 1000, 100},
        {44, "midiControl10", "Compress / Invert About", false, 36, 84, 60},
        {45, "midiControl7", "Invert Pitches", true, 0, 1, 0},
        {46, "midiControl9", "Quantiser", true, 0, 1, 1},
        {48, "midiControl13", "Internal Only", true, 0, 1, 1},
        {52, "Arpeggiator_2", "ARP 2", true, 0, 1, 0},
        {56, "midiQuantiser4", "Quantiser Include [Eb]", true, 0, 1, 1},
        {72, "midiVelocityMute_8", "Velocity Mute Step [08]", true, 0, 1, 0},
        {73, "midiLegato_1", "Add Legato Step [01]", true, 0, 1, 0},
        {114, "midiRatchet_21", "Add Ratchet Step [21]", true, 0, 1, 0},
        {135, "midiSequencer21", "Kill Sequencer Step [21]", true, 0, 1, 0},
        {136, "midiSequencer22", "Mute Sequencer Step [01]", true, 0, 1, 0},
        {157, "EuclideanOffset_1", "Euclidean Sequencer 1 - Offset", false, 1, 34, 1},
        {159, "EuclideanType_1", "Euclidean Sequencer 1 - Activity Type", false, 1, 4, 4},
        {166, "EuclideanType_2", "Euclidean Sequencer 2 - Activity Type", false, 1, 4, 1},
        {168, "EuclideanSteps_2", "Euclidean Sequencer 2 - Triggers / Pulses", false, 1, 34, 4},
        {184, "EuclideanReversed_4", "Reverse Sequencer 4 Rhythm", true, 0, 1, 0},
        {185, "recordSequencer", "Sequencer Record", true, 0, 1, 0},
        {189, "masterLoop", "Master Loop", false, 1, 97, 1},
        {190, "addController", "Add Controller #", false, 1, 75, 1},
    };
    for (const auto& s : samples)
    {
        // Index 190 is only in range if the table keeps the 191 entries asserted in the first
        // test.
        const auto& p = parameterTable()[static_cast<std::size_t>(s.index)];
        EXPECT_EQ(p.id, s.id);
        EXPECT_EQ(p.name, s.name) << s.id;
        EXPECT_EQ(p.isSwitch, s.isSwitch) << s.id;
        EXPECT_EQ(p.minimum, s.lo) << s.id;
        EXPECT_EQ(p.maximum, s.hi) << s.id;
        EXPECT_EQ(p.defaultValue, s.def) << s.id;
    }
}

// The engine reads raw values by index: every index helper must land on the ID it names.
TEST(ParameterTable, IndexHelpersMatchIds)
{
    const auto& t = parameterTable();
    // Looks up the ID at an index produced by a helper, so each check compares where the helper
    // points with the ID it names.
    auto id = [&](int i) { return t[static_cast<std::size_t>(i)].id; };
    // Velocity helpers count from 0, where 0 is the master and 9 the compress control, while the
    // per-step helpers below count from 1.
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(id(param::midiVolume(n)), "midiVolume" + std::to_string(n));
    for (int n = 1; n <= 21; ++n)
    {
        EXPECT_EQ(id(param::midiPitch(n)), "midiPitch" + std::to_string(n));
        EXPECT_EQ(id(param::midiLegato(n)), "midiLegato_" + std::to_string(n));
        EXPECT_EQ(id(param::midiRatchet(n)), "midiRatchet_" + std::to_string(n));
    }
    // The sequencer helper spans 42 IDs: 1 to 21 are kill steps, and mute steps start at 22 with
    // step 1.
    for (int n = 1; n <= 42; ++n)
        EXPECT_EQ(id(param::midiSequencer(n)), "midiSequencer" + std::to_string(n));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(id(param::midiQuantiser(n)), "midiQuantiser" + std::to_string(n));
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(id(param::midiVelocityMute(n)), "midiVelocityMute_" + std::to_string(n));
    // Each of the four Euclidean sequencers has seven helpers, all taking the sequencer number
    // from 1.
    for (int s = 1; s <= 4; ++s)
    {
        const auto n = std::to_string(s);
        EXPECT_EQ(id(param::euclideanOffset(s)), "EuclideanOffset_" + n);
        EXPECT_EQ(id(param::euclideanSpeed(s)), "EuclideanSpeed_" + n);
        EXPECT_EQ(id(param::euclideanType(s)), "EuclideanType_" + n);
        EXPECT_EQ(id(param::euclideanBeats(s)), "EuclideanBeats_" + n);
        EXPECT_EQ(id(param::euclideanSteps(s)), "EuclideanSteps_" + n);
        EXPECT_EQ(id(param::euclideanInverted(s)), "EuclideanInverted_" + n);
        EXPECT_EQ(id(param::euclideanReversed(s)), "EuclideanReversed_" + n);
    }
    // Single controls are plain index constants rather than functions; each must still resolve to
    // its own ID.
    const std::pair<int, const char*> singles[] = {
        {param::midiSwing, "midiSwing"},
        {param::ratchetValue, "ratchetValue"},
        {param::midiControl1, "midiControl1"},
        {param::midiControl2, "midiControl2"},
        {param::midiControl3, "midiControl3"},
        {param::midiControl4, "midiControl4"},
        {param::midiControl5, "midiControl5"},
        {param::midiControl6, "midiControl6"},
        {param::midiControl7, "midiControl7"},
        {param::midiControl8, "midiControl8"},
        {param::midiControl9, "midiControl9"},
        {param::midiControl10, "midiControl10"},
        {param::midiControl11, "midiControl11"},
        {param::midiControl13, "midiControl13"},
        {param::midiControl14, "midiControl14"},
        {param::midiControl17, "midiControl17"},
        {param::arpeggiator1, "Arpeggiator_1"},
        {param::arpeggiator2, "Arpeggiator_2"},
        {param::recordSequencer, "recordSequencer"},
        {param::stepSize, "stepSize"},
        {param::legatoLoop, "legatoLoop"},
        {param::ratchetLoop, "ratchetLoop"},
        {param::masterLoop, "masterLoop"},
        {param::addController, "addController"},
    };
    for (const auto& [index, name] : singles)
        EXPECT_EQ(id(index), name);
    // parameterIndex is the reverse lookup: a known ID gives the same index as its constant, and
    // an unknown one gives -1.
    EXPECT_EQ(parameterIndex("masterLoop"), param::masterLoop);
    EXPECT_EQ(parameterIndex("noSuchParameter"), -1);
}

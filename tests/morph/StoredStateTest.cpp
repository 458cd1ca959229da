#include "morph/StoredState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace gyrelles::morph;

namespace
{

const ItemSpec& itemFor(const std::string& id)
{
    for (const auto& s : itemSpecs())
        if (s.parameterId == id)
            return s;
    throw std::runtime_error("no item " + id);
}

} // namespace

TEST(StoredState, ItemsNameEachParameterOnceInStoreOrder)
{
    std::set<std::string> ids;
    std::map<ItemKind, int> kinds;
    for (const auto& s : itemSpecs())
    {
        EXPECT_TRUE(ids.insert(s.parameterId).second) << s.parameterId;
        EXPECT_LT(s.minimum, s.maximum) << s.parameterId;
        ++kinds[s.kind];
    }
    EXPECT_EQ(kinds[ItemKind::Whole], 26);  // 5 sliders and 21 pitches
    EXPECT_EQ(kinds[ItemKind::Real], 12);   // range, compress, transpose, swing, 8 velocities
    EXPECT_EQ(kinds[ItemKind::Choice], 22); // step size, legato loop, 4 x 5 Euclidean boxes
    EXPECT_EQ(kinds[ItemKind::Switch], 93); // invert, 4 x 2 Euclidean, 4 x 21 step switches
    EXPECT_EQ(kinds[ItemKind::MuteLevel], 8);
    const std::pair<int, const char*> order[] = {{item::VelocitySteps, "midiControl1"},
                                                 {item::SequencerStepSize, "stepSize"},
                                                 {item::Swing, "midiSwing"},
                                                 {item::Pitch(21), "midiPitch21"},
                                                 {item::ES(1, item::Type), "EuclideanType_1"},
                                                 {item::ES(4, item::Reverse), "EuclideanReversed_4"},
                                                 {item::Kill(1), "midiSequencer1"},
                                                 {item::Mute(21), "midiSequencer42"},
                                                 {item::Ratchet(21), "midiRatchet_21"},
                                                 {item::VelocityMute(8), "midiVelocityMute_8"}};
    for (const auto& [index, id] : order)
        EXPECT_EQ(itemSpecs()[static_cast<std::size_t>(index)].parameterId, id);
}

// What storing keeps of a control's value, and what loading writes back.
TEST(StoredState, StoreAndLoadEachKind)
{
    struct Case
    {
        const char* id;
        float parameter, stored, loaded;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"midiControl8", 60.5f, 60.0f, 60.0f},        // humanise: whole number, truncated
        {"midiControl5", 64.5f, 64.5f, 64.5f},        // range: real
        {"midiControl6", -3.7f, -3.7f, -3.7f},        // transpose: real, negative
        {"midiControl3", 20000.0f, 9000.0f, 9000.0f}, // gate clamped to its range
        {"midiVelocityMute_3", 1.0f, 1.0f, 1.0f},     // a velocity mute: 1.0 on
        {"midiVelocityMute_3", 0.0f, 0.0f, 0.0f},
        {"midiSequencer5", 1.0f, 1.0f, 1.0f}, // a switch
        {"stepSize", 21.0f, 20.0f, 20.0f},    // an id the box lacks: its last item
        {"EuclideanBeats_2", 64.0f, 34.0f, 34.0f},
        {"EuclideanBeats_2", -26.0f, 2.0f, 2.0f},
        {"EuclideanOffset_1", 7.9f, 7.0f, 7.0f},
        {"legatoLoop", nan, 1.0f, 1.0f}, // not a number: the first item
    };
    for (const auto& c : cases)
    {
        const auto& s = itemFor(c.id);
        const float stored = storedValue(s, c.parameter);
        EXPECT_EQ(stored, c.stored) << c.id << " " << c.parameter;
        EXPECT_EQ(parameterValue(s, stored), c.loaded) << c.id << " " << c.parameter;
    }
    // A generated mute level other than 0 loads as on.
    EXPECT_EQ(parameterValue(itemFor("midiVelocityMute_1"), 0.25f), 1.0f);
}

TEST(StoredState, ItemsRoundTripEveryField)
{
    StoredState s = initialState(3);
    s.VelocitySteps = 7;
    s.SequencerRange = 64.5f;
    s.SequencerTranspose = -12.25f;
    s.InvertPitches = true;
    s.Pitch[21] = 99;
    s.ES[4] = {3, 13, 5, 2, 16, true, false};
    s.Kill[1] = s.Mute[21] = s.Legato[7] = s.Ratchet[14] = true;
    s.Velocity[8] = 101.5f;
    s.VelocityMute[2] = 1.0f;
    const auto items = toItems(s);
    EXPECT_EQ(items[item::SequencerHumanise], 100.0f);
    EXPECT_EQ(items[item::ES(4, item::Beats)], 13.0f);
    EXPECT_EQ(items[item::ES(4, item::Invert)], 1.0f);
    EXPECT_EQ(fromItems(items), s);
    EXPECT_NE(fromItems(items), initialState(3));
}

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace gyrelles
{

// One host-automatable parameter: a number (linear range, step 0.01) or a switch.
struct ParameterSpec
{
    std::string id;
    std::string name;
    bool isSwitch = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f; // switches: 0 off, 1 on
};

constexpr std::size_t kNumParameters = 191;

// The host order of the parameters, family by family. A family's IDs are its stem followed by the
// member's number, from `first` on; a family of one without a number is its stem alone. The four
// Euclidean sequencers' seven settings interleave, sequencer by sequencer (kEuclidMembers).
struct ParameterFamily
{
    std::string_view stem;
    int count = 1;
    int first = -1; // -1: a single parameter, its ID is the stem
};

inline constexpr std::string_view kEuclideanFamily = "Euclidean";
inline constexpr std::string_view kEuclidMembers[] = {
    "EuclideanOffset_", "EuclideanSpeed_",    "EuclideanType_",     "EuclideanBeats_",
    "EuclideanSteps_",  "EuclideanInverted_", "EuclideanReversed_",
};
constexpr int kEuclidMemberCount = 7;

inline constexpr ParameterFamily kHostOrder[] = {
    {"Sequencer_Morph_X"},
    {"Sequencer_Morph_Y"},
    {"AnimationSpeed"},
    {"Morph_Sensitivity"},
    {"midiSwing"},
    {"ratchetValue"},
    {"midiVolume", 10, 0},
    {"midiPitch", 21, 1},
    {"midiControl1"},
    {"midiControl2"},
    {"midiControl3"},
    {"midiControl4"},
    {"midiControl5"},
    {"midiControl6"},
    {"midiControl8"},
    {"midiControl10"},
    {"midiControl7"},
    {"midiControl9"},
    {"midiControl11"},
    {"midiControl13"},
    {"midiControl14"},
    {"midiControl17"},
    {"Arpeggiator_1"},
    {"Arpeggiator_2"},
    {"midiQuantiser", 12, 1},
    {"midiVelocityMute_", 8, 1},
    {"midiLegato_", 21, 1},
    {"midiRatchet_", 21, 1},
    {"midiSequencer", 42, 1},
    {kEuclideanFamily, 4 * kEuclidMemberCount, 1},
    {"recordSequencer"},
    {"stepSize"},
    {"legatoLoop"},
    {"ratchetLoop"},
    {"masterLoop"},
    {"addController"},
};

// Index of a family's first member in host order, or -1.
constexpr int firstIndexOf(std::string_view stem)
{
    int index = 0;
    for (const auto& family : kHostOrder)
    {
        if (family.stem == stem)
            return index;
        index += family.count;
    }
    return -1;
}

constexpr int hostOrderSize()
{
    int n = 0;
    for (const auto& family : kHostOrder)
        n += family.count;
    return n;
}
static_assert(hostOrderSize() == static_cast<int>(kNumParameters), "the host order lists every parameter");

// The ID of the parameter at `index` in host order.
std::string parameterIdAt(int index);

// All parameters in host order (index 0 Sequencer_Morph_X, index 190 addController).
const std::array<ParameterSpec, kNumParameters>& parameterTable();

// Host-order indices of the parameters, derived from kHostOrder.
namespace param
{
// Each family's first index, evaluated at compile time (a call inside a function with a run-time
// member number would otherwise walk the list at run time).
constexpr int kVolumeBase = firstIndexOf("midiVolume");
constexpr int kPitchBase = firstIndexOf("midiPitch");
constexpr int kQuantiserBase = firstIndexOf("midiQuantiser");
constexpr int kVelocityMuteBase = firstIndexOf("midiVelocityMute_");
constexpr int kLegatoBase = firstIndexOf("midiLegato_");
constexpr int kRatchetBase = firstIndexOf("midiRatchet_");
constexpr int kSequencerBase = firstIndexOf("midiSequencer");
constexpr int kEuclideanBase = firstIndexOf(kEuclideanFamily);

constexpr int morphX = firstIndexOf("Sequencer_Morph_X");
constexpr int morphY = firstIndexOf("Sequencer_Morph_Y");
constexpr int animationSpeed = firstIndexOf("AnimationSpeed");
constexpr int morphSensitivity = firstIndexOf("Morph_Sensitivity");
constexpr int midiSwing = firstIndexOf("midiSwing");
constexpr int ratchetValue = firstIndexOf("ratchetValue");
constexpr int midiVolume(int n) // 0 master, 1 .. 8 steps, 9 compress
{
    return kVolumeBase + n;
}
constexpr int midiVolume0 = midiVolume(0);
constexpr int midiPitch(int n) // 1 .. 21
{
    return kPitchBase + n - 1;
}
constexpr int midiControl1 = firstIndexOf("midiControl1");   // "Velocity Sequencer Steps"
constexpr int midiControl2 = firstIndexOf("midiControl2");   // "Pitch Sequencer Steps"
constexpr int midiControl3 = firstIndexOf("midiControl3");   // "Gate Length"
constexpr int midiControl4 = firstIndexOf("midiControl4");   // "Sequencer Path"
constexpr int midiControl5 = firstIndexOf("midiControl5");   // "Pitch Sequencer Range"
constexpr int midiControl6 = firstIndexOf("midiControl6");   // "Pitch Sequencer Transpose"
constexpr int midiControl7 = firstIndexOf("midiControl7");   // "Invert Pitches"
constexpr int midiControl8 = firstIndexOf("midiControl8");   // "Humanise"
constexpr int midiControl9 = firstIndexOf("midiControl9");   // "Quantiser"
constexpr int midiControl10 = firstIndexOf("midiControl10"); // "Compress / Invert About"
constexpr int midiControl11 = firstIndexOf("midiControl11"); // "FX Only"
constexpr int midiControl13 = firstIndexOf("midiControl13"); // "Internal Only"
constexpr int midiControl14 = firstIndexOf("midiControl14"); // "External Only"
constexpr int midiControl17 = firstIndexOf("midiControl17"); // "Add CC"
constexpr int arpeggiator1 = firstIndexOf("Arpeggiator_1");
constexpr int arpeggiator2 = firstIndexOf("Arpeggiator_2");
constexpr int midiQuantiser(int n) // 1 .. 12, C .. B
{
    return kQuantiserBase + n - 1;
}
constexpr int midiVelocityMute(int n) // 1 .. 8
{
    return kVelocityMuteBase + n - 1;
}
constexpr int midiLegato(int n) // 1 .. 21
{
    return kLegatoBase + n - 1;
}
constexpr int midiRatchet(int n) // 1 .. 21
{
    return kRatchetBase + n - 1;
}
constexpr int midiSequencer(int n) // 1 .. 21 kill, 22 .. 42 mute
{
    return kSequencerBase + n - 1;
}
constexpr int euclidean(int seq, int member) // seq 1 .. 4, member index into kEuclidMembers
{
    return kEuclideanBase + kEuclidMemberCount * (seq - 1) + member;
}
constexpr int euclideanOffset(int seq)
{
    return euclidean(seq, 0);
}
constexpr int euclideanSpeed(int seq)
{
    return euclidean(seq, 1);
}
constexpr int euclideanType(int seq)
{
    return euclidean(seq, 2);
}
constexpr int euclideanBeats(int seq)
{
    return euclidean(seq, 3);
}
constexpr int euclideanSteps(int seq)
{
    return euclidean(seq, 4);
}
constexpr int euclideanInverted(int seq)
{
    return euclidean(seq, 5);
}
constexpr int euclideanReversed(int seq)
{
    return euclidean(seq, 6);
}
constexpr int recordSequencer = firstIndexOf("recordSequencer");
constexpr int stepSize = firstIndexOf("stepSize");
constexpr int legatoLoop = firstIndexOf("legatoLoop");
constexpr int ratchetLoop = firstIndexOf("ratchetLoop");
constexpr int masterLoop = firstIndexOf("masterLoop");
constexpr int addController = firstIndexOf("addController");
} // namespace param

// Index of a parameter ID in host order, or -1.
int parameterIndex(const std::string& id);

} // namespace gyrelles

#pragma once

#include <array>
#include <cstddef>
#include <string>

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

// All parameters in host order (index 0 Sequencer_Morph_X, index 190 addController).
const std::array<ParameterSpec, kNumParameters>& parameterTable();

// Host-order indices of the parameter families, so the engine can read raw values by index.
namespace param
{
constexpr int morphX = 0;
constexpr int morphY = 1;
constexpr int animationSpeed = 2;
constexpr int morphSensitivity = 3;
constexpr int midiSwing = 4;
constexpr int ratchetValue = 5;
constexpr int midiVolume0 = 6; // midiVolume0 .. midiVolume9 at 6 .. 15
constexpr int midiVolume(int n)
{
    return midiVolume0 + n;
}
constexpr int midiPitch(int n)
{
    return 15 + n;
} // midiPitch1 .. midiPitch21 at 16 .. 36
constexpr int midiControl1 = 37;  // "Velocity Sequencer Steps"
constexpr int midiControl2 = 38;  // "Pitch Sequencer Steps"
constexpr int midiControl3 = 39;  // "Gate Length"
constexpr int midiControl4 = 40;  // "Sequencer Path"
constexpr int midiControl5 = 41;  // "Pitch Sequencer Range"
constexpr int midiControl6 = 42;  // "Pitch Sequencer Transpose"
constexpr int midiControl8 = 43;  // "Humanise"
constexpr int midiControl10 = 44; // "Compress / Invert About"
constexpr int midiControl7 = 45;  // "Invert Pitches"
constexpr int midiControl9 = 46;  // "Quantiser"
constexpr int midiControl11 = 47; // "FX Only"
constexpr int midiControl13 = 48; // "Internal Only"
constexpr int midiControl14 = 49; // "External Only"
constexpr int midiControl17 = 50; // "Add CC"
constexpr int arpeggiator1 = 51;
constexpr int arpeggiator2 = 52;
constexpr int midiQuantiser(int n)
{
    return 52 + n;
} // 1 .. 12 at 53 .. 64
constexpr int midiVelocityMute(int n)
{
    return 64 + n;
} // 1 .. 8 at 65 .. 72
constexpr int midiLegato(int n)
{
    return 72 + n;
} // 1 .. 21 at 73 .. 93
constexpr int midiRatchet(int n)
{
    return 93 + n;
} // 1 .. 21 at 94 .. 114
constexpr int midiSequencer(int n)
{
    return 114 + n;
} // 1 .. 42 at 115 .. 156
constexpr int euclidBase(int seq)
{
    return 157 + 7 * (seq - 1);
} // seq 1 .. 4
constexpr int euclideanOffset(int seq)
{
    return euclidBase(seq) + 0;
}
constexpr int euclideanSpeed(int seq)
{
    return euclidBase(seq) + 1;
}
constexpr int euclideanType(int seq)
{
    return euclidBase(seq) + 2;
}
constexpr int euclideanBeats(int seq)
{
    return euclidBase(seq) + 3;
}
constexpr int euclideanSteps(int seq)
{
    return euclidBase(seq) + 4;
}
constexpr int euclideanInverted(int seq)
{
    return euclidBase(seq) + 5;
}
constexpr int euclideanReversed(int seq)
{
    return euclidBase(seq) + 6;
}
constexpr int recordSequencer = 185;
constexpr int stepSize = 186;
constexpr int legatoLoop = 187;
constexpr int ratchetLoop = 188;
constexpr int masterLoop = 189;
constexpr int addController = 190;
} // namespace param

// Index of a parameter ID in host order, or -1.
int parameterIndex(const std::string& id);

} // namespace gyrelles

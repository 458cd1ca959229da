#include "ParameterTable.h"

#include <cstdio>
#include <vector>

namespace gyrelles
{
namespace
{

std::string numbered(const char* prefix, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%s%d", prefix, n);
    return buffer;
}

// "Sequencer Pitch [01]" style: the member number with two digits in square brackets.
std::string bracketed(const char* prefix, int n)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%s[%02d]", prefix, n);
    return buffer;
}

struct Builder
{
    std::vector<ParameterSpec> entries;

    void number(std::string id, std::string name, float lo, float hi, float def)
    {
        entries.push_back({std::move(id), std::move(name), false, lo, hi, def});
    }
    void toggle(std::string id, std::string name, bool on)
    {
        entries.push_back({std::move(id), std::move(name), true, 0.0f, 1.0f, on ? 1.0f : 0.0f});
    }
};

std::array<ParameterSpec, kNumParameters> build()
{
    Builder b;
    b.number("Sequencer_Morph_X", "Morph_X", 0, 100, 50);
    b.number("Sequencer_Morph_Y", "Morph_Y", 0, 100, 50);
    b.number("AnimationSpeed", "Animation Speed", -33, 33, -33);
    b.number("Morph_Sensitivity", "Morph Sensitivity", 50, 150, 100);
    b.number("midiSwing", "Swing", 0, 34, 0);
    b.number("ratchetValue", "Ratchet", 1, 8, 1);
    b.number("midiVolume0", "Velocity Master", 0, 100, 100);

    const float velocityDefaults[8] = {120, 110, 115, 110, 120, 110, 115, 118};
    for (int n = 1; n <= 8; ++n)
        b.number(numbered("midiVolume", n), bracketed("Velocity ", n), 0, 127, velocityDefaults[n - 1]);
    b.number("midiVolume9", "Velocity Compress", 0, 100, 0);

    const float pitchDefaults[21] = {60, 48, 72, 65, 62, 59, 61, 62, 63, 64, 65,
                                     66, 67, 78, 69, 70, 65, 66, 67, 78, 69};
    for (int n = 1; n <= 21; ++n)
        b.number(numbered("midiPitch", n), bracketed("Sequencer Pitch ", n), 0, 127, pitchDefaults[n - 1]);

    b.number("midiControl1", "Velocity Sequencer Steps", 1, 9, 5);
    b.number("midiControl2", "Pitch Sequencer Steps", 1, 22, 8);
    b.number("midiControl3", "Gate Length", 100, 9000, 3000);
    b.number("midiControl4", "Sequencer Path", 1, 10, 1);
    b.number("midiControl5", "Pitch Sequencer Range", 1, 200, 100);
    b.number("midiControl6", "Pitch Sequencer Transpose", -36, 36, 0);
    b.number("midiControl8", "Humanise", 0, 1000, 100);
    b.number("midiControl10", "Compress / Invert About", 36, 84, 60);
    b.toggle("midiControl7", "Invert Pitches", false);
    b.toggle("midiControl9", "Quantiser", true);
    b.toggle("midiControl11", "FX Only", false);
    b.toggle("midiControl13", "Internal Only", true);
    b.toggle("midiControl14", "External Only", false);
    b.toggle("midiControl17", "Add CC", false);
    b.toggle("Arpeggiator_1", "ARP 1", false);
    b.toggle("Arpeggiator_2", "ARP 2", false);

    const char* pitchClasses[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    for (int n = 1; n <= 12; ++n)
        b.toggle(numbered("midiQuantiser", n), std::string("Quantiser Include [") + pitchClasses[n - 1] + "]",
                 true);
    for (int n = 1; n <= 8; ++n)
        b.toggle(numbered("midiVelocityMute_", n), bracketed("Velocity Mute Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(numbered("midiLegato_", n), bracketed("Add Legato Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(numbered("midiRatchet_", n), bracketed("Add Ratchet Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(numbered("midiSequencer", n), bracketed("Kill Sequencer Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(numbered("midiSequencer", n + 21), bracketed("Mute Sequencer Step ", n), false);

    for (int s = 1; s <= 4; ++s)
    {
        const std::string seq = "Euclidean Sequencer " + std::to_string(s) + " - ";
        b.number(numbered("EuclideanOffset_", s), seq + "Offset", 1, 34, 1);
        b.number(numbered("EuclideanSpeed_", s), seq + "Step Speed", 1, 16, 1);
        b.number(numbered("EuclideanType_", s), seq + "Activity Type", 1, 4, s == 1 ? 4.0f : 1.0f);
        b.number(numbered("EuclideanBeats_", s), seq + "Length in Steps", 2, 34, 16);
        b.number(numbered("EuclideanSteps_", s), seq + "Triggers / Pulses", 1, 34, 4);
        b.toggle(numbered("EuclideanInverted_", s), "Invert Sequencer " + std::to_string(s) + " Rhythm",
                 false);
        b.toggle(numbered("EuclideanReversed_", s), "Reverse Sequencer " + std::to_string(s) + " Rhythm",
                 false);
    }

    b.toggle("recordSequencer", "Sequencer Record", false);
    b.number("stepSize", "Step Size", 1, 21, 1);
    b.number("legatoLoop", "Legato Loop", 1, 22, 1);
    b.number("ratchetLoop", "Ratchet Loop", 1, 22, 1);
    b.number("masterLoop", "Master Loop", 1, 97, 1);
    b.number("addController", "Add Controller #", 1, 75, 1);

    std::array<ParameterSpec, kNumParameters> table;
    for (std::size_t i = 0; i < kNumParameters && i < b.entries.size(); ++i)
        table[i] = b.entries[i];
    return table;
}

} // namespace

const std::array<ParameterSpec, kNumParameters>& parameterTable()
{
    static const std::array<ParameterSpec, kNumParameters> table = build();
    return table;
}

int parameterIndex(const std::string& id)
{
    const auto& table = parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace gyrelles

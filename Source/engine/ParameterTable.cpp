/*
 * Builds the table of all host parameters once and finds parameters in it by ID. Each entry's ID
 * comes from kHostOrder through parameterIdAt at the entry's own position, while build supplies
 * the name, range and default. Build's calls must therefore follow kHostOrder family by family, or
 * names land on other families' IDs.
 */
#include "ParameterTable.h"

#include <cstdio>
#include <vector>

namespace gyrelles
{
namespace
{

// "Sequencer Pitch [01]" style: the member number with two digits in square brackets.
std::string bracketed(const char* prefix, int n)
{
    // Example: "Velocity " and 3 give "Velocity [03]"; a result longer than the buffer is cut
    // short.
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%s[%02d]", prefix, n);
    return buffer;
}

// Appends the parameters in host order: each takes the next ID of kHostOrder, so names and ranges
// can never drift from the indices the engine reads.
struct Builder
{
    std::vector<ParameterSpec> entries;

    void number(std::string name, float lo, float hi, float def)
    {
        entries.push_back({nextId(), std::move(name), false, lo, hi, def});
    }
    void toggle(std::string name, bool on)
    {
        entries.push_back({nextId(), std::move(name), true, 0.0f, 1.0f, on ? 1.0f : 0.0f});
    }
    // Called before push_back, so the entry count is exactly the host index of the entry being
    // added.
    std::string nextId() const { return parameterIdAt(static_cast<int>(entries.size())); }
};

std::array<ParameterSpec, kNumParameters> build()
{
    Builder b;
    b.number("Morph_X", 0, 100, 50);
    b.number("Morph_Y", 0, 100, 50);
    b.number("Animation Speed", -33, 33, -33);
    b.number("Morph Sensitivity", 50, 150, 100);
    b.number("Swing", 0, 34, 0);
    b.number("Ratchet", 1, 8, 1);
    // Velocity Master is midiVolume0; the eight steps and Velocity Compress after it take
    // midiVolume1 .. midiVolume9.
    b.number("Velocity Master", 0, 100, 100);

    const float velocityDefaults[8] = {120, 110, 115, 110, 120, 110, 115, 118};
    for (int n = 1; n <= 8; ++n)
        b.number(bracketed("Velocity ", n), 0, 127, velocityDefaults[n - 1]);
    b.number("Velocity Compress", 0, 100, 0);

    const float pitchDefaults[21] = {60, 48, 72, 65, 62, 59, 61, 62, 63, 64, 65,
                                     66, 67, 78, 69, 70, 65, 66, 67, 78, 69};
    for (int n = 1; n <= 21; ++n)
        b.number(bracketed("Sequencer Pitch ", n), 0, 127, pitchDefaults[n - 1]);

    // These fourteen settings follow the midiControl numbers in host order, 1 .. 6, 8, 10, 7, 9,
    // 11, 13, 14, 17, which puts Humanise and Compress / Invert About ahead of Invert Pitches.
    b.number("Velocity Sequencer Steps", 1, 9, 5);
    b.number("Pitch Sequencer Steps", 1, 22, 8);
    b.number("Gate Length", 100, 9000, 3000);
    b.number("Sequencer Path", 1, 10, 1);
    b.number("Pitch Sequencer Range", 1, 200, 100);
    b.number("Pitch Sequencer Transpose", -36, 36, 0);
    b.number("Humanise", 0, 1000, 100);
    b.number("Compress / Invert About", 36, 84, 60);
    b.toggle("Invert Pitches", false);
    b.toggle("Quantiser", true);
    b.toggle("FX Only", false);
    b.toggle("Internal Only", true);
    b.toggle("External Only", false);
    b.toggle("Add CC", false);
    b.toggle("ARP 1", false);
    b.toggle("ARP 2", false);

    const char* pitchClasses[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    for (int n = 1; n <= 12; ++n)
        b.toggle(std::string("Quantiser Include [") + pitchClasses[n - 1] + "]", true);
    for (int n = 1; n <= 8; ++n)
        b.toggle(bracketed("Velocity Mute Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(bracketed("Add Legato Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(bracketed("Add Ratchet Step ", n), false);
    // The kill toggles and then the mute toggles together fill the 42 midiSequencer IDs.
    for (int n = 1; n <= 21; ++n)
        b.toggle(bracketed("Kill Sequencer Step ", n), false);
    for (int n = 1; n <= 21; ++n)
        b.toggle(bracketed("Mute Sequencer Step ", n), false);

    for (int s = 1; s <= 4; ++s)
    {
        const std::string seq = "Euclidean Sequencer " + std::to_string(s) + " - ";
        // Each sequencer's seven settings follow kEuclidMembers, so Length in Steps gets
        // EuclideanBeats_ and Triggers / Pulses gets EuclideanSteps_.
        b.number(seq + "Offset", 1, 34, 1);
        b.number(seq + "Step Speed", 1, 16, 1);
        b.number(seq + "Activity Type", 1, 4, s == 1 ? 4.0f : 1.0f);
        b.number(seq + "Length in Steps", 2, 34, 16);
        b.number(seq + "Triggers / Pulses", 1, 34, 4);
        b.toggle("Invert Sequencer " + std::to_string(s) + " Rhythm", false);
        b.toggle("Reverse Sequencer " + std::to_string(s) + " Rhythm", false);
    }

    b.toggle("Sequencer Record", false);
    b.number("Step Size", 1, 21, 1);
    b.number("Legato Loop", 1, 22, 1);
    b.number("Ratchet Loop", 1, 22, 1);
    b.number("Master Loop", 1, 97, 1);
    b.number("Add Controller #", 1, 75, 1);

    std::array<ParameterSpec, kNumParameters> table;
    // The calls above add exactly 191 entries; bounding the copy by both sizes keeps it inside
    // both arrays.
    for (std::size_t i = 0; i < kNumParameters && i < b.entries.size(); ++i)
        table[i] = b.entries[i];
    return table;
}

} // namespace

std::string parameterIdAt(int index)
{
    // Subtracts each family's count until the index falls inside one family. Index 6 passes six
    // single families and becomes midiVolume0. Index 9 within the Euclidean family gives member 9
    // % 7 = 2, EuclideanType_, numbered 1 + 9 / 7 = 2.
    for (const auto& family : kHostOrder)
    {
        if (index < family.count)
        {
            if (family.stem == kEuclideanFamily)
                return std::string(kEuclidMembers[index % kEuclidMemberCount]) +
                       std::to_string(family.first + index / kEuclidMemberCount);
            if (family.first < 0)
                return std::string(family.stem);
            return std::string(family.stem) + std::to_string(family.first + index);
        }
        index -= family.count;
    }
    return {};
}

const std::array<ParameterSpec, kNumParameters>& parameterTable()
{
    // Built on the first call only; later calls return the same table.
    static const std::array<ParameterSpec, kNumParameters> table = build();
    return table;
}

int parameterIndex(const std::string& id)
{
    const auto& table = parameterTable();
    // A linear search over all entries, comparing whole IDs.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].id == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace gyrelles

#include "random/PitchItems.h"

#include "analysis/NoteTables.h"

namespace gyrelles::random
{
namespace
{

constexpr int kRoot = 48; // C of the octave the rows start from

// The candidates a drawn item picks from: entries 1 .. count of a scale row. The blues row lists
// its root a second time as its thirteenth candidate, so the root is drawn twice as often.
struct Scale
{
    const int* entries; // index 1 is the first candidate
    int count;
};

// Index i holds the scale of drawn item i + 3 and fixed run i + 9 (the chromatic items 2 and 8
// use every semitone instead).
const Scale kScales[] = {
    {analysis::Diatonic.data(), 15},  {analysis::Pentatonic.data(), 11}, {analysis::Bluesy.data(), 13},
    {analysis::WholeTone.data(), 13}, {analysis::Octatonic.data(), 17},
};

// Fixed runs of items 9 .. 13: up the scale from C, then back down until 21 steps are filled.
constexpr std::array<std::array<int, 21>, 5> kRuns{{
    {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62},
    {48, 50, 53, 55, 57, 60, 62, 65, 67, 69, 72, 69, 67, 65, 62, 60, 57, 55, 53, 50, 48},
    {48, 50, 51, 53, 55, 58, 60, 62, 63, 65, 67, 70, 72, 70, 67, 65, 63, 62, 60, 58, 55},
    {48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 70, 68, 66, 64, 62, 60, 58, 56},
    {48, 50, 51, 53, 54, 56, 57, 59, 60, 62, 63, 65, 66, 68, 69, 71, 72, 71, 69, 68, 66},
}};

// The quantiser lets through exactly the pitch classes of the row's scale (all twelve for the
// chromatic items).
std::array<bool, 13> classesOf(const Scale* scale)
{
    std::array<bool, 13> classes{};
    for (int k = 1; k <= 12; ++k)
        classes[static_cast<std::size_t>(k)] = scale == nullptr;
    if (scale != nullptr)
        for (int i = 1; i <= scale->count; ++i)
            classes[static_cast<std::size_t>(scale->entries[i] % 12 + 1)] = true;
    return classes;
}

} // namespace

PitchRow pitchItem(int item, RandomSource& source)
{
    PitchRow row;
    if (!isPitchItem(item))
        return row;
    const bool drawn = item <= 7;
    const int scaleIndex = (drawn ? item - 3 : item - 9);
    const Scale* scale = scaleIndex >= 0 ? &kScales[scaleIndex] : nullptr;
    for (int step = 1; step <= 21; ++step)
    {
        int pitch = 0;
        if (drawn && scale == nullptr)
            pitch = kRoot + source.next() % 25;
        else if (drawn)
            pitch = kRoot + scale->entries[source.next() % scale->count + 1];
        else if (scale == nullptr)
            pitch = kRoot + step - 1;
        else
            pitch = kRuns[static_cast<std::size_t>(scaleIndex)][static_cast<std::size_t>(step - 1)];
        row.pitch[static_cast<std::size_t>(step)] = pitch;
    }
    row.quantiser = classesOf(scale);
    return row;
}

} // namespace gyrelles::random

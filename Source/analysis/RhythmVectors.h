#pragma once

// Rhythm vectors as the editor draws and analyses them: the string form of the Bjorklund
// construction, the four forms, and a sequencer's pattern (onsets stretched by its speed, rotated
// by its offset, reversed) in an array that holds the longest cycle the controls allow.

#include <array>
#include <cstdint>
#include <string>

namespace gyrelles::analysis
{

// 34 steps of up to 16 cells each: the longest cycle the Euclidean controls allow.
constexpr int kPatternCells = 34 * 16;
using Pattern = std::array<std::uint8_t, kPatternCells>;

// Form number of the I and R switches: 0 P, 1 I, 2 R, 3 RI.
constexpr int formOf(bool inverse, bool retrograde)
{
    return (inverse ? 1 : 0) + (retrograde ? 2 : 0);
}
// The switches of a form; any number other than 1, 2 or 3 gives P.
struct FormSwitches
{
    bool inverse = false;
    bool retrograde = false;
};
constexpr FormSwitches switchesOf(int form)
{
    return {form == 1 || form == 3, form == 2 || form == 3};
}

// Item ids of the Euclidean combo boxes (id = value; the offset's id 1 is "No Offset").
struct ItemRange
{
    int low = 1;
    int high = 1;
};
constexpr ItemRange kTypeItems{1, 4};
constexpr ItemRange kBeatsItems{2, 34};
constexpr ItemRange kStepsItems{1, 34};
constexpr ItemRange kOffsetItems{1, 34};
constexpr ItemRange kSpeedItems{1, 16};

// A sequencer setting as the editor uses it: the combo box's id, or, when the box holds no item
// (id 0), the value of the parameter it is bound to, which is what the engine plays; either way
// inside the box's items.
int settingValue(int selectedId, double parameterValue, ItemRange items);

// One Euclidean sequencer's settings, as ids of its controls.
struct EuclidSettings
{
    int type = 1;   // 1 not active, 2 pitch only, 3 rhythm only, 4 pitch and rhythm
    int beats = 16; // length in steps
    int steps = 4;  // onsets
    int offsetId = 1;
    int speed = 1; // cells per step
    bool inverted = false;
    bool reversed = false;

    bool operator==(const EuclidSettings& o) const
    {
        return type == o.type && beats == o.beats && steps == o.steps && offsetId == o.offsetId &&
               speed == o.speed && inverted == o.inverted && reversed == o.reversed;
    }
    bool operator!=(const EuclidSettings& o) const { return !(*this == o); }
};

// The string form of the Bjorklund construction: `onsets` "1" spread over `length` characters,
// the rest "0". Onsets at or above the length give all "1", none give all "0"; a length below 1
// gives an empty text.
std::string Bjorklund(int onsets, int length);

// Cells of one cycle: speed x length, or 0 for a length below 1 (an inactive sequencer). Values
// outside the items are taken at the nearest item, so the cycle never exceeds kPatternCells.
int patternPeriod(const EuclidSettings& s);

// Regenerates a sequencer's pattern: one cell per step carrying the onset (with I, the rest),
// followed by speed - 1 empty cells; rotated so that cell 0 lands on offsetId - 1 (modulo the
// cycle); then reversed with R. So I applies before the rotation and R after it. Cells beyond the
// cycle are 0. Returns the cycle length (patternPeriod).
int buildPattern(const EuclidSettings& s, Pattern& out);

} // namespace gyrelles::analysis

/*
 * Checks note naming and control texts against fixed cases: note names with clamping at both ends,
 * controller values shown as numbers, octave numbers, sequencer path symbols and percentage text.
 */
#include "analysis/NoteNaming.h"
#include "analysis/ControlTexts.h"

#include <gtest/gtest.h>

#include <climits>

using namespace gyrelles::analysis;

TEST(NoteNaming, NamesAndControllerValues)
{
    struct Case
    {
        int value;
        bool addCC;
        const char* expected;
    };
    // From -6 to -1 the name is C and from 132 to 136 it is B, although 136 modulo 12 would be E.
    const Case cases[] = {
        {0, false, "C"},
        {60, false, "C"},
        {61, false, "C#"},
        {70, false, "Bb"},
        {127, false, "G"},
        {131, false, "B"},
        {-1, false, "C"},
        {-6, false, "C"},
        {136, false, "B"},
        {127, true, "127"},
        {60, true, "60"},
        {-3, true, "-3"},
        // Nothing to name outside -6 .. 136.
        {-7, false, ""},
        {137, false, ""},
        {INT_MIN, false, ""},
        {INT_MAX, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToNote(c.value, c.addCC), c.expected) << c.value << (c.addCC ? " CC" : "");
}

TEST(NoteNaming, OctaveNumbers)
{
    // The octave is the value divided by 12, so 127 gives 10.
    const std::pair<int, int> cases[] = {{0, 0}, {11, 0}, {12, 1}, {60, 5}, {127, 10}};
    for (const auto& [value, octave] : cases)
        EXPECT_EQ(octaveNumber(value), octave) << value;
}

TEST(ControlTexts, PathSymbols)
{
    const std::pair<float, const char*> cases[] = {
        {1.0f, "->"},   {2.0f, "<-"},   {3.0f, "< >"},  {4.0f, "<< >>"}, {5.0f, ">-><"},
        {6.0f, "<-<>"}, {7.0f, ">>-<"}, {8.0f, "<<->"}, {9.0f, "???"},   {9.5f, "???"},
        {1.99f, "->"},  {0.5f, ""},     {10.0f, ""},    {-1.0f, ""},     {1e30f, ""},
    };
    for (const auto& [path, symbol] : cases)
        EXPECT_EQ(SequencerPathway(path), symbol) << path;
}

TEST(ControlTexts, RangePercentages)
{
    EXPECT_EQ(NumberToNumber_P(100), "100%");
    EXPECT_EQ(NumberToNumber_P(1), "1%");
}

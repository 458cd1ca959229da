#include "relations/RhythmPattern.h"

#include <gtest/gtest.h>

using namespace gyrelles::rhythm;

TEST(RhythmPattern, BjorklundText)
{
    struct Case
    {
        int onsets, length;
        const char* text;
    };
    // The cases include both edges: zero onsets gives all rests, and as many onsets as steps gives
    // all onsets.
    const Case cases[] = {
        {3, 8, "10010010"}, {3, 5, "10101"},         {5, 8, "10110110"}, {8, 8, "11111111"},
        {1, 6, "100000"},   {4, 12, "100100100100"}, {0, 4, "0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bjorklundText(c.onsets, c.length), c.text) << c.onsets << " in " << c.length;
}

TEST(RhythmPattern, FormsComplementAndReverse)
{
    struct Case
    {
        int form;
        const char* text;
    };
    const Case cases[] = {
        {formP, "10010010"}, {formI, "01101101"}, {formR, "01001001"}, {formRI, "10110110"}};
    for (const auto& c : cases)
    {
        const Pattern p = vectorPattern(8, 3, c.form);
        EXPECT_EQ(p.text(), c.text) << "form " << c.form;
        EXPECT_EQ(p.length, 8);
    }
    // 30 onsets in 32 steps leaves 2 rests, and the inverted form turns those 2 rests into its
    // only onsets.
    EXPECT_EQ(vectorPattern(32, 30, formRI).onsets(), 2);
}

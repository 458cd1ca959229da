// The zoomed pitch views' window and the interlock of the morph mode with the input modes.
#include "analysis/ViewRules.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;

TEST(ViewRules, CroppedWindow)
{
    struct Case
    {
        int rangeId;
        double pitch;
        int span;
        bool shown;
    };
    // Range 6 opens at 60: 59 is outside, and 60 and 72 are inside with span 12, so the upper end
    // counts. 84.5 is just past 60 + 24. With range 11, 119 lies below the window even with span
    // 24.
    const Case cases[] = {
        {1, 12.0, 12, true},  {1, 13.0, 12, false},  {1, 0.0, 12, true},     {1, 24.0, 24, true},
        {6, 59.0, 12, false}, {6, 60.0, 12, true},   {6, 72.0, 12, true},    {6, 84.5, 24, false},
        {0, 5.0, 12, true},   {12, 120.0, 12, true}, {11, 119.0, 24, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inCroppedWindow(c.pitch, croppedWindowStart(c.rangeId), c.span), c.shown)
            << "range " << c.rangeId << " pitch " << c.pitch << " span " << c.span;
}

TEST(ViewRules, MorphModeStandsOnlyAlone)
{
    struct Case
    {
        const char* what;
        ModeToggles t;
        bool morphOff, showPage0, stepView;
    };
    // Morph stays on only with the internal clock alone; any other toggle beside it switches morph
    // off. Morph with no clock leaves the page-0 toggle hidden and the step view unchanged.
    const Case cases[] = {
        {"morph with the internal clock", {true, false, true, false, false, false, false}, false, true, true},
        {"morph with Add CC", {true, false, true, false, true, false, false}, true, false, true},
        {"morph with FX only", {true, true, false, false, false, false, false}, true, false, false},
        {"morph with ARP 2", {true, false, false, true, false, false, true}, true, false, true},
        {"morph alone, no clock", {true, false, false, false, false, false, false}, false, false, false},
        {"no morph", {false, false, true, false, false, false, false}, true, false, true},
    };
    for (const auto& c : cases)
    {
        const Interlock i = viewerInterlock(c.t);
        EXPECT_EQ(i.morphOff, c.morphOff) << c.what;
        EXPECT_EQ(i.showPage0Toggle, c.showPage0) << c.what;
        EXPECT_EQ(i.stepViewChanged, c.stepView) << c.what;
    }
}

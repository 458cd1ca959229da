#include "morph/PadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gyrelles::morph;

// Every constant is there before anything reads it, the reference length included.
TEST(PadGeometry, ConstantsOfTheEditor)
{
    const auto& g = padGeometry();
    EXPECT_EQ(g.centreX, 438);
    EXPECT_EQ(g.centreY, 251);
    EXPECT_EQ(g.radi, (std::array<int, 8>{0, 200, 140, 16, 32, 48, 64, 80}));
    EXPECT_EQ(g.T1_x1, 438.0f);
    EXPECT_EQ(g.T1_y1, 51.0f);
    EXPECT_NEAR(g.T1_x2, 611.205f, 1e-3f);
    EXPECT_NEAR(g.T1_y2, 351.0f, 1e-3f);
    EXPECT_NEAR(g.T1_x3, 264.795f, 1e-3f);
    EXPECT_NEAR(g.T1_y3, 351.0f, 1e-3f);
    EXPECT_NEAR(g.fixed_Comparitor, 280.0f, 1e-3f);
    EXPECT_NEAR(g._150Rads, 2.6179939f, 1e-6f);
}

TEST(PadGeometry, SliderUnitsAndPixels)
{
    const auto& g = padGeometry();
    struct Case
    {
        double X, Y;
        float x, y;
    };
    const Case cases[] = {
        {50, 50, 438.0f, 201.0f},   {50, 0, 438.0f, 51.0f},      {100, 100, 611.205f, 351.0f},
        {0, 100, 264.795f, 351.0f}, {25, 75, 351.3975f, 276.0f},
    };
    for (const auto& c : cases)
    {
        const auto p = sliderToPixel(g, c.X, c.Y);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.X << ", " << c.Y;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.X << ", " << c.Y;
        const auto back = pixelToSlider(g, p.x, p.y);
        EXPECT_NEAR(back.x, c.X, 1e-3) << c.X << ", " << c.Y;
        EXPECT_NEAR(back.y, c.Y, 1e-3) << c.X << ", " << c.Y;
    }
}

// The indicator keeps 8 px from the edges; the centre column (438) is inside below the apex.
TEST(PadGeometry, InsideTest)
{
    const auto& g = padGeometry();
    struct Case
    {
        float x, y, margin;
        bool inside;
    };
    const Case cases[] = {
        {438, 201, 8, true},  {438, 60, 8, true},   {438, 59, 8, false}, {438, 58, 8, false},
        {438, 342, 8, true},  {438, 344, 8, false}, {438, 251, 8, true}, {611, 340, 8, false},
        {520, 250, 8, true},  {560, 250, 8, false}, {356, 250, 8, true}, {316, 250, 8, false},
        {272, 343, 8, false}, {300, 340, 8, true},  {438, 52, 0, true},  {438, 51, 0, false},
        {600, 30, 8, false},  {100, 300, 8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insidePad(g, c.x, c.y, c.margin), c.inside) << c.x << ", " << c.y << " margin " << c.margin;
}

TEST(PadGeometry, Distances)
{
    const auto& g = padGeometry();
    struct Case
    {
        float x, y;
        Distances expected;
    };
    const Case cases[] = {
        {438, 251, {67.857f, 66.563f, 66.563f, 0}},
        {438, 201, {50.0f, 76.795f, 76.795f, 35.714f}},
        {438, 61, {0, 100, 100, 100}},
        {438, 62, {0, 100, 100, 100}}, // 1 px from the reference point: below 2 %, on it
        {601.205f, 341, {100, 0, 100, 100}},
    };
    for (const auto& c : cases)
    {
        const auto d = morphDistances(g, c.x, c.y);
        EXPECT_NEAR(d.Aa, c.expected.Aa, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(d.Bb, c.expected.Bb, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(d.Cc, c.expected.Cc, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(d.Rr, c.expected.Rr, 1e-3f) << c.x << ", " << c.y;
    }
}

// Clicks at distances from a corner: the load disc to 16 px, the randomise ring from just over 16
// to 24, nothing to 32, the store ring to 40, and beyond every ring a click disarms.
TEST(PadGeometry, RingButtons)
{
    const auto& g = padGeometry();
    struct Case
    {
        float distance;
        int armedFromIdle, armedAfterAnotherArmed;
    };
    const Case cases[] = {
        {0, 21, 21}, {16, 21, 21},    {16.5f, 31, 31}, {24, 31, 31},  {24.5f, 0, 43},
        {32, 0, 43}, {32.5f, 41, 41}, {40, 41, 41},    {40.5f, 0, 0},
    };
    for (const auto& c : cases)
    {
        // To the right of corner 1 (438, 51): outside the triangle.
        const float x = g.T1_x1 + c.distance;
        PadButtons idle;
        pressButtons(idle, g, x, g.T1_y1);
        EXPECT_EQ(idle.Button_Armed, c.armedFromIdle) << c.distance;
        EXPECT_EQ(idle.Button_Selection, 0) << c.distance;
        PadButtons armed{43, 0};
        pressButtons(armed, g, x, g.T1_y1);
        EXPECT_EQ(armed.Button_Armed, c.armedAfterAnotherArmed) << c.distance;
    }

    // Corner 2: 40 px to its right arms its store ring, 40.5 disarms; a second click fires.
    PadButtons b;
    pressButtons(b, g, g.T1_x2 + 40.0f, g.T1_y2);
    EXPECT_EQ(b.Button_Armed, 42);
    pressButtons(b, g, g.T1_x2 + 40.0f, g.T1_y2);
    EXPECT_EQ(b.Button_Armed, 0);
    EXPECT_EQ(b.Button_Selection, 42);
    b = {42, 0};
    pressButtons(b, g, g.T1_x2 + 40.5f, g.T1_y2);
    EXPECT_EQ(b.Button_Armed, 0);

    // A click inside the triangle disarms, even on a load disc.
    b = {21, 0};
    pressButtons(b, g, 438, 201);
    EXPECT_EQ(b.Button_Armed, 0);
    b = {0, 0};
    pressButtons(b, g, 438, 60);
    EXPECT_EQ(b.Button_Armed, 0);
}

TEST(PadGeometry, CornerWithin)
{
    const auto& g = padGeometry();
    EXPECT_EQ(cornerWithin(g, 438, 67, 16), 1);
    EXPECT_EQ(cornerWithin(g, 438, 68, 16), 0);
    EXPECT_EQ(cornerWithin(g, 600, 345, 16), 2);
    EXPECT_EQ(cornerWithin(g, 270, 345, 16), 3);
    EXPECT_EQ(cornerWithin(g, 438, 201, 16), 0);
}

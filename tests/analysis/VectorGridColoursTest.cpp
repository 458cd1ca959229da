/*
 * Tests vectorGridColours, which turns one VectorGridInput (mode, per-cell activity and percentage
 * arrays, group switches, the playing, base and group vectors and the mouse) into a fill and
 * outline for every grid cell plus an optional pick. Colours are 0xAARRGGBB: green 0x00cc00, red
 * 0xcc0000, blue 0x0000cc, and 0xaaefefef for an empty cell. Cells are indexed [beats][steps].
 */
#include "analysis/VectorGridColours.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;

namespace
{

const VectorGridCell& cellAt(const VectorGridResult& result, int beats, int steps)
{
    return result.cell[static_cast<std::size_t>(beats)][static_cast<std::size_t>(steps)];
}

// The mouse over cell (beats, steps), a few pixels inside it.
void pointAt(VectorGridInput& in, int beats, int steps)
{
    // Cells are 10 pixels square, with steps running along x from 267 and beats along y from 80;
    // cell (24, 11) is hit at (380, 323).
    in.mouseX = 267 + 10 * steps + 3;
    in.mouseY = 80 + 10 * beats + 3;
}

} // namespace

TEST(VectorGridColours, RelationPercentageAsOpacity)
{
    // The opacity rises linearly from 0 at 50 % to 1 at 100 % and is clamped at both ends, so 0
    // gives 0 and 120 gives 1.
    const std::pair<int, float> cases[] = {{100, 1.0f}, {75, 0.5f}, {50, 0.0f}, {0, 0.0f}, {120, 1.0f}};
    for (const auto& [percentage, alpha] : cases)
        EXPECT_FLOAT_EQ(relationAlpha(percentage), alpha) << percentage;
}

// A related subset is green, as opaque as its match: 75 % at half opacity, 50 % invisible.
TEST(VectorGridColours, SubsetCellsInGreen)
{
    // An alpha of 0.5 becomes the byte 0x80; the neighbouring cell (12, 6) checks that only the
    // active cell changes.
    const std::pair<int, std::uint32_t> cases[] = {{100, 0xff00cc00}, {75, 0x8000cc00}, {50, 0x0000cc00}};
    for (const auto& [percentage, fill] : cases)
    {
        VectorGridInput in;
        in.mode = 3;
        in.Subsets_Active[12][5] = 1;
        in.Subsets_Active_Alpha[12][5] = percentage;
        const auto result = vectorGridColours(in);
        EXPECT_EQ(cellAt(result, 12, 5).fill, fill) << percentage;
        EXPECT_EQ(cellAt(result, 12, 6).fill, 0xaaefefefu);
    }
}

TEST(VectorGridColours, GroupCells)
{
    struct Case
    {
        bool inA, inB, kMap1On, kMap2On;
        int percentA, percentB;
        std::uint32_t fill;
    };
    // Group A draws in red and group B in blue. A cell in both groups is blended only when both
    // switches are on, weighted by the two opacities; with both at 0 it stays red instead of
    // dividing by zero.
    const Case cases[] = {
        {false, true, false, false, 0, 100, 0xff0000cc}, // group B only
        {true, false, false, false, 75, 0, 0x80cc0000},  // group A only
        {true, true, false, true, 100, 100, 0xffcc0000}, // in both, not both frozen: A on top
        {true, true, true, true, 100, 100, 0xff660066},  // both frozen: an even blend
        {true, true, true, true, 50, 50, 0x00cc0000},    // both strengths 0: plain red, no NaN
        {true, true, true, true, 100, 50, 0x800000cc},   // a / (a + b) = 1: all the way to blue
    };
    for (const auto& c : cases)
    {
        VectorGridInput in;
        in.mode = 5;
        in.kMap1On = c.kMap1On;
        in.kMap2On = c.kMap2On;
        in.KMap_1_Active[20][7] = c.inA ? 1 : 0;
        in.KMap_1_Active_Alpha[20][7] = c.percentA;
        in.KMap_2_Active[20][7] = c.inB ? 1 : 0;
        in.KMap_2_Active_Alpha[20][7] = c.percentB;
        EXPECT_EQ(cellAt(vectorGridColours(in), 20, 7).fill, c.fill)
            << c.inA << c.inB << c.kMap1On << c.kMap2On << " " << c.percentA << "/" << c.percentB;
    }
}

TEST(VectorGridColours, PlayingCellAndMarks)
{
    struct Case
    {
        int mode;
        bool kMap1On, kMap2On;
        std::uint32_t playing, baseOutline, groupAOutline, groupBOutline;
    };
    // In mode 3 the playing cell is green and the base is outlined. In mode 5 the playing cell is
    // red, blue with only the first switch and green with both, and each switched-on group
    // outlines its cell. Mode 8 colours the playing cell but outlines nothing.
    const Case cases[] = {
        {3, false, false, 0xff00cc00, 0xff00cc00, 0, 0},
        {5, false, false, 0xffcc0000, 0, 0, 0},
        {5, true, false, 0xff0000cc, 0, 0xffcc0000, 0},
        {5, true, true, 0xff00cc00, 0, 0xffcc0000, 0xff0000cc},
        {5, false, true, 0xffcc0000, 0, 0, 0xff0000cc},
        {8, true, false, 0xff0000cc, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        VectorGridInput in;
        in.mode = c.mode;
        in.kMap1On = c.kMap1On;
        in.kMap2On = c.kMap2On;
        in.playing = {16, 4};
        in.base = {16, 5};
        in.groupA = {9, 2};
        in.groupB = {9, 3};
        const auto result = vectorGridColours(in);
        EXPECT_EQ(cellAt(result, 16, 4).fill, c.playing) << c.mode << c.kMap1On << c.kMap2On;
        EXPECT_EQ(cellAt(result, 16, 5).outline, c.baseOutline) << c.mode << c.kMap1On << c.kMap2On;
        EXPECT_EQ(cellAt(result, 9, 2).outline, c.groupAOutline) << c.mode << c.kMap1On << c.kMap2On;
        EXPECT_EQ(cellAt(result, 9, 3).outline, c.groupBOutline) << c.mode << c.kMap1On << c.kMap2On;
    }
}

// Hovering outlines the cell under the mouse (not while a matrix plays); a click fills it white and
// picks it in every mode.
TEST(VectorGridColours, HoverAndClick)
{
    struct Case
    {
        int mode;
        bool kMap1On, kMap2On;
        std::uint32_t outline;
    };
    // The hover outline follows the group colours of mode 5, red with only the second switch and
    // blue with only the first. It is green in modes 1 and 4 and absent in modes 6 and 16.
    const Case cases[] = {
        {1, false, false, 0xff00cc00}, {4, true, true, 0xff00cc00}, {5, false, true, 0xffcc0000},
        {5, true, false, 0xff0000cc},  {5, true, true, 0xff00cc00}, {6, false, false, 0},
        {16, true, true, 0},
    };
    for (const auto& c : cases)
        for (const bool down : {false, true})
        {
            VectorGridInput in;
            in.mode = c.mode;
            in.kMap1On = c.kMap1On;
            in.kMap2On = c.kMap2On;
            in.mouseDown = down;
            pointAt(in, 24, 11);
            const auto result = vectorGridColours(in);
            const auto& cell = cellAt(result, 24, 11);
            EXPECT_EQ(cell.outline, c.outline) << c.mode << c.kMap1On << c.kMap2On;
            EXPECT_EQ(cell.fill, down ? 0xffffffffu : 0xaaefefefu) << c.mode;
            EXPECT_EQ(result.picked, down) << c.mode;
            if (down)
            {
                EXPECT_EQ(result.pick.beats, 24);
                EXPECT_EQ(result.pick.steps, 11);
            }
            // The neighbouring cell (24, 12) checks that the outline stays on the cell under the
            // mouse.
            EXPECT_EQ(cellAt(result, 24, 12).outline, 0u);
        }
}

// Off the grid, or with no mouse position yet, nothing is outlined or picked.
TEST(VectorGridColours, NoPickOffTheGrid)
{
    // (270, 95) maps to beats 1, steps 0, and the last point maps to beats 10, steps 20. Both fall
    // outside the cells the loop checks, which have steps below beats.
    const std::pair<int, int> positions[] = {
        {0, 0}, {1, 400}, {270, 95}, {700, 300}, {267 + 10 * 20 + 3, 80 + 103}};
    for (const auto& [x, y] : positions)
    {
        VectorGridInput in;
        in.mode = 3;
        in.mouseX = x;
        in.mouseY = y;
        in.mouseDown = true;
        const auto result = vectorGridColours(in);
        EXPECT_FALSE(result.picked) << x << "," << y;
        for (int r = 2; r <= 32; ++r)
            for (int c = 1; c < r; ++c)
                EXPECT_EQ(cellAt(result, r, c).outline, 0u) << x << "," << y << ": " << r << "/" << c;
    }
}

TEST(VectorGridColours, BothGroupsFrozenClearsTheBase)
{
    VectorGridInput in;
    in.mode = 5;
    in.KMap_A_Selected = true;
    in.KMap_B_Selected = true;
    // With both groups selected in mode 5, cell (30, 1) is fully transparent white; dropping one
    // selection restores the empty-cell fill.
    EXPECT_EQ(cellAt(vectorGridColours(in), 30, 1).fill, 0x00ffffffu);
    in.KMap_B_Selected = false;
    EXPECT_EQ(cellAt(vectorGridColours(in), 30, 1).fill, 0xaaefefefu);
}

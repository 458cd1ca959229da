#include "VectorGridColours.h"

#include <algorithm>
#include <cmath>

namespace gyrelles::analysis
{
namespace
{

constexpr std::uint32_t kBaseColour = 0xaaefefef;
constexpr std::uint32_t kBothGroupsFrozen = 0x00ffffff;
constexpr std::uint32_t kGreen = 0xff00cc00;
constexpr std::uint32_t kRed = 0xffcc0000;
constexpr std::uint32_t kBlue = 0xff0000cc;
constexpr std::uint32_t kWhite = 0xffffffff;

// The cell under the mouse, in the grid's pixel geometry: cells 10 px apart from (267, 80).
constexpr int kGridX = 267;
constexpr int kGridY = 80;
constexpr int kPitch = 10;

float clamped(float fraction)
{
    return std::clamp(fraction, 0.0f, 1.0f);
}

std::uint32_t withAlpha(std::uint32_t colour, float alpha)
{
    const auto byte = static_cast<std::uint32_t>(std::lround(clamped(alpha) * 255.0f));
    return (byte << 24) | (colour & 0x00ffffff);
}

std::uint32_t channel(std::uint32_t colour, int shift)
{
    return (colour >> shift) & 0xff;
}

// Red moved towards blue by `proportion` (0: red, 1: blue), channel by channel.
std::uint32_t redTowardsBlue(float proportion)
{
    std::uint32_t rgb = 0;
    for (const int shift : {16, 8, 0})
    {
        const auto from = static_cast<float>(channel(kRed, shift));
        const auto to = static_cast<float>(channel(kBlue, shift));
        const auto value = static_cast<std::uint32_t>(std::lround(from + (to - from) * proportion));
        rgb |= value << shift;
    }
    return rgb;
}

// A cell in both groups while both are frozen: the group colours blended by their strengths. With
// both strengths 0 the blend's proportion a / (a + b) would divide by zero; such a cell is
// invisible anyway (its opacity is (a + b) / 2), so it is given plain red rather than a NaN.
std::uint32_t bothGroups(float a, float b)
{
    const float sum = a + b;
    const float proportion = sum > 0.0f ? clamped(a / sum) : 0.0f;
    return withAlpha(redTowardsBlue(proportion), sum / 2.0f);
}

bool isCell(const GridVector& v, int r, int c)
{
    return v.beats == r && v.steps == c;
}

std::uint32_t fillOf(const VectorGridInput& in, int r, int c)
{
    const auto at = [r, c](const VectorGridTable& table)
    { return table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    const int m = in.mode;

    std::uint32_t fill = in.KMap_A_Selected && in.KMap_B_Selected ? kBothGroupsFrozen : kBaseColour;
    if (m <= 4 && at(in.Subsets_Active) != 0)
        fill = withAlpha(kGreen, relationAlpha(at(in.Subsets_Active_Alpha)));
    if (m > 4)
    {
        const float a = relationAlpha(at(in.KMap_1_Active_Alpha));
        const float b = relationAlpha(at(in.KMap_2_Active_Alpha));
        const bool inA = at(in.KMap_1_Active) == 1;
        const bool inB = at(in.KMap_2_Active) == 1;
        if (inB)
            fill = withAlpha(kBlue, b);
        if (inA)
            fill = withAlpha(kRed, a);
        if (in.kMap1On && in.kMap2On && inA && inB)
            fill = bothGroups(a, b);
    }

    if (isCell(in.playing, r, c))
    {
        if (m <= 4 || (in.kMap1On && in.kMap2On))
            fill = kGreen;
        else
            fill = in.kMap1On ? kBlue : kRed;
    }
    return fill;
}

// The outline marking the base vector (subset modes) or the frozen groups' vectors (mode 5).
std::uint32_t markOf(const VectorGridInput& in, int r, int c)
{
    std::uint32_t outline = 0;
    if (in.mode <= 4 && isCell(in.base, r, c))
        outline = kGreen;
    if (in.mode == 5)
    {
        if (in.kMap1On && isCell(in.groupA, r, c))
            outline = kRed;
        if (in.kMap2On && isCell(in.groupB, r, c))
            outline = kBlue;
    }
    return outline;
}

// The outline of the cell under the mouse: none while a matrix is played.
std::uint32_t hoverOutline(const VectorGridInput& in)
{
    if (in.mode < 5)
        return kGreen;
    if (in.mode > 5)
        return 0;
    if (!in.kMap1On)
        return kRed;
    return in.kMap2On ? kGreen : kBlue;
}

} // namespace

float relationAlpha(int percentage)
{
    return clamped((static_cast<float>(percentage) - 50.0f) / 50.0f);
}

std::optional<GridVector> vectorGridCellAt(int x, int y)
{
    if (x < kGridX || y < kGridY)
        return std::nullopt;
    const int c = (x - kGridX) / kPitch;
    const int r = (y - kGridY) / kPitch;
    if (r < kVectorGridFirstRow || r > kVectorGridLastRow || c < 1 || c >= r)
        return std::nullopt;
    return GridVector{r, c};
}

VectorGridResult vectorGridColours(const VectorGridInput& in)
{
    VectorGridResult result;
    const bool mouseOverGrid = in.mouseX > 1;
    const int hoverC = (in.mouseX - kGridX) / kPitch;
    const int hoverR = (in.mouseY - kGridY) / kPitch;

    for (int r = kVectorGridFirstRow; r <= kVectorGridLastRow; ++r)
        for (int c = 1; c < r; ++c)
        {
            auto& cell = result.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            cell.fill = fillOf(in, r, c);
            cell.outline = markOf(in, r, c);
            if (!mouseOverGrid || c != hoverC || r != hoverR)
                continue;
            if (const auto hover = hoverOutline(in); hover != 0)
                cell.outline = hover;
            if (in.mouseDown)
            {
                cell.fill = kWhite;
                result.picked = true;
                result.pick = {r, c};
            }
        }
    return result;
}

} // namespace gyrelles::analysis

/*
 * Computes the pad's triangle from the editor size and answers what the editor and animation ask
 * of it: slider-pixel conversion, the distances that weight the morph, the inside test and the
 * ring button under a press. Every function reads a PadGeometry from makePadGeometry;
 * padGeometry() builds the 875 x 500 one on first use. pressButtons keeps its state in the
 * caller's PadButtons between presses.
 */
#include "morph/PadGeometry.h"

#include <algorithm>
#include <cmath>

namespace gyrelles::morph
{
namespace
{

float distanceBetween(float x1, float y1, float x2, float y2)
{
    return std::hypot(x1 - x2, y1 - y2);
}

// A corner distance in percent of the reference length; within 2 % of the point counts as on it.
float cornerPercent(float distance, float reference)
{
    const float percent = distance / reference * 100.0f;
    if (percent < 2.0f)
        return 0.0f;
    return percent >= 100.0f ? 100.0f : percent;
}

} // namespace

PadGeometry makePadGeometry(int editorWidth, int editorHeight)
{
    PadGeometry g;
    g.centreX = editorWidth / 2 + 1;
    g.centreY = editorHeight / 2 + 1;
    g.radi = {0, 200, 140, 16, 32, 48, 64, 80};
    // Corners lie on a circle of radi_1 = 200 px around the centre, (438, 251) for 875 x 500.
    // Screen y grows downwards, so 270 degrees is the top: about (438, 51), (611.2, 351) and
    // (264.8, 351).
    const auto at = [&g](float degrees, float& x, float& y)
    {
        const float radians = degrees * g.pi / 180.0f;
        x = static_cast<float>(g.radi[1]) * std::cos(radians) + static_cast<float>(g.centreX);
        y = static_cast<float>(g.radi[1]) * std::sin(radians) + static_cast<float>(g.centreY);
    };
    at(270.0f, g.T1_x1, g.T1_y1);
    at(30.0f, g.T1_x2, g.T1_y2);
    at(150.0f, g.T1_x3, g.T1_y3);
    // (351 - 10) - (51 + 10) = 280 for the default editor.
    g.fixed_Comparitor = (g.T1_y2 - 10.0f) - (g.T1_y1 + 10.0f);
    g._360Rads = 360.0f * g.pi / 180.0f;
    g._150Rads = 150.0f * g.pi / 180.0f;
    g._120Rads = 120.0f * g.pi / 180.0f;
    g._30Rads = 30.0f * g.pi / 180.0f;
    return g;
}

const PadGeometry& padGeometry()
{
    static const PadGeometry geometry = makePadGeometry(875, 500);
    return geometry;
}

Point corner(const PadGeometry& g, int state)
{
    // Any state other than 2 or 3 gives corner 1.
    switch (state)
    {
    case 2:
        return {g.T1_x2, g.T1_y2};
    case 3:
        return {g.T1_x3, g.T1_y3};
    default:
        return {g.T1_x1, g.T1_y1};
    }
}

Point sliderToPixel(const PadGeometry& g, double sliderX, double sliderY)
{
    // Slider (50, 0) lands on about (438, 51), the apex.
    const double x = g.T1_x3 + (static_cast<double>(g.T1_x2) - g.T1_x3) * sliderX / 100.0;
    const double y = g.T1_y1 + (static_cast<double>(g.T1_y3) - g.T1_y1) * sliderY / 100.0;
    return {static_cast<float>(x), static_cast<float>(y)};
}

Point pixelToSlider(const PadGeometry& g, float x, float y)
{
    return {(x - g.T1_x3) / (g.T1_x2 - g.T1_x3) * 100.0f, (y - g.T1_y1) / (g.T1_y2 - g.T1_y1) * 100.0f};
}

Distances morphDistances(const PadGeometry& g, float x, float y)
{
    Distances d;
    const float fromCentre =
        distanceBetween(x, y, static_cast<float>(g.centreX), static_cast<float>(g.centreY));
    d.Rr = std::min(fromCentre / static_cast<float>(g.radi[2]) * 100.0f, 100.0f);
    const float reference = g.fixed_Comparitor;
    // At the centre the distance is 190 px, so Aa = 190 / 280 * 100 ≈ 67.9.
    d.Aa = cornerPercent(distanceBetween(x, y, static_cast<float>(g.centreX), g.T1_y1 + 10.0f), reference);
    d.Bb = cornerPercent(distanceBetween(x, y, g.T1_x2 - 10.0f, g.T1_y2 - 10.0f), reference);
    d.Cc = cornerPercent(distanceBetween(x, y, g.T1_x3 + 10.0f, g.T1_y3 - 10.0f), reference);
    return d;
}

bool insidePad(const PadGeometry& g, float x, float y, float margin)
{
    if (x < g.T1_x3 + margin || x > g.T1_x2 - margin || y > g.T1_y3 - margin || y < g.T1_y1 + margin)
        return false;
    const float dy = y - g.T1_y1 - margin;
    const float dx = x - g.T1_x1;
    // Avoids dividing by zero on the apex's own column.
    if (dx == 0.0f)
        return dy > 0.0f;
    // The sides rise at 60 degrees: a point is between them when the line from the apex to it is
    // steeper than that.
    const float degrees = std::atan(dy / dx) * (180.0f / g.pi);
    // With margin 8 and apex (438, 51), the point (448, 79) has dy 20, dx 10, atan 2 ≈ 63.4
    // degrees, so it is inside; (448, 69) gives 45 degrees, so it is outside.
    return (degrees > -90.0f && degrees <= -60.0f) || (degrees > 60.0f && degrees < 90.0f);
}

int cornerWithin(const PadGeometry& g, float x, float y, float radius)
{
    for (int k = 1; k <= 3; ++k)
    {
        const auto c = corner(g, k);
        if (distanceBetween(x, y, c.x, c.y) <= radius)
            return k;
    }
    return 0;
}

int buttonAt(const PadGeometry& g, float x, float y)
{
    std::array<float, 4> d{};
    bool near = false;
    for (int k = 1; k <= 3; ++k)
    {
        const auto c = corner(g, k);
        d[static_cast<std::size_t>(k)] = distanceBetween(x, y, c.x, c.y);
        near = near || d[static_cast<std::size_t>(k)] <= 40.0f;
    }
    if (!near)
        return -1;
    // Store rings first, then randomise rings, then load discs, each for corners 1, 2, 3.
    struct Ring
    {
        float inner, outer;
        int base;
    };
    // The load disc's inner bound of -1 takes in a press right on the corner.
    const Ring rings[] = {{32.0f, 40.0f, 40}, {16.0f, 24.0f, 30}, {-1.0f, 16.0f, 20}};
    for (const auto& ring : rings)
        for (int k = 1; k <= 3; ++k)
        {
            const float dk = d[static_cast<std::size_t>(k)];
            // A press 20 px from corner 2 falls in the randomise ring and returns 32.
            if (dk > ring.inner && dk <= ring.outer)
                return ring.base + k;
        }
    return 0;
}

void pressButtons(PadButtons& b, const PadGeometry& g, float x, float y)
{
    const int code = buttonAt(g, x, y);
    // Code 0, the gap between rings, leaves both fields as they were.
    if (code < 0)
    {
        b.Button_Selection = 0;
        b.Button_Armed = 0;
    }
    else if (code > 0)
    {
        if (b.Button_Armed == code)
        {
            b.Button_Armed = 0;
            b.Button_Selection = code;
        }
        else
        {
            b.Button_Armed = code;
            b.Button_Selection = 0;
        }
    }
    // Runs after the button logic, so a press that hits a button inside the triangle is armed and
    // disarmed in one call. Button_Selection is not cleared here.
    if (insidePad(g, x, y, 0.0f))
        b.Button_Armed = 0;
}

} // namespace gyrelles::morph

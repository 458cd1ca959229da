#include "morph/Animation.h"

#include <algorithm>
#include <cmath>

namespace gyrelles::morph
{
namespace
{

// As the morph sliders keep a value: in 0 .. 100, on multiples of 0.1.
float snapped(float v)
{
    const double s = std::round(static_cast<double>(v) * 10.0) / 10.0;
    return static_cast<float>(std::clamp(s, 0.0, 100.0));
}

Point snappedPoint(Point p)
{
    return {snapped(p.x), snapped(p.y)};
}

// Whether the indicator takes the position: inside the triangle's inner margin, at the whole pixel
// it is moved to.
bool acceptedByIndicator(const PadGeometry& g, Point slider)
{
    const auto pixel = sliderToPixel(g, slider.x, slider.y);
    return insidePad(g, static_cast<float>(static_cast<int>(pixel.x)),
                     static_cast<float>(static_cast<int>(pixel.y)), kIndicatorMargin);
}

void startHistory(AnimationState& a, Point from)
{
    a.sliderValue_X_old_1 = a.sliderValue_X_old_2 = from.x;
    a.sliderValue_Y_old_1 = a.sliderValue_Y_old_2 = from.y;
    a.historySet = true;
}

} // namespace

AnimationPace animationPace(float speed)
{
    const int v = static_cast<int>(speed);
    if (v > 0)
        return {34 * (v + 1), std::to_string(v + 1) + " " + "seconds per cycle"};
    return {34 + v, std::to_string(1 - v) + " " + "cycles per second"};
}

void AnimationState::setAngle(float radians)
{
    Indicator_Angle = radians;
    cos_Indicator_Angle = std::cos(radians);
    sin_Indicator_Angle = std::sin(radians);
}

Point centroid()
{
    return {50.0f, 200.0f / 3.0f};
}

bool insideBounceRegion(float x, float y)
{
    return x >= 3.0f && x <= 97.0f && y >= 3.0f && y <= 97.0f && y >= std::abs(x - 50.0f) * 2.0f + 5.0f;
}

bool tick(AnimationState& a)
{
    a.Auto_Counter += 1;
    if (a.Auto_Counter < a.Auto_Counter_Target)
        return false;
    a.Auto_Counter = 0;
    return true;
}

void stop(AnimationState& a)
{
    a.Auto_Velocity_X = 1;
    a.Auto_Velocity_Y = 1;
    a.historySet = false;
    a.idleSteps = 0;
}

Point bounce(AnimationState& a, const PadGeometry& g, Point from)
{
    const float vy = static_cast<float>(a.Auto_Velocity_Y);
    float x = static_cast<float>(a.Auto_Velocity_X) * a.cos_Indicator_Angle + from.x;
    float y = vy * a.sin_Indicator_Angle + from.y;
    float theta = a.Indicator_Angle;

    // The slanted sides: the left one reflects to 570 degrees minus the angle, the right one to 510.
    bool reflected = false;
    if (x <= 50.0f && y < (50.0f - x) * 2.0f + 5.0f)
    {
        theta = g._360Rads - (theta - g._120Rads) + g._120Rads - g._30Rads;
        reflected = true;
    }
    else if (x > 50.0f && y < (x - 50.0f) * 2.0f + 5.0f)
    {
        theta = g._360Rads - (theta - g._150Rads);
        reflected = true;
    }
    // The left and right walls reverse the horizontal direction, keeping the angle.
    if (x > 97.0f || x < 3.0f)
    {
        x = x > 97.0f ? 95.0f : 5.0f;
        a.Auto_Velocity_X = -a.Auto_Velocity_X;
    }
    // The top and bottom mirror the angle.
    if (y > 97.0f || y < 3.0f)
    {
        y = y > 97.0f ? 95.0f : 5.0f;
        theta = 2.0f * g.pi - theta;
    }
    if (theta != a.Indicator_Angle)
        a.setAngle(theta);
    // After a side reflection the step continues, in the new direction, from the position two
    // changes ago, which lies away from the side.
    if (reflected)
    {
        x = static_cast<float>(a.Auto_Velocity_X) * a.cos_Indicator_Angle + a.sliderValue_X_old_2;
        y = vy * a.sin_Indicator_Angle + a.sliderValue_Y_old_2;
    }
    return {x, y};
}

Point step(AnimationState& a, const PadGeometry& g, float sliderX, float sliderY)
{
    Point base{sliderX, sliderY};
    if (!insideBounceRegion(sliderX, sliderY))
    {
        base = a.hasAccepted ? a.accepted : centroid();
        a.historySet = false;
    }
    if (!a.historySet)
        startHistory(a, base);

    const auto moved = bounce(a, g, base);
    Point next = snappedPoint(moved);
    if (next.y != a.sliderValue_Y_old_1 && next.x != a.sliderValue_X_old_1)
    {
        a.sliderValue_X_old_2 = a.sliderValue_X_old_1;
        a.sliderValue_Y_old_2 = a.sliderValue_Y_old_1;
        a.sliderValue_X_old_1 = next.x;
        a.sliderValue_Y_old_1 = next.y;
    }

    const bool changed = !a.hasAccepted || next.x != a.accepted.x || next.y != a.accepted.y;
    if (changed && acceptedByIndicator(g, next))
    {
        a.hasAccepted = true;
        a.accepted = next;
        a.idleSteps = 0;
    }
    else if (++a.idleSteps >= kIdleStepsBeforeRestart)
    {
        next = snappedPoint(centroid());
        startHistory(a, next);
        a.idleSteps = 0;
    }
    a.sliderValue_X = next.x;
    a.sliderValue_Y = next.y;
    return next;
}

} // namespace gyrelles::morph

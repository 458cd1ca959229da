#pragma once

// The morph animation: the indicator wanders in a straight line through slider space (the morph
// parameters' 0 .. 100 square, in which the triangle is top (50, 0), lower corners (0, 100) and
// (100, 100)) and bounces off the triangle's sides and the square's walls. The editor's timer
// counts ticks; every Auto_Counter_Target ticks it makes one movement step.
//
// A step starts from the morph position the parameters hold when that lies inside the bounce
// region, else from the last position the indicator accepted, else from the centroid. The
// positions it hands back are snapped to 0.1 and kept in 0 .. 100, as the morph sliders show them.
// A step whose position the indicator does not accept (outside the triangle's inner margin, or no
// move) counts as idle; after 1,000 idle steps in a row the animation restarts from the centroid,
// so it can never stop for good.

#include "morph/PadGeometry.h"

#include <string>

namespace gyrelles::morph
{

// The animation's pace from the "AnimationSpeed" value (-33 .. 33, truncated): the number of timer
// ticks per movement step and the caption that says it.
struct AnimationPace
{
    int Auto_Counter_Target = 1;
    std::string caption;
};
AnimationPace animationPace(float speed);

struct AnimationState
{
    int Auto_Counter = 0;
    int Auto_Counter_Target = 1;
    float Indicator_Angle = 0; // direction of travel in radians, in slider space
    float cos_Indicator_Angle = 1;
    float sin_Indicator_Angle = 0;
    int Auto_Velocity_X = 1; // +1 or -1: flips at the left and right walls
    int Auto_Velocity_Y = 1;
    float sliderValue_X = 0, sliderValue_Y = 0;
    // The last two positions at which both coordinates changed; a side reflection continues from
    // the older one. Set from the starting position when a run starts.
    float sliderValue_X_old_1 = 0, sliderValue_Y_old_1 = 0;
    float sliderValue_X_old_2 = 0, sliderValue_Y_old_2 = 0;
    bool historySet = false;
    // The last position the indicator accepted.
    bool hasAccepted = false;
    Point accepted;
    int idleSteps = 0;

    void setAngle(float radians);
};

constexpr int kIdleStepsBeforeRestart = 1000;

// The triangle's centroid in slider units.
Point centroid();
// Where a step may start: inside the walls (3 .. 97) and at least 5 below the slanted sides.
bool insideBounceRegion(float sliderX, float sliderY);

// One timer tick: true when a movement step is due (every Auto_Counter_Target ticks).
bool tick(AnimationState&);
// The animation is off: the next run starts with both directions positive and a fresh history.
void stop(AnimationState&);
// The movement itself, from `from`: one unit along the angle, the slanted sides reflecting the
// angle (and restarting from the older history position), the left and right walls reversing the
// horizontal direction, the top and bottom mirroring the angle. No snapping, no acceptance.
Point bounce(AnimationState&, const PadGeometry&, Point from);
// One movement step from the morph position (sliderX, sliderY): the position to move to.
Point step(AnimationState&, const PadGeometry&, float sliderX, float sliderY);

} // namespace gyrelles::morph

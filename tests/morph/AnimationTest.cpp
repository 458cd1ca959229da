#include "morph/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gyrelles::morph;

namespace
{

constexpr float kPi = 3.1415927f;

float radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

} // namespace

TEST(Animation, Pace)
{
    struct Case
    {
        float speed;
        int target;
        const char* caption;
    };
    const Case cases[] = {
        {-33, 1, "34 cycles per second"},   {-33.9f, 1, "34 cycles per second"},
        {-1, 33, "2 cycles per second"},    {0, 34, "1 cycles per second"},
        {0.9f, 34, "1 cycles per second"},  {1, 68, "2 seconds per cycle"},
        {33, 1156, "34 seconds per cycle"},
    };
    for (const auto& c : cases)
    {
        const auto pace = animationPace(c.speed);
        EXPECT_EQ(pace.Auto_Counter_Target, c.target) << c.speed;
        EXPECT_EQ(pace.caption, c.caption) << c.speed;
    }
}

TEST(Animation, TicksPerStep)
{
    for (int target : {1, 3, 34})
    {
        AnimationState a;
        a.Auto_Counter_Target = target;
        int steps = 0;
        for (int t = 1; t <= 102; ++t)
            steps += tick(a) ? 1 : 0;
        EXPECT_EQ(steps, 102 / target) << target;
    }
}

// Reflections: the left side at (40, 20) reflects (20 < 25), at (40, 26) not; the right side to
// 510 degrees minus the angle; the walls reverse the horizontal direction and leave the angle to
// the sides (near a wall the side reflects as well); the bottom mirrors the angle. A side
// reflection starts the step again from the older history position (50, 60).
TEST(Animation, Bounce)
{
    const auto& g = padGeometry();
    struct Case
    {
        const char* name;
        Point from;
        float degrees;
        int velocityX;
        float expectedDegrees;
        int expectedVelocityX;
        bool fromHistory;
    };
    const Case cases[] = {
        {"left side", {40, 21}, 270, 1, 570 - 270, 1, true},
        {"left side missed", {40, 27}, 270, 1, 270, 1, false},
        {"right side", {60, 21}, 270, 1, 510 - 270, 1, true},
        {"right wall", {96.5f, 96}, 0, 1, 510, -1, true},
        {"left wall", {3.5f, 96}, 0, -1, 570, 1, true},
        {"bottom", {50, 96.5f}, 90, 1, 270, 1, false},
    };
    for (const auto& c : cases)
    {
        AnimationState a;
        a.setAngle(radians(c.degrees));
        a.Auto_Velocity_X = c.velocityX;
        a.sliderValue_X_old_2 = 50;
        a.sliderValue_Y_old_2 = 60;
        const auto to = bounce(a, g, c.from);
        EXPECT_NEAR(a.Indicator_Angle, radians(c.expectedDegrees), 1e-4f) << c.name;
        EXPECT_EQ(a.Auto_Velocity_X, c.expectedVelocityX) << c.name;
        if (c.fromHistory)
        {
            EXPECT_NEAR(to.x, 50.0f + c.expectedVelocityX * std::cos(a.Indicator_Angle), 1e-4f) << c.name;
            EXPECT_NEAR(to.y, 60.0f + std::sin(a.Indicator_Angle), 1e-4f) << c.name;
        }
        else
            EXPECT_NEAR(to.x, c.from.x + c.velocityX * std::cos(radians(c.degrees)), 1e-4f) << c.name;
    }
}

// Started from a corner or outside the triangle, in any direction, the animation keeps moving the
// indicator: never 1,000 steps in a row without a move it accepts.
TEST(Animation, NeverFreezes)
{
    const auto& g = padGeometry();
    const Point starts[] = {{99.9f, 100}, {50, 0}, {10, 10}, {0, 0}, {50, 50}, {100, 100}};
    for (const auto& start : starts)
        for (int degrees = 1; degrees <= 360; degrees += 7)
        {
            AnimationState a;
            a.setAngle(radians(static_cast<float>(degrees)));
            Point position = start;
            Point lastAccepted{-1, -1};
            int idle = 0, longestIdle = 0, moves = 0;
            for (int i = 0; i < 3000; ++i)
            {
                position = step(a, g, position.x, position.y);
                ASSERT_TRUE(position.x >= 0 && position.x <= 100 && position.y >= 0 && position.y <= 100);
                if (a.hasAccepted && (a.accepted.x != lastAccepted.x || a.accepted.y != lastAccepted.y))
                {
                    lastAccepted = a.accepted;
                    idle = 0;
                    ++moves;
                }
                else
                    longestIdle = std::max(longestIdle, ++idle);
            }
            EXPECT_LE(longestIdle, kIdleStepsBeforeRestart)
                << start.x << ", " << start.y << " at " << degrees;
            EXPECT_GT(moves, 100) << start.x << ", " << start.y << " at " << degrees;
        }
}

// Positions come back as the sliders hold them: multiples of 0.1 inside 0 .. 100.
TEST(Animation, StepsSnapToTenths)
{
    const auto& g = padGeometry();
    AnimationState a;
    a.setAngle(radians(37));
    Point p{50, 60};
    for (int i = 0; i < 200; ++i)
    {
        p = step(a, g, p.x, p.y);
        EXPECT_NEAR(p.x * 10.0f, std::round(p.x * 10.0f), 1e-3f);
        EXPECT_NEAR(p.y * 10.0f, std::round(p.y * 10.0f), 1e-3f);
    }
}

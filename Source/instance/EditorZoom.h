#pragma once

// The editor's zoom: the whole window drawn at one scale of its 875 x 500 layout. The menu offers
// five steps; a host that resizes the window may choose any scale between the smallest and the
// largest step, keeping the layout's aspect ratio. Plain C++, no JUCE.

#include <algorithm>
#include <array>
#include <cmath>

namespace gyrelles::zoom
{

constexpr int kBaseWidth = 875;
constexpr int kBaseHeight = 500;

constexpr std::array<float, 5> kSteps{0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
constexpr float kSmallest = kSteps.front();
constexpr float kLargest = kSteps.back();

// A scale the editor can show: anything not a finite number is 100 %, the rest lies between the
// smallest and the largest step.
inline float valid(float scale)
{
    if (!std::isfinite(scale))
        return 1.0f;
    return std::clamp(scale, kSmallest, kLargest);
}

// The window's size at a scale, in whole pixels.
inline int widthAt(float scale)
{
    return static_cast<int>(std::lround(kBaseWidth * valid(scale)));
}
inline int heightAt(float scale)
{
    return static_cast<int>(std::lround(kBaseHeight * valid(scale)));
}

// The scale at which the whole layout fits a window of this size; a step's own size gives that
// step exactly (75 % is 656 x 375, which alone would fit 656 / 875).
inline float fitting(int width, int height)
{
    for (const float step : kSteps)
        if (width == widthAt(step) && height == heightAt(step))
            return step;
    return valid(std::min(static_cast<float>(width) / kBaseWidth, static_cast<float>(height) / kBaseHeight));
}

// The menu's text for a step: "75 %", "100 %", ...
inline int percent(float scale)
{
    return static_cast<int>(std::lround(scale * 100.0f));
}

} // namespace gyrelles::zoom

/*
 * Turns a sequencer's combo-box settings into its onset pattern. settingValue resolves each
 * setting and Bjorklund spreads the onsets over the steps as text. buildPattern stretches that
 * text by the speed, inverts it, rotates it and reverses it into the cell array, with the cycle
 * length from patternPeriod.
 */
#include "RhythmVectors.h"

#include <algorithm>
#include <cmath>

namespace gyrelles::analysis
{

int settingValue(int selectedId, double parameterValue, ItemRange items)
{
    // An id inside the items is used as it is; otherwise the parameter is truncated, with NaN or
    // infinity taking the lowest item, and then clamped.
    if (selectedId >= items.low && selectedId <= items.high)
        return selectedId;
    // Parameters hold whole numbers as floats; the engine truncates them.
    const double value = std::isfinite(parameterValue) ? std::trunc(parameterValue) : items.low;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(items.low), static_cast<double>(items.high)));
}

std::string Bjorklund(int onsets, int length)
{
    if (length < 1)
        return {};
    if (onsets >= length)
        return std::string(static_cast<std::size_t>(length), '1');
    if (onsets <= 0)
        return std::string(static_cast<std::size_t>(length), '0');

    // Pair the texts of the larger group with those of the smaller until one of the groups has
    // fewer than two members.
    std::string x = "1", y = "0";
    int a = onsets, b = length - onsets;
    // Worked example for Bjorklund(3, 8): first x = "10" and b = 2; next x = "100", y = "10", a =
    // 2 and b = 1, which ends the loop, giving "100" twice plus "10", that is "10010010".
    do
    {
        if (a >= b)
        {
            const std::string oldX = x;
            x += y;
            y = oldX;
            const int pairs = b;
            b = a - b;
            a = pairs;
        }
        else
        {
            x += y;
            b -= a;
        }
    } while (a >= 2 && b >= 2);

    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < a; ++i)
        text += x;
    for (int i = 0; i < b; ++i)
        text += y;
    text.resize(static_cast<std::size_t>(length), '0');
    return text;
}

int patternPeriod(const EuclidSettings& s)
{
    if (s.beats < 1)
        return 0;
    return std::min(s.beats, kBeatsItems.high) * std::clamp(s.speed, kSpeedItems.low, kSpeedItems.high);
}

int buildPattern(const EuclidSettings& s, Pattern& out)
{
    out.fill(0);
    const int period = patternPeriod(s);
    if (period == 0)
        return 0;
    const int length = std::min(s.beats, kBeatsItems.high);
    const int speed = period / length;
    const std::string text = Bjorklund(s.steps, length);

    const long long start = static_cast<long long>(s.offsetId) - 1;
    // The double modulo keeps the offset in 0 .. period - 1 for any offsetId; offsetId 0 with
    // period 16 gives -1 % 16 + 16 = 15.
    const int offset = static_cast<int>((start % period + period) % period);
    for (int step = 0; step < length; ++step)
    {
        const bool onset = (text[static_cast<std::size_t>(step)] == '1') != s.inverted;
        out[static_cast<std::size_t>((offset + step * speed) % period)] = onset ? 1 : 0;
    }
    // Only the cycle is reversed, so cells beyond it stay 0.
    if (s.reversed)
        std::reverse(out.begin(), out.begin() + period);
    return period;
}

} // namespace gyrelles::analysis

/*
 * Works out how many sixteenths the four rhythms, and optionally the pitch period, take to line up
 * again. Every result is held at INT_MAX rather than overflowing.
 */
#include "CycleLength.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

namespace gyrelles::analysis
{

int lcmSaturating(int x, int y)
{
    // Raising inputs to at least 1 keeps gcd away from zero and makes an inactive cycle neutral:
    // lcm(0, 6) is taken as lcm(1, 6) = 6.
    const std::int64_t a = std::max(x, 1);
    const std::int64_t b = std::max(y, 1);
    const std::int64_t l = a / std::gcd(a, b) * b; // both below 2^31, so the product fits
    return l > INT_MAX ? INT_MAX : static_cast<int>(l);
}

int rhythmCycle(int type, int beats, int speed)
{
    if (type < 3)
        return 1;
    return std::max(1, beats) * std::max(1, speed);
}

void LowestCommonMultiple(const std::array<int, 4>& cycles, const PitchFigures& pitch,
                          bool pitchStreamCalculated, CycleLengths& out)
{
    // Example: cycles 16, 12, 1, 1 give lcm(16, 12) = 48 and lcm(1, 1) = 1, so LCM is 48, which is
    // 12 beats with 0 sixteenths left.
    out.LCM = lcmSaturating(lcmSaturating(cycles[0], cycles[1]), lcmSaturating(cycles[2], cycles[3]));
    out.BeatCount1 = out.LCM / 4;
    out.Remainder1 = out.LCM % 4;
    if (!pitchStreamCalculated)
        return;
    // An unverified pitch period leaves the combined figure equal to the rhythm LCM.
    const int h = pitch.LCM_PP_verified ? lcmSaturating(pitch.TotalPitchCountForLCM, out.LCM) : out.LCM;
    out.LCM_PitchPlus = h;
    out.BeatCount2 = h / 4;
    out.Remainder2 = h % 4;
}

float publishedLoopLength(int length)
{
    constexpr float largest = 2147483520.0f; // the largest float below 2^31
    return std::min(static_cast<float>(length), largest);
}

} // namespace gyrelles::analysis

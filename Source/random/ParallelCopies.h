#pragma once

#include <array>
#include <cstdint>

namespace gyrelles::random
{

// Where the pitch of a moved, parallel-marked step is copied to, step by step.
enum class CopyInto : std::uint8_t
{
    Nothing,  // not marked, or the moved step itself
    View,     // the step's slider in the view the user moved the pitch in
    FullRange // the step's full-range slider: its pitch lies outside the view's window, so its
              // slider there is hidden and its range would clamp the copy
};

// The pitches a view shows, inclusive: the full view shows 0 .. 127, a zoomed view the octave or
// two octaves from its window's start.
struct PitchWindow
{
    double low = 0;
    double high = 127;
};
constexpr PitchWindow kFullWindow{0, 127};

// For every step j = 1 .. 21 other than `movedStep` that is marked: into the view's slider when
// its current pitch lies in the window, else into its full-range slider.
std::array<CopyInto, 22> parallelCopyTargets(int movedStep, const std::array<bool, 22>& marked,
                                             const std::array<double, 22>& pitch, PitchWindow window);

} // namespace gyrelles::random

/*
 * Decides, for each marked step other than the moved one, whether its copied pitch goes to the
 * view's slider or to the full-range slider.
 */
#include "random/ParallelCopies.h"

namespace gyrelles::random
{

std::array<CopyInto, 22> parallelCopyTargets(int movedStep, const std::array<bool, 22>& marked,
                                             const std::array<double, 22>& pitch, PitchWindow window)
{
    // Index 0 and skipped steps keep Nothing, the enum's zero value.
    std::array<CopyInto, 22> into{};
    for (std::size_t j = 1; j <= 21; ++j)
    {
        if (static_cast<int>(j) == movedStep || !marked[j])
            continue;
        const bool inside = pitch[j] >= window.low && pitch[j] <= window.high;
        into[j] = inside ? CopyInto::View : CopyInto::FullRange;
    }
    return into;
}

} // namespace gyrelles::random

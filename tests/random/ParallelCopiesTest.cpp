#include "random/ParallelCopies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace gyrelles::random;

namespace
{

std::array<bool, 22> marks(std::initializer_list<int> steps)
{
    std::array<bool, 22> m{};
    for (int s : steps)
        m[static_cast<std::size_t>(s)] = true;
    return m;
}

} // namespace

// Marked steps other than the moved one get the copy: into the view's slider when their pitch is
// in the window, else into their full-range slider, whose range cannot clamp it.
TEST(ParallelCopies, Targets)
{
    std::array<double, 22> pitch{};
    pitch.fill(60);
    pitch[4] = 40;
    pitch[9] = 72;
    pitch[10] = 72.5;
    pitch[12] = 59.5;
    struct Case
    {
        int moved;
        std::array<bool, 22> marked;
        PitchWindow window;
        std::vector<int> view, fullRange;
    };
    const Case cases[] = {
        {5, marks({2, 5, 9}), kFullWindow, {2, 9}, {}},
        {5, marks({5}), kFullWindow, {}, {}},
        {1, marks({1, 4}), PitchWindow{60, 72}, {}, {4}},
        {1, marks({1, 2, 4, 9, 10}), PitchWindow{60, 72}, {2, 9}, {4, 10}},
        {12, marks({4, 9, 12}), PitchWindow{36, 60}, {4}, {9}},
    };
    for (const auto& c : cases)
    {
        const auto into = parallelCopyTargets(c.moved, c.marked, pitch, c.window);
        for (int j = 1; j <= 21; ++j)
        {
            auto expected = CopyInto::Nothing;
            if (std::find(c.view.begin(), c.view.end(), j) != c.view.end())
                expected = CopyInto::View;
            if (std::find(c.fullRange.begin(), c.fullRange.end(), j) != c.fullRange.end())
                expected = CopyInto::FullRange;
            EXPECT_EQ(into[static_cast<std::size_t>(j)], expected) << "moved " << c.moved << " step " << j;
        }
    }
}

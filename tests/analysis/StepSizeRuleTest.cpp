/*
 * Checks finalStepSizeId, which turns the current step-size id, the number of pitch steps and the
 * path into the id the box ends on. A table fixes chosen results, and an exhaustive sweep checks
 * that the result is a fixed point.
 */
#include "analysis/StepSizeRule.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;

TEST(StepSizeRule, FinalId)
{
    struct Case
    {
        int current, pitchSteps, path, expected;
    };
    // For example, with path 1 and 8 steps, id 3 stays 3 while 8 and 9 become 1. Paths 5 to 8 turn
    // id 1 into 2, and paths 9 and 10 give 1.
    const Case cases[] = {
        {1, 8, 1, 1}, {3, 8, 1, 3}, {8, 8, 1, 1}, {9, 8, 1, 1},  {20, 22, 4, 20},
        {1, 8, 5, 2}, {1, 8, 8, 2}, {3, 8, 7, 3}, {8, 8, 6, 2},  {1, 1, 5, 2},
        {2, 2, 5, 2}, {4, 8, 9, 1}, {1, 8, 9, 1}, {4, 8, 10, 1}, {1, 8, 4, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finalStepSizeId(c.current, c.pitchSteps, c.path), c.expected)
            << "id " << c.current << " steps " << c.pitchSteps << " path " << c.path;
}

// Writing the result calls the handler again with it; that call must change nothing, or the box
// would keep switching.
TEST(StepSizeRule, SettlesAfterOneWrite)
{
    // Covers every id from 1 to 20, every step count from 1 to 22 and every path from 1 to 10,
    // 4400 combinations, feeding each result back in.
    for (int current = 1; current <= 20; ++current)
        for (int pitchSteps = 1; pitchSteps <= 22; ++pitchSteps)
            for (int path = 1; path <= 10; ++path)
            {
                const int id = finalStepSizeId(current, pitchSteps, path);
                EXPECT_EQ(finalStepSizeId(id, pitchSteps, path), id)
                    << "id " << current << " steps " << pitchSteps << " path " << path;
            }
}

/*
 * Drives PitchPath through advanceWithKillSkipping and records pitchStep after each advance. The
 * tests cover each sequencer path from a reset, giving up when every step is killed, and the
 * random path staying inside the step count.
 */
#include "engine/PitchPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace gyrelles;

namespace
{

// Advances a fresh PitchPath the given number of times and returns the step after each advance;
// killed holds step numbers from 1 to 21.
std::vector<int> walk(int path, int steps, int stepSize, int advances, std::vector<int> killed = {})
{
    // Only element 0 starts at 1; steps 1 to 21 start unkilled until they are listed in killed.
    int kill[22] = {1};
    for (int k : killed)
        kill[k] = 1;
    PathSettings s;
    s.pitchSteps = steps;
    s.sequencerPath = path;
    s.stepSize = stepSize;
    s.killSteps = kill;
    EngineRandom random;
    s.random = &random;
    PitchPath p;
    std::vector<int> r;
    for (int i = 0; i < advances; ++i)
    {
        advanceWithKillSkipping(p, s);
        r.push_back(p.pitchStep);
    }
    return r;
}

struct Case
{
    int path, steps, stepSize;
    std::vector<int> killed;
    std::vector<int> expected;
};

} // namespace

TEST(PitchPath, PathsFromAReset)
{
    // Path 1 with 8 steps and step size 3 wraps past the end: 3, 6, then 9 becomes 1. Killed steps
    // 2 and 3 are passed over, so the path goes 1, 4, 1, 4.
    const Case cases[] = {
        {1, 4, 1, {}, {1, 2, 3, 4, 1, 2}},
        {2, 4, 1, {}, {4, 3, 2, 1, 4, 3}},
        {3, 4, 1, {}, {1, 2, 3, 4, 3, 2, 1, 2}},
        {4, 4, 1, {}, {1, 2, 3, 4, 4, 3, 2, 1, 1, 2}},
        {1, 8, 3, {}, {3, 6, 1, 4, 7, 2}},
        {1, 4, 1, {2, 3}, {1, 4, 1, 4}},
        // 3 forward, 1 back, 1 back: a net gain of one every three advances
        {5, 8, 3, {}, {3, 2, 1, 4, 3, 2, 5}},
        {6, 8, 3, {}, {6, 7, 8, 5, 6, 7, 4}},
        // 3 forward, 2 back
        {7, 8, 3, {}, {3, 1, 4, 2, 5}},
        {8, 8, 3, {}, {6, 8, 5, 7, 4}},
        // step size 1: forward, back, stay
        {5, 8, 1, {}, {1, 8, 8, 1, 8, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(walk(c.path, c.steps, c.stepSize, static_cast<int>(c.expected.size()), c.killed),
                  c.expected)
            << "path " << c.path << " steps " << c.steps << " size " << c.stepSize;
}

TEST(PitchPath, EveryStepKilledGivesUpAndSilencesTheTick)
{
    int kill[22];
    for (int& k : kill)
        k = 1;
    int moves = 0;
    PathSettings s;
    s.pitchSteps = 5;
    s.sequencerPath = 1;
    s.stepSize = 1;
    s.killSteps = kill;
    PitchPath p;
    advanceWithKillSkipping(p, s);
    EXPECT_TRUE(p.skipNote);
    // The skip counter is back at 0 once the search gives up.
    EXPECT_EQ(p.killSkipCount, 0);
    // pitchSteps + 1 single moves from 0: 1 2 3 4 5 1
    moves = p.pitchStep;
    EXPECT_EQ(moves, 1);
}

TEST(PitchPath, RandomPathStaysInRange)
{
    // Path 9 draws steps from the EngineRandom set up in walk; each of 200 draws must land in 1 to
    // steps, including the single-step case.
    for (int steps = 1; steps <= 21; ++steps)
        for (int v : walk(9, steps, 1, 200))
        {
            ASSERT_GE(v, 1);
            ASSERT_LE(v, steps);
        }
}

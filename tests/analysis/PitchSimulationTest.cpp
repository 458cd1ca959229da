// The pitch-sequence simulation: the path step against the engine's, periods found and not found,
// kills and mutes, the engine's reading of the controls, and runs that start afresh every time.
#include "analysis/PitchSimulation.h"
#include "engine/PitchPath.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;

namespace
{

// A rhythm of `type` with `onsets` spread over `beats` cells at speed 1.
SimulatedRhythm rhythm(int type, int beats, int onsets, int speed = 1)
{
    SimulatedRhythm r;
    r.type = type;
    r.period = buildPattern({type, beats, onsets, 1, speed, false, false}, r.pattern);
    return r;
}

PitchSimulationInput everyTick(int path, int pitchSteps, int stepSize)
{
    PitchSimulationInput in;
    in.path = path;
    in.pitchSteps = pitchSteps;
    in.stepSize = stepSize;
    in.velocitySteps = 8;
    in.rhythms[0] = rhythm(2, 16, 16);
    return in;
}

StepMask steps(std::initializer_list<int> numbers)
{
    StepMask m = 0;
    for (int n : numbers)
        m |= StepMask{1} << n;
    return m;
}

} // namespace

// The editor's path step is the engine's, from the state a sequence reset leaves.
TEST(PitchSimulation, PathStepAgreesWithTheEngine)
{
    const int noKills[22] = {1};
    for (int path = 1; path <= 8; ++path)
        for (int pitchSteps = 1; pitchSteps <= 21; ++pitchSteps)
            for (int stepSize = 1; stepSize <= 21; ++stepSize)
            {
                gyrelles::PitchPath engine;
                const gyrelles::PathSettings settings{pitchSteps, path, stepSize, noKills, nullptr};
                SimulatedPath editor;
                editor.direction = path == 2 || path == 6 || path == 8 ? 0 : 1;
                const PathMove move{path, pitchSteps, stepSize};
                for (int advance = 0; advance < 50; ++advance)
                {
                    gyrelles::nextStep(engine, settings);
                    nextStep(editor, move);
                    ASSERT_EQ(editor.currentStep, engine.pitchStep)
                        << "path " << path << " steps " << pitchSteps << " size " << stepSize << " advance "
                        << advance;
                }
            }
}

TEST(PitchSimulation, NoMoveForRandomPathOrNoStepSize)
{
    for (const PathMove m : {PathMove{9, 8, 1}, PathMove{1, 8, 0}, PathMove{5, 8, -3}})
    {
        SimulatedPath p;
        p.currentStep = 3;
        nextStep(p, m);
        EXPECT_EQ(p.currentStep, 3) << "path " << m.path << " size " << m.stepSize;
    }
}

TEST(PitchSimulation, Periods)
{
    struct Case
    {
        const char* what;
        PitchSimulationInput in;
        PitchFigures expected; // ticks, notes, verified, verified_rc
    };
    auto with = [](PitchSimulationInput in, auto change)
    {
        change(in);
        return in;
    };
    const Case cases[] = {
        {"path 1 over 4 steps", everyTick(1, 4, 1), {4, 4, true, 1}},
        {"path 5, 8 steps, step size 2", everyTick(5, 8, 2), {24, 24, true, 1}},
        {"path 9 at its first advance", everyTick(9, 8, 1), {1, 1, true, 1}},
        {"steps 2 and 3 killed",
         with(everyTick(1, 4, 1),
              [](auto& i) {
                  i.kill = steps({2, 3});
              }),
         {2, 2, true, 1}},
        {"every second velocity step muted",
         with(everyTick(1, 4, 1),
              [](auto& i)
              {
                  i.velocitySteps = 2;
                  i.mute = steps({2});
              }),
         {8, 4, true, 1}},
        {"10,001 advances, never repeating from the first",
         with(everyTick(5, 21, 20), [](auto& i) { i.kill = 0x78c22; }),
         {0, 0, false, 0}},
        {"one onset in 544 ticks: too few advances",
         with(everyTick(1, 21, 1), [](auto& i) { i.rhythms[0] = rhythm(4, 34, 1, 16); }),
         {0, 0, false, 0}},
        {"only rhythm sequencers",
         with(everyTick(1, 4, 1),
              [](auto& i)
              {
                  i.rhythms[0] = rhythm(3, 16, 16);
                  i.rhythms[1] = rhythm(3, 12, 5);
              }),
         {0, 0, false, 0}},
        {"every tick muted",
         with(everyTick(1, 4, 1),
              [](auto& i)
              {
                  i.velocitySteps = 1;
                  i.mute = steps({1});
              }),
         {0, 0, false, 0}},
    };
    for (const auto& c : cases)
    {
        const PitchFigures f = findPitchSequence(c.in);
        EXPECT_EQ(f.TotalPitchCountForLCM, c.expected.TotalPitchCountForLCM) << c.what;
        EXPECT_EQ(f.stepsInSequence, c.expected.stepsInSequence) << c.what;
        EXPECT_EQ(f.LCM_PP_verified, c.expected.LCM_PP_verified) << c.what;
        EXPECT_EQ(f.verified_rc, c.expected.verified_rc) << c.what;
    }
}

// Every run starts from a reset path with cleared figures: the same inputs give the same figures
// whatever ran before.
TEST(PitchSimulation, ConsecutiveRunsAgree)
{
    const auto in = everyTick(5, 8, 2);
    const PitchFigures first = findPitchSequence(in);
    EXPECT_EQ(findPitchSequence(in), first);

    PitchSimulation sim;
    EXPECT_EQ(sim.run(in), first);
    EXPECT_TRUE(sim.lastRunSimulated());
    EXPECT_EQ(sim.run(in), first);
    EXPECT_FALSE(sim.lastRunSimulated());
    const auto unverified = everyTick(1, 4, 1);
    auto muted = unverified;
    muted.velocitySteps = 1;
    muted.mute = steps({1});
    EXPECT_FALSE(sim.run(muted).LCM_PP_verified);
    EXPECT_TRUE(sim.lastRunSimulated());
    EXPECT_EQ(sim.run(in), first);
    EXPECT_TRUE(sim.lastRunSimulated());
}

// The engine's values: pitch steps at most 21, velocity steps at most 8, path 10 as 9, and a step
// size box without an item reads the parameter (21), which moves the path.
TEST(PitchSimulation, ReadsControlsAsTheEngineDoes)
{
    EXPECT_EQ(simulatedPitchSteps(22.0), 21);
    EXPECT_EQ(simulatedPitchSteps(8.9), 8);
    EXPECT_EQ(simulatedVelocitySteps(9.0), 8);
    EXPECT_EQ(simulatedPath(10.0), 9);
    EXPECT_EQ(simulatedPath(4.0), 4);
    EXPECT_EQ(simulatedStepSize(0, 21.0), 21);
    EXPECT_EQ(simulatedStepSize(5, 21.0), 5);

    // Path 1 over 4 steps with step size 21 (one move a step, 21 mod 4): still a period of 4.
    const PitchFigures f = findPitchSequence(everyTick(1, 4, simulatedStepSize(0, 21.0)));
    EXPECT_TRUE(f.LCM_PP_verified);
    EXPECT_EQ(f.stepsInSequence, 4);

    // Velocity step 9 does not exist: with the engine's 8 steps a mute on step 8 silences every
    // eighth tick.
    auto in = everyTick(1, 7, 1);
    in.velocitySteps = simulatedVelocitySteps(9.0);
    in.mute = steps({8});
    const PitchFigures muted = findPitchSequence(in);
    EXPECT_TRUE(muted.LCM_PP_verified);
    EXPECT_EQ(muted.stepsInSequence, 7);
    EXPECT_EQ(muted.TotalPitchCountForLCM, 8);
}

TEST(PitchSimulation, SwitchLookups)
{
    const StepMask kill = steps({1, 5, 21});
    EXPECT_EQ(killList(kill), 3);
    for (int step : {0, 22, -1, 31, 40})
        EXPECT_EQ(checkKilled(kill | steps({0, 22}), step), 0) << step;
    EXPECT_EQ(checkKilled(kill, 21), 1);
    EXPECT_EQ(checkMute(steps({8, 9}), 8), 1);
    EXPECT_EQ(checkMute(steps({8, 9}), 9), 0);
}

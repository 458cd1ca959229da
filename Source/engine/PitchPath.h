#pragma once

#include "EngineRandom.h"

namespace gyrelles
{

// Where the pitch sequencer stands and how its path moves it.
struct PitchPath
{
    int pitchStep = 0;     // 1 .. pitchSteps; 0 after a reset
    int pathDirection = 1; // ping-pong direction: 1 up, 0 down
    int pathPhase = 1;     // 1, 2 or 3 for the back-and-forth paths
    int pathCounterA = 0;
    int pathCounterB = 0;
    int killFlag = 0;
    int killSkipCount = 0;
    bool skipNote = false;
    int randomValue = 0;
};

// The settings a move reads.
struct PathSettings
{
    int pitchSteps = 8;             // 1 .. 21
    int sequencerPath = 1;          // 1 .. 9
    int stepSize = 1;               // 1 .. 21
    const int* killSteps = nullptr; // entries 0 .. 21, entry 0 always 1
    EngineRandom* random = nullptr; // the engine's random source, drawn by path 9
};

// Moves the pitch step along the path, stepSize single moves.
void nextStep(PitchPath& path, const PathSettings& settings);

// One advance: a move, then further moves while the step reached is killed. When every step is
// killed it gives up after pitchSteps extra moves and marks the tick silent (skipNote).
void advanceWithKillSkipping(PitchPath& path, const PathSettings& settings);

} // namespace gyrelles

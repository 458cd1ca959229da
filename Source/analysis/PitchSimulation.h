#pragma once

// The pitch-sequence analysis: the editor simulates the engine's pitch path tick by tick, driven
// by its copies of the four rhythms, until the sequence of pitch steps visibly repeats (five
// matches in a row from the first advance on). That period, when found, is "verified"; with the
// rhythms' loop length it gives how long rhythm and pitch take to repeat together.

#include "RhythmVectors.h"

#include <array>
#include <cstdint>

namespace gyrelles::analysis
{

constexpr int kPitchSteps = 21;
constexpr int kVelocitySteps = 8;
// Ticks simulated before giving up (t = 0 .. 10000).
constexpr int kSimulatedTicks = 10001;

// Kill and mute switches as bitmasks, bit n for step n.
using StepMask = std::uint32_t;
// 1 when step 1 .. 21 is killed, 0 for any other number.
int checkKilled(StepMask kill, int step);
// 1 when velocity step 1 .. 8 is muted, 0 for any other number.
int checkMute(StepMask mute, int step);
// Number of killed steps (Killed).
int killList(StepMask kill);

// The simulated path: where it stands, its ping-pong direction, and the phase and counters of the
// back-and-forth paths 5 .. 8 (arpStep, arpStep_2, arpStep_3).
struct SimulatedPath
{
    int currentStep = 0;
    int direction = 1;
    int phase = 1;
    int counterA = 0;
    int counterB = 0;
};

struct PathMove
{
    int path = 1;       // 1 .. 9
    int pitchSteps = 8; // S
    int stepSize = 1;
};

// One advance of the path: the engine's path step, stepSize single moves. A step size of 0 or
// less, the random path 9 and any unknown path make no move.
void nextStep(SimulatedPath& p, const PathMove& m);

struct SimulatedRhythm
{
    int type = 1;   // 1 not active, 2 pitch only, 3 rhythm only, 4 pitch and rhythm
    int period = 0; // cells of one cycle
    Pattern pattern{};
};

// The simulation's inputs, as the engine uses them.
struct PitchSimulationInput
{
    int path = 1;          // "Sequencer Path", 10 counting as 9
    int pitchSteps = 8;    // "Pitch Sequencer Steps", at most 21
    int velocitySteps = 5; // "Velocity Sequencer Steps", at most 8
    int stepSize = 1;      // "Step Size"
    StepMask kill = 0;
    StepMask mute = 0;
    std::array<SimulatedRhythm, 4> rhythms{};

    bool operator==(const PitchSimulationInput& o) const;
    bool operator!=(const PitchSimulationInput& o) const { return !(*this == o); }
};

// The engine's reading of the pitch controls: path min(value, 9), pitch steps min(value, 21),
// velocity steps min(value, 8), all truncated; the step size as the box's id, or the bound
// parameter's value when the box holds no item.
int simulatedPath(double pathValue);
int simulatedPitchSteps(double value);
int simulatedVelocitySteps(double value);
int simulatedStepSize(int selectedId, double parameterValue);

struct PitchFigures
{
    int TotalPitchCountForLCM = 0; // ticks in one period
    int stepsInSequence = 0;       // pitch advances in one period
    bool LCM_PP_verified = false;
    int verified_rc = 0;

    bool operator==(const PitchFigures& o) const
    {
        return TotalPitchCountForLCM == o.TotalPitchCountForLCM && stepsInSequence == o.stepsInSequence &&
               LCM_PP_verified == o.LCM_PP_verified && verified_rc == o.verified_rc;
    }
};

// Every run starts from a sequence reset's state with the figures cleared. A tick advances the
// velocity counter; each active sequencer of type 2 or 4 with an onset at its position asks for a
// pitch advance, which a muted velocity step skips; the advance moves the path (and on over
// killed steps, at most S further moves). Path 9 reports a period of one tick and one note at its
// first advance.
PitchFigures findPitchSequence(const PitchSimulationInput& in);

// The simulation, run again only when an input changed (it runs at every viewer update).
class PitchSimulation
{
public:
    const PitchFigures& run(const PitchSimulationInput& in);
    bool lastRunSimulated() const { return simulated; }

private:
    PitchSimulationInput last;
    PitchFigures figures;
    bool valid = false;
    bool simulated = false;
};

} // namespace gyrelles::analysis

#pragma once

#include "random/PitchItems.h"
#include "random/RandomSource.h"
#include "random/SettingBlocks.h"

#include <array>
#include <optional>

namespace gyrelles::random
{

// "randomizer" ids with their own meaning; 2 .. 13 are pitch items (PitchItems.h).
namespace Item
{
enum : int
{
    Heading = 1, // "Randomise Parameters": sets nothing
    SequencerSettings = 14,
    VelocitySettings = 15,
    EuclideanRhythms = 16,
    All = 17,           // "Randomise ALL Parameters"
    GenerateThree = 18, // "Auto Generate ALL Gyrelles"
    GenerateTwo = 19    // "Auto Generate 2 Gyrelles"
};
}

// What every call of the randomiser ends with, whatever it set: the octave range box back to its
// fifth item, the "randomizer" box back to its heading, its switch off.
constexpr int kClosingRangeValueId = 5;

// The values one choice of "randomizer" (ids 1 .. 17) sets; a block it does not touch is empty.
struct Randomisation
{
    int pitchItemId = 0; // 0: no pitch row
    std::optional<PitchRow> pitch;
    std::optional<SequencerSettings> sequencer;
    std::optional<VelocitySettings> velocity;
    std::optional<RhythmSettings> rhythm;
};

// "Randomise ALL Parameters" takes one draw to pick one of the twelve pitch items, then sets that
// row and all three blocks. The blocks are drawn in the order pitch row, sequencer, velocity,
// rhythm. `level` is the current `Randomisation_Level`. Ids 18 and 19 generate states
// (Auto_Gen_Gyrelles below); they and any other id set nothing here and take no draw.
Randomisation randomise(int id, int level, RandomSource& source);

// Sequencer 1's Steps and Beats item ids and the "Pitch Sequencer Steps" value (truncated) as the
// controls show them.
struct GenerationBase
{
    int steps1Id = 0;
    int beats1Id = 0;
    int pitchSteps = 0;
};

// What sets a generated state apart from the first one: one or two more pulses in sequencer 1,
// one or two pitch steps fewer, and velocities of its own.
struct StateVariation
{
    int steps1Id = 0;
    int pitchSteps = 0;
    VelocitySettings velocity;
};

struct Generation
{
    // Generating three states first draws a level (1 .. 4) and randomises everything with it;
    // state 1 is the setting that results. With two, state 1 is the setting as it is.
    int levelDrawn = 0;
    std::optional<Randomisation> full;
    std::array<StateVariation, 2> variations{}; // states 2 and 3
    int levelAfter = 0;                         // `Randomisation_Level` once it is done
};

// The automatic generation of the stored states ("Auto Generate ALL Gyrelles": count 3, "Auto
// Generate 2 Gyrelles": count 2). State k + 1 (k = 1, 2) has sequencer 1's Steps raised by k, but
// never past 34 or its Beats, so that the id is always one the box holds, and the pitch steps
// lowered by k, never below 1. `base` is the setting on the controls before the generation.
Generation Auto_Gen_Gyrelles(int count, int level, GenerationBase base, RandomSource& source);

} // namespace gyrelles::random

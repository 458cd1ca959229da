#pragma once

#include "random/RandomSource.h"

#include <array>

namespace gyrelles::random
{

// The pitch-sequencer settings of "Sequencer Settings". Besides these the block always sets
// "legatoLoop" to id 1 and switches "IncludePitch_LCM" off.
struct SequencerSettings
{
    int pitchSteps = 0; // "midiControl2", 5 .. 21
    int stepSizeId = 0; // "stepSize", 1 .. pitchSteps - 4
    int path = 0;       // "midiControl4", 1 .. 6
    int range = 0;      // "midiControl5", 1 .. 176
    int swing = 0;      // "midiSwing", 1 .. 21
    int gate = 0;       // "midiControl3", 2001 .. 4000
    int humanise = 0;   // "midiControl8", 51 .. 250
    int pivot = 0;      // "midiControl10", 49 .. 72
};
constexpr int kLegatoLoopId = 1;

// Eight draws, always: with the shortest length (5 steps) the step size is 1 and its draw is still
// taken, so every block moves the source on by the same amount.
SequencerSettings sequencerSettings(RandomSource& source);

// "Velocity Settings": the eight velocity steps and "Velocity Sequencer Steps" (3 .. 8); nine draws.
struct VelocitySettings
{
    std::array<int, 9> velocity{}; // "midiVolume1" .. "midiVolume8" at 1 .. 8
    int velocitySteps = 0;         // "midiControl1"
};
VelocitySettings velocitySettings(RandomSource& source);

// One Euclidean sequencer of "Euclidean Rhythms": activity type id, Beats and Steps (the item ids
// of its combo boxes equal the numbers they show).
struct EuclideanSettings
{
    int type = 0;
    int beats = 0;
    int steps = 0;
};
struct RhythmSettings
{
    std::array<EuclideanSettings, 5> sequencer{}; // sequencers 1 .. 4
    int levelAfter = 4;                           // `Randomisation_Level` once the block has run
};

// How many pulse counts sequencer Steps is drawn from, for a drawn length index `lengthIndex`
// (Beats = lengthIndex + 4) at `Randomisation_Level` `level`: level 1 keeps rhythms sparse (about a
// third of the length), level 2 about half, levels 3 and 4 up to one less than the length. Any
// other level counts as 4. Never more than Beats.
int pulseChoices(int level, int lengthIndex);

// Sequencer 1 plays pitch and rhythm; 2 and 3 play pitch, rhythm or both; 4 may also be inactive.
// Eleven draws: two for sequencer 1, three for each of the others.
RhythmSettings rhythmSettings(int level, RandomSource& source);

} // namespace gyrelles::random

#pragma once

namespace gyrelles
{

// Longest cycle a sequencer can hold: 34 steps of up to 16 ticks each.
constexpr int kMaxEuclidTicks = 34 * 16;

// One Euclidean rhythm sequencer as the engine runs it.
struct EuclidSeq
{
    int pattern[kMaxEuclidTicks] = {}; // 1 = hit; positions 0 .. length * speed - 1 are used
    int type = 1;                      // 1 off, 2 pitch only, 3 rhythm only, 4 pitch and rhythm
    int position = 0;
    int length = 16;
    int pulses = 4;
    int speed = 1;
    int offset = 0;
    bool inverted = false;
    bool reversed = false;
};

// The settings a sequencer had at the previous step, for change detection.
struct EuclidPrev
{
    int type = 0, length = 0, pulses = 0, offset = 0, speed = 0;
    bool inverted = false, reversed = false;
};

// Bjorklund construction into `ticks` (at least kMaxEuclidTicks entries): one tick per step
// carrying the hit (or, inverted, the rest), followed by speed - 1 empty filler ticks.
// Works on fixed buffers, so it is safe on the audio thread. Returns length * speed.
int Bjorklund(int pulses, int length, int speed, bool invert, int* ticks);

// Rebuilds a sequencer's pattern from its settings: construction, rotation so that tick 0 lands
// on position offset - 1 (taken modulo the cycle), then optional reversal.
void rebuildPattern(EuclidSeq& seq);

// The weight a hit of this sequencer's type adds to the tick's sum: 1, 5 or 25.
int euclidWeight(int type);

// What a tick does, from the weighted sum of the four sequencers' hits; the values are the codes a
// tick runs with.
enum class StepKind
{
    Rest = 60,          // nothing advances, nothing sounds
    AdvanceSilent = 24, // the pitch step advances silently
    SoundOnly = 48,     // the current pitch step sounds without advancing
    Play = 36,          // the pitch step advances and sounds
};
StepKind stepKindFromSum(int euclidHitSum);

// Reads the hit at the current position, then moves on by one tick (wrapping at the cycle end).
// Returns the weighted hit (0 when none).
int euclidTick(EuclidSeq& seq);

// One tick of a sequencer whose type is 2 or more: rebuilds its pattern first when a setting changed
// since the last rebuild (and clears `changed`), then returns the weighted hit and moves on.
int runEuclideanSequencer(EuclidSeq& seq, bool& changed);

} // namespace gyrelles

/*
 * Replays the engine's pitch path so the editor can find after how many ticks the pitch sequence
 * repeats. nextStep moves a SimulatedPath by one advance, made of stepSize single moves along one
 * of eight paths. AdvanceTable caches each advance, kill skipping included, keyed by an encoded
 * state. findPitchSequence drives that table tick by tick from the four rhythms' patterns and
 * watches the steps reached for a repeating period. PitchSimulation reruns it only when its input
 * differs from the last run.
 */
#include "PitchSimulation.h"

#include <algorithm>
#include <cmath>

namespace gyrelles::analysis
{
namespace
{

void forward(SimulatedPath& p, int steps)
{
    // Wraps from the last step, or beyond it, back to 1; the start step 0 moves to 1.
    p.currentStep = p.currentStep >= steps ? 1 : p.currentStep + 1;
}

void backward(SimulatedPath& p, int steps)
{
    // Wraps from step 1 or below, including the start step 0, to the last step.
    p.currentStep = p.currentStep <= 1 ? steps : p.currentStep - 1;
}

// One way and back again; the mirrored paths swap the two.
void ahead(SimulatedPath& p, int steps, bool mirrored)
{
    mirrored ? backward(p, steps) : forward(p, steps);
}
void back(SimulatedPath& p, int steps, bool mirrored)
{
    mirrored ? forward(p, steps) : backward(p, steps);
}

// Paths 5 and 6: s moves one way, one back, then s - 2 back.
void threePhase(SimulatedPath& p, const PathMove& m, bool last, bool mirrored)
{
    // Phases change only on the last single move of an advance. Example, step size 4 on path 5:
    // one advance moves 4 ahead, the next moves 1 back, and the next moves 2 back while counterB
    // counts down from 2.
    switch (p.phase)
    {
    case 1:
        ahead(p, m.pitchSteps, mirrored);
        if (last)
        {
            p.phase = 2;
            p.counterA = 1;
        }
        break;
    case 2:
        if (p.counterA > 0)
        {
            back(p, m.pitchSteps, mirrored);
            --p.counterA;
        }
        if (last)
        {
            p.phase = 3;
            // A step size below 2 makes counterB zero or negative, so phase 3 then moves nothing.
            p.counterB = m.stepSize - 2;
        }
        break;
    case 3:
        if (p.counterB > 0)
            back(p, m.pitchSteps, mirrored);
        // Decremented even when no move is made; only whether it is still positive matters.
        --p.counterB;
        if (last)
            p.phase = 1;
        break;
    default:
        break;
    }
}

// Paths 7 and 8: s moves one way, then s - 1 back.
void twoPhase(SimulatedPath& p, const PathMove& m, bool last, bool mirrored)
{
    switch (p.phase)
    {
    case 1:
        ahead(p, m.pitchSteps, mirrored);
        if (last)
        {
            p.phase = 2;
            // Example: step size 3 moves 3 ahead in one advance, then 2 back in the next.
            p.counterA = m.stepSize - 1;
        }
        break;
    case 2:
        if (p.counterA > 0)
            back(p, m.pitchSteps, mirrored);
        --p.counterA;
        if (last)
            p.phase = 1;
        break;
    default:
        break;
    }
}

// Ping-pong: path 3 turns on the end step, path 4 stays on it for one move.
void pingPong(SimulatedPath& p, int steps, bool turnsInPlace)
{
    // Direction 1 climbs. With 3 steps, path 3 visits 1, 2, 3, 2, 1, 2 and path 4 visits 1, 2, 3,
    // 3, 2, 1, 1, 2: path 4's turning move leaves the end step where it is.
    if (p.direction == 1)
    {
        if (p.currentStep < steps)
            ++p.currentStep;
        else
        {
            if (!turnsInPlace)
                --p.currentStep;
            p.direction = 0;
        }
    }
    else
    {
        if (p.currentStep > 1)
            --p.currentStep;
        else
        {
            if (!turnsInPlace)
                ++p.currentStep;
            p.direction = 1;
        }
    }
    // Ping-pong paths use only phase 1, which keeps their encoded states to a single phase.
    p.phase = 1;
}

// The path's state at the start of an advance is its step, direction and phase: the counters of
// paths 5 .. 8 are set when a phase begins and only read within it. So an advance (a move and the
// kill skipping after it) is a function of that state, tabulated once per run; a tick then costs a
// lookup however large the step size and however many steps are killed.
constexpr int kStates = (kPitchSteps + 1) * 2 * 3;

int stateOf(const SimulatedPath& p)
{
    // Packs step 0 .. 21, direction and phase 1 .. 3 as (step * 2 + dir) * 3 + phase - 1. Step 5,
    // direction 1, phase 2 gives (10 + 1) * 3 + 1 = 34, below kStates = 132. The counters are not
    // stored; pathOf rebuilds them.
    return (p.currentStep * 2 + (p.direction == 1 ? 1 : 0)) * 3 + (p.phase - 1);
}

SimulatedPath pathOf(int state, const PathMove& m)
{
    SimulatedPath p;
    p.phase = state % 3 + 1;
    p.direction = (state / 3) % 2;
    p.currentStep = state / 6;
    const bool twoPhasePath = m.path == 7 || m.path == 8;
    // The counters are set to the values a phase starts with. For example, 34 decodes to step 5,
    // direction 1, phase 2, with counterA at its phase 2 start.
    if (p.phase == 2)
        p.counterA = twoPhasePath ? m.stepSize - 1 : 1;
    if (p.phase == 3)
        p.counterB = m.stepSize - 2;
    return p;
}

class AdvanceTable
{
public:
    // -1 marks an advance that has not been computed yet.
    AdvanceTable(const PathMove& m, StepMask kill) : move(m), killMask(kill) { next.fill(-1); }

    // The state after one advance from `state`.
    int advance(int state)
    {
        auto& known = next[static_cast<std::size_t>(state)];
        if (known < 0)
        {
            SimulatedPath p = pathOf(state, move);
            nextStep(p, move);
            // Each extra skip is a whole advance, and at most pitchSteps are taken, so a mask that
            // kills every step still ends.
            if (killList(killMask) > 0)
                for (int extra = 0; checkKilled(killMask, p.currentStep) == 1 && extra < move.pitchSteps;
                     ++extra)
                    nextStep(p, move);
            // Every state is below 132, so it fits the int16 slot.
            known = static_cast<std::int16_t>(stateOf(p));
        }
        return known;
    }

private:
    PathMove move;
    StepMask killMask;
    std::array<std::int16_t, kStates> next{};
};

bool asksForPitch(int type)
{
    // Only "pitch only" (2) and "pitch and rhythm" (4) ask for pitch advances.
    return type == 2 || type == 4;
}

} // namespace

int checkKilled(StepMask kill, int step)
{
    // Bit n stands for step n and bit 0 is unused. The range check comes before the shift, so no
    // shift reaches 32 bits.
    return step >= 1 && step <= kPitchSteps && ((kill >> step) & 1u) != 0 ? 1 : 0;
}

int checkMute(StepMask mute, int step)
{
    return step >= 1 && step <= kVelocitySteps && ((mute >> step) & 1u) != 0 ? 1 : 0;
}

int killList(StepMask kill)
{
    int killed = 0;
    for (int step = 1; step <= kPitchSteps; ++step)
        killed += checkKilled(kill, step);
    return killed;
}

void nextStep(SimulatedPath& p, const PathMove& m)
{
    // A step size of 0 or less runs no moves.
    for (int j = 0; j < m.stepSize; ++j)
    {
        const bool last = j == m.stepSize - 1;
        switch (m.path)
        {
        case 1:
            forward(p, m.pitchSteps);
            p.phase = 1;
            break;
        case 2:
            backward(p, m.pitchSteps);
            // Keeps direction at 0, the value a path-2 run starts with, so that path's states do
            // not split by direction.
            p.direction = 0;
            p.phase = 1;
            break;
        case 3:
            pingPong(p, m.pitchSteps, false);
            break;
        case 4:
            pingPong(p, m.pitchSteps, true);
            break;
        case 5:
        case 6:
            threePhase(p, m, last, m.path == 6);
            break;
        case 7:
        case 8:
            twoPhase(p, m, last, m.path == 8);
            break;
        default: // the random path moves nothing here
            return;
        }
    }
}

bool PitchSimulationInput::operator==(const PitchSimulationInput& o) const
{
    if (path != o.path || pitchSteps != o.pitchSteps || velocitySteps != o.velocitySteps ||
        stepSize != o.stepSize || kill != o.kill || mute != o.mute)
        return false;
    for (std::size_t n = 0; n < rhythms.size(); ++n)
    {
        const auto& a = rhythms[n];
        const auto& b = o.rhythms[n];
        // The patterns are compared cell by cell as well, since any change in an onset can change
        // the result.
        if (a.type != b.type || a.period != b.period || a.pattern != b.pattern)
            return false;
    }
    return true;
}

int simulatedPath(double pathValue)
{
    // Truncates toward zero and clamps: 9.7 and 10 both give 9. NaN or infinity gives 1.
    return std::isfinite(pathValue) ? std::clamp(static_cast<int>(pathValue), 1, 9) : 1;
}

int simulatedPitchSteps(double value)
{
    return std::isfinite(value) ? std::clamp(static_cast<int>(value), 1, kPitchSteps) : 1;
}

int simulatedVelocitySteps(double value)
{
    return std::isfinite(value) ? std::clamp(static_cast<int>(value), 1, kVelocitySteps) : 1;
}

int simulatedStepSize(int selectedId, double parameterValue)
{
    return settingValue(selectedId, parameterValue, ItemRange{1, kPitchSteps});
}

PitchFigures findPitchSequence(const PitchSimulationInput& in)
{
    PitchFigures f;
    // When no sequencer can ask for pitch, the figures stay cleared and unverified.
    if (std::none_of(in.rhythms.begin(), in.rhythms.end(),
                     [](const SimulatedRhythm& r) { return asksForPitch(r.type) && r.period > 0; }))
        return f; // nothing ever asks for a pitch advance

    // The step size is passed unclamped; 0 or less makes every advance a no-move.
    const PathMove move{std::clamp(in.path, 1, 9), std::clamp(in.pitchSteps, 1, kPitchSteps), in.stepSize};
    const int velocitySteps = std::clamp(in.velocitySteps, 1, kVelocitySteps);
    std::array<int, 4> position{};
    std::array<int, 4> period{};
    for (std::size_t n = 0; n < 4; ++n)
        period[n] = in.rhythms[n].type >= 2 ? std::clamp(in.rhythms[n].period, 0, kPatternCells) : 0;

    AdvanceTable table(move, in.kill);
    // Indexed by advance count from 1, and at most 10001 advances occur. The steps reached are at
    // most 21, so they fit in uint8.
    std::array<std::uint8_t, kSimulatedTicks + 1> sequence{}; // thisSequence_rc, from index 1
    // Starts at step 0 and phase 1; direction starts at 0 for paths 2, 6 and 8 and at 1 for the
    // others.
    int state = stateOf(SimulatedPath{0, move.path == 2 || move.path == 6 || move.path == 8 ? 0 : 1, 1});
    int velocity = 0, advances = 0, check = 1, repetitions = 0, periodStart = 0, notesPerPeriod = 0;

    for (int t = 0; t < kSimulatedTicks; ++t)
    {
        // Cycles 1 .. velocitySteps on every tick, advance or not; with 5 steps it runs 1, 2, 3,
        // 4, 5, 1.
        velocity = velocity + 1 > velocitySteps ? 1 : velocity + 1;
        bool asked = false;
        for (std::size_t n = 0; n < 4; ++n)
        {
            if (period[n] == 0)
                continue;
            asked = asked || (asksForPitch(in.rhythms[n].type) &&
                              in.rhythms[n].pattern[static_cast<std::size_t>(position[n])] != 0);
            if (++position[n] >= period[n])
                position[n] = 0;
        }
        // A muted velocity step drops this tick's advance, even though the rhythm asked for it.
        if (!asked || checkMute(in.mute, velocity) == 1)
            continue;

        if (move.path == 9)
        {
            f = PitchFigures{1, 1, true, 1};
            break;
        }
        ++advances;
        state = table.advance(state);
        const auto reached = static_cast<std::uint8_t>(state / 6);
        sequence[static_cast<std::size_t>(advances)] = reached;
        if (advances < 2)
            continue;
        // check points at the earlier note each new note should repeat. For example, the steps 1,
        // 2, 3, 1, 2, 3, 1, 2 with an advance on every tick first match at advance 4 (t = 3):
        // periodStart becomes 4 and notesPerPeriod 3. The fifth match, at advance 8, reports 4 - 1
        // = 3 ticks and 3 notes.
        if (reached == sequence[static_cast<std::size_t>(check)])
        {
            const int before = repetitions++;
            ++check;
            if (before == 0)
            {
                periodStart = t + 1;
                notesPerPeriod = advances - 1;
            }
            if (before == 4)
            {
                f = PitchFigures{periodStart - 1, notesPerPeriod, true, 1};
                break;
            }
        }
        else if (check == 2 && reached == sequence[1])
        {
            repetitions = 1;
            check = 2;
            periodStart = t + 1;
            notesPerPeriod = advances - 1;
        }
        else
        {
            // Any other mismatch discards the candidate period.
            repetitions = 0;
            check = 1;
        }
    }
    // When no period is confirmed within the simulated ticks, the figures stay cleared and
    // unverified.
    return f;
}

const PitchFigures& PitchSimulation::run(const PitchSimulationInput& in)
{
    // The first call always simulates; lastRunSimulated reports whether this call did.
    simulated = !valid || in != last;
    if (simulated)
    {
        figures = findPitchSequence(in);
        last = in;
        valid = true;
    }
    return figures;
}

} // namespace gyrelles::analysis

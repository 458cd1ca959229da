/*
 * Moves the pitch sequencer's step through 1 .. pitchSteps along one of nine paths, with nextStep
 * repeating a single move stepSize times. Paths 5 to 8 are phase machines whose phase and counters
 * persist in PitchPath, so each phase spans one whole call. advanceWithKillSkipping calls nextStep
 * again while the step reached is killed.
 */
#include "PitchPath.h"

namespace gyrelles
{
namespace
{

void forward(PitchPath& p, int pitchSteps)
{
    // Wraps to 1 past the end; a reset step of 0 also moves to 1.
    p.pitchStep = p.pitchStep >= pitchSteps ? 1 : p.pitchStep + 1;
}

void backward(PitchPath& p, int pitchSteps)
{
    p.pitchStep = p.pitchStep <= 1 ? pitchSteps : p.pitchStep - 1;
}

// The two directions of the back-and-forth paths; the mirrored paths swap them.
struct Moves
{
    PitchPath& p;
    int pitchSteps;
    bool mirrored;
    void ahead() const { mirrored ? backward(p, pitchSteps) : forward(p, pitchSteps); }
    void back() const { mirrored ? forward(p, pitchSteps) : backward(p, pitchSteps); }
};

// Paths 5 and 6: s moves one way, one back, then s - 2 back.
void threePhase(PitchPath& p, int pitchSteps, int stepSize, bool last, bool mirrored)
{
    const Moves m{p, pitchSteps, mirrored};
    switch (p.pathPhase)
    {
    // Example, path 5 with stepSize 4 and 8 steps, from step 1: one call moves ahead to 5, the
    // next back to 4, and the third back twice to 2, then phase 1 starts again. The net gain is
    // one step per three calls.
    case 1:
        m.ahead();
        if (last)
        {
            p.pathPhase = 2;
            p.pathCounterA = 1;
        }
        break;
    case 2:
        if (p.pathCounterA > 0)
        {
            m.back();
            --p.pathCounterA;
        }
        if (last)
        {
            p.pathPhase = 3;
            p.pathCounterB = stepSize - 2;
        }
        break;
    case 3:
        if (p.pathCounterB > 0)
            m.back();
        // The counter keeps falling below 0, so once it is spent the rest of the call does
        // nothing.
        --p.pathCounterB;
        if (last)
            p.pathPhase = 1;
        break;
    default:
        break;
    }
}

// Paths 7 and 8: s moves one way, then s - 1 back.
void twoPhase(PitchPath& p, int pitchSteps, int stepSize, bool last, bool mirrored)
{
    const Moves m{p, pitchSteps, mirrored};
    switch (p.pathPhase)
    {
    // Example, stepSize 3: one call moves ahead 3 and the next back 2, gaining one step per two
    // calls.
    case 1:
        m.ahead();
        if (last)
        {
            p.pathPhase = 2;
            p.pathCounterA = stepSize - 1;
        }
        break;
    case 2:
        if (p.pathCounterA > 0)
            m.back();
        --p.pathCounterA;
        if (last)
            p.pathPhase = 1;
        break;
    default:
        break;
    }
}

} // namespace

void nextStep(PitchPath& p, const PathSettings& s)
{
    const int n = s.pitchSteps;
    for (int j = 0; j < s.stepSize; ++j)
    {
        const bool last = j == s.stepSize - 1;
        switch (s.sequencerPath)
        {
        case 1:
            forward(p, n);
            p.pathPhase = 1;
            break;
        case 2:
            backward(p, n);
            p.pathDirection = 0;
            p.pathPhase = 1;
            break;
        case 3:
            // Turns at each end without repeating it: 3 steps from 1 going up give 2, 3, 2, 1, 2.
            if (p.pathDirection == 1)
            {
                if (p.pitchStep < n)
                    ++p.pitchStep;
                else
                {
                    --p.pitchStep;
                    p.pathDirection = 0;
                }
            }
            else
            {
                if (p.pitchStep > 1)
                    --p.pitchStep;
                else
                {
                    ++p.pitchStep;
                    p.pathDirection = 1;
                }
            }
            p.pathPhase = 1;
            break;
        case 4:
            // The move that turns at an end stays put, repeating that end: 2, 3, 3, 2, 1, 1, 2.
            if (p.pathDirection == 1)
            {
                if (p.pitchStep < n)
                    ++p.pitchStep;
                else
                    p.pathDirection = 0;
            }
            else
            {
                if (p.pitchStep > 1)
                    --p.pitchStep;
                else
                    p.pathDirection = 1;
            }
            p.pathPhase = 1;
            break;
        case 5:
            threePhase(p, n, s.stepSize, last, false);
            break;
        case 6:
            threePhase(p, n, s.stepSize, last, true);
            break;
        case 7:
            twoPhase(p, n, s.stepSize, last, false);
            break;
        case 8:
            twoPhase(p, n, s.stepSize, last, true);
            break;
        case 9:
            if (n > 0 && s.random != nullptr)
            {
                // draw() is never negative, so the step lands in 1 .. n; with stepSize above 1
                // only the last draw stands.
                p.randomValue = s.random->draw() % n + 1;
                p.pitchStep = p.randomValue;
            }
            break;
        default:
            break;
        }
    }
}

void advanceWithKillSkipping(PitchPath& p, const PathSettings& s)
{
    auto killAt = [&](int step) { return step >= 0 && step <= 21 ? s.killSteps[step] : 0; };
    nextStep(p, s);
    p.killFlag = killAt(p.pitchStep);
    p.killSkipCount = 0;
    // Example, 4 steps with 2 and 3 killed, path 1 from step 1: the move reaches 2 and extra moves
    // reach 3 and then 4, leaving killSkipCount at 2. With all 4 steps killed it gives up after 4
    // extra moves.
    while (p.killFlag == 1 && s.pitchSteps > 0)
    {
        nextStep(p, s);
        p.killFlag = killAt(p.pitchStep);
        ++p.killSkipCount;
        if (p.killSkipCount >= s.pitchSteps)
        {
            p.killSkipCount = 0;
            p.skipNote = true;
            break;
        }
    }
}

} // namespace gyrelles

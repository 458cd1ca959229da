/*
 * Turns a sequencer's settings into a hit pattern and reads it back tick by tick. Bjorklund pairs
 * groups of hits with groups of rests and spreads the steps over ticks. rebuildPattern rotates
 * that result into EuclidSeq::pattern and may reverse it, and euclidTick walks the pattern,
 * weighting each hit by type.
 */
#include "Euclid.h"

#include <algorithm>
#include <cstring>

namespace gyrelles
{
namespace
{

// The construction's texts of '1' and '0'. Their lengths never exceed the cycle length (34), so
// fixed buffers hold them.
struct Text
{
    char c[kMaxEuclidTicks + 1];
    int n = 0;

    void set(const char* s)
    {
        n = static_cast<int>(std::strlen(s));
        std::memcpy(c, s, static_cast<std::size_t>(n));
    }
    void append(const Text& other)
    {
        const int count = std::min(other.n, kMaxEuclidTicks - n);
        std::memcpy(c + n, other.c, static_cast<std::size_t>(count));
        n += count;
    }
};

} // namespace

int Bjorklund(int pulses, int length, int speed, bool invert, int* ticks)
{
    length = std::clamp(length, 0, 34);
    speed = std::clamp(speed, 1, 16);
    std::fill(ticks, ticks + kMaxEuclidTicks, 0);

    Text a, b;
    a.set("1");
    b.set("0");
    int countA = pulses;
    int countB = length - pulses;
    // Pulses >= length gives a text of hits only; a single pulse or a single rest needs no pairing.
    if (countB > 0 && countA > 0)
    {
        for (;;)
        {
            // Example, 3 pulses in 8: a=1, b=0 with counts 3, 5; then a=10 with 3, 2; then a=100,
            // b=10 with 2, 1, which stops, giving 100 100 10, that is 10010010.
            if (countA >= countB)
            {
                Text oldA = a;
                a.append(b);
                b = oldA;
                const int newA = countB;
                countB = countA - countB;
                countA = newA;
            }
            else
            {
                a.append(b);
                countB = countB - countA;
            }
            if (countA < 2 || countB <= 1)
                break;
        }
    }

    char text[kMaxEuclidTicks + 1];
    int textLength = 0;
    for (int i = 0; i < countA && textLength < length; ++i)
        for (int k = 0; k < a.n && textLength < kMaxEuclidTicks; ++k)
            text[textLength++] = a.c[k];
    for (int i = 0; i < countB && textLength < length; ++i)
        for (int k = 0; k < b.n && textLength < kMaxEuclidTicks; ++k)
            text[textLength++] = b.c[k];

    // Step s lands on tick s * speed: with speed 2 and length 8 the steps take ticks 0, 2 .. 14 of
    // 16, and the odd ticks keep the zeros filled above.
    int t = 0;
    for (int s = 0; s < length; ++s)
    {
        const bool hit = s < textLength && text[s] == '1';
        ticks[t] = (hit != invert) ? 1 : 0;
        t += speed;
    }
    return length * speed;
}

void rebuildPattern(EuclidSeq& seq)
{
    int ticks[kMaxEuclidTicks];
    const int count = Bjorklund(seq.pulses, seq.length, seq.speed, seq.inverted, ticks);
    if (count <= 0)
        return;
    // An offset beyond the cycle starts the rotation at (offset - 1) modulo the cycle.
    int p = ((seq.offset - 1) % count + count) % count;
    // Example, cycle of 8: offset 3 puts tick 0 at position 2, and offset 0 gives (-1 % 8 + 8) % 8
    // = 7.
    for (int i = 0; i < count; ++i)
    {
        seq.pattern[p] = ticks[i];
        if (++p == count)
            p = 0;
    }
    if (seq.reversed)
        std::reverse(seq.pattern, seq.pattern + count);
}

// With four sequencers at most 4 hits share a weight, so each type stays its own base-5 digit: two
// rhythm-only hits and one pitch-only hit sum to 11.
int euclidWeight(int type)
{
    switch (type)
    {
    case 2:
        return 1;
    case 3:
        return 5;
    case 4:
        return 25;
    default:
        return 0;
    }
}

// Sums 1 .. 4 come only from pitch-only hits, and multiples of 5 up to 20 only from rhythm-only
// hits; anything else, such as 6, plays.
StepKind stepKindFromSum(int sum)
{
    if (sum == 0)
        return StepKind::Rest;
    if (sum >= 1 && sum <= 4)
        return StepKind::AdvanceSilent;
    if (sum == 5 || sum == 10 || sum == 15 || sum == 20)
        return StepKind::SoundOnly;
    return StepKind::Play;
}

int euclidTick(EuclidSeq& seq)
{
    const int count = seq.length * seq.speed;
    if (count <= 0)
        return 0;
    // A shortened cycle can leave the position past its end; it restarts at 0.
    if (seq.position < 0 || seq.position >= count)
        seq.position = 0;
    const int weight = seq.pattern[seq.position] == 1 ? euclidWeight(seq.type) : 0;
    if (++seq.position >= count)
        seq.position = 0;
    return weight;
}

int runEuclideanSequencer(EuclidSeq& seq, bool& changed)
{
    if (changed)
    {
        rebuildPattern(seq);
        changed = false;
    }
    return euclidTick(seq);
}

} // namespace gyrelles

/*
 * Builds onset patterns for rhythm vectors: bjorklundText spreads onsets evenly as a '1'/'0'
 * string, and vectorPattern turns that string into bits, complementing or reversing it by form.
 */
#include "relations/RhythmPattern.h"

namespace gyrelles::rhythm
{

int Pattern::onsets() const
{
    int n = 0;
    for (int i = 0; i < length; ++i)
        n += cell(i) ? 1 : 0;
    return n;
}

std::string Pattern::text() const
{
    std::string s;
    for (int i = 0; i < length; ++i)
        s += cell(i) ? '1' : '0';
    return s;
}

std::string bjorklundText(int onsets, int length)
{
    // X and Y are the two building blocks, a and b how often each is repeated.
    std::string x = "1", y = "0";
    int a = onsets, b = length - onsets;
    // Each pass either swaps the groups or appends y to x; 3 in 8 goes x="10",b=2, then
    // x="100",y="10",a=2,b=1, and stops once a or b is below 2.
    do
    {
        if (a >= b)
        {
            const std::string oldY = y;
            y = x;
            x += oldY;
            const int newA = b;
            b = a - b;
            a = newA;
        }
        else
        {
            x += y;
            b -= a;
        }
    } while (a >= 2 && b >= 2);

    // For 3 in 8, two x and one y give "100"+"100"+"10" = "10010010".
    std::string result;
    for (int i = 0; i < a; ++i)
        result += x;
    for (int i = 0; i < b; ++i)
        result += y;
    return result;
}

Pattern vectorPattern(int beats, int steps, int form)
{
    const std::string text = bjorklundText(steps, beats);
    const bool inverse = form == formI || form == formRI;
    const bool retrograde = form == formR || form == formRI;
    Pattern p;
    p.length = beats;
    for (int i = 0; i < beats; ++i)
    {
        const bool onset = (text[static_cast<std::size_t>(i)] == '1') != inverse;
        // For R and RI, text cell i lands in bit beats-1-i, so bit 0 holds the last character.
        const int cell = retrograde ? beats - 1 - i : i;
        if (onset)
            p.cells |= std::uint64_t{1} << cell;
    }
    return p;
}

} // namespace gyrelles::rhythm

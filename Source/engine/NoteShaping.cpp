#include "NoteShaping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gyrelles
{

int QuantiseThisNote(int note, const QuantiserScale& scale)
{
    static constexpr int offsets[12] = {0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6};
    for (const int o : offsets)
    {
        const int candidate = note + o;
        if (candidate < 0 || candidate > 131)
            continue;
        if (scale.include[candidate % 12])
            return candidate;
    }
    return note;
}

int foldIntoMidiRange(int note)
{
    // Whole octaves at once: the same result as stepping by 12, in constant time for any note.
    int64_t n = note;
    if (n > 127)
        n -= (n - 127 + 11) / 12 * 12;
    else if (n < 0)
        n += (-n + 11) / 12 * 12;
    return static_cast<int>(n);
}

int shapeNote(int p, const ShapeSettings& s)
{
    const int c = s.compressAbout;
    const float f = s.pitchRange == 1.0f ? 0.0f : s.pitchRange / 100.0f;
    // The distance to the pivot, scaled; a scale that is not a finite number leaves it alone, and
    // the result is limited before it becomes a whole number.
    const auto scaled = [f](int distance)
    {
        const float d = std::isfinite(f) ? static_cast<float>(distance) * f : static_cast<float>(distance);
        return static_cast<int>(std::clamp(d, -1.0e6f, 1.0e6f));
    };
    if (p > c)
    {
        const int a = scaled(p - c);
        p = s.invertPitches ? c - a : c + a;
    }
    else if (p < c)
    {
        const int a = scaled(c - p);
        p = s.invertPitches ? c + a : c - a;
    }
    p += s.transpose;
    p += s.bassNoteShift;
    p = foldIntoMidiRange(p);
    if (s.quantiserNoteCount > 0 && s.quantiserOn)
        p = foldIntoMidiRange(QuantiseThisNote(p, s.scale));
    return p;
}

float rawVelocity(const VelocitySettings& s)
{
    const float v = static_cast<float>(s.stepVelocity);
    const float c = s.velocityCompress / 100.0f;
    if (s.internalOnly)
        return v + c * (127.0f - v);
    if (s.fxOnly)
    {
        const float w = static_cast<float>(s.incomingVelocity);
        return w + c * (v - w);
    }
    return v;
}

int scaledVelocity(float velocityRaw, float velocityMaster)
{
    const float v = velocityRaw * velocityMaster / 100.0f;
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)) : 0;
}

} // namespace gyrelles

#include "NoteShaping.h"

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
    while (note > 127)
        note -= 12;
    while (note < 0)
        note += 12;
    return note;
}

int shapeNote(int p, const ShapeSettings& s)
{
    const int c = s.compressAbout;
    const float f = s.pitchRange == 1.0f ? 0.0f : s.pitchRange / 100.0f;
    if (p > c)
    {
        const int a = static_cast<int>(static_cast<float>(p - c) * f);
        p = s.invertPitches ? c - a : c + a;
    }
    else if (p < c)
    {
        const int a = static_cast<int>(static_cast<float>(c - p) * f);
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
    return static_cast<int>(velocityRaw * velocityMaster / 100.0f);
}

} // namespace gyrelles

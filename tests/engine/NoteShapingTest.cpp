/*
 * Checks the note shaper and the velocity helpers against fixed expectations. With the quantiser
 * off, shapeNote scales a note's distance from the compress point, may mirror it, transposes it
 * and folds the result back into 0..127. QuantiseThisNote moves a note to the nearest included
 * pitch class. rawVelocity feeds scaledVelocity.
 */
#include "engine/NoteShaping.h"

#include <gtest/gtest.h>

using namespace gyrelles;

namespace
{
// Clears every include flag before setting the listed pitch classes, so the scale holds exactly
// those classes whatever a default QuantiserScale includes.
QuantiserScale only(std::initializer_list<int> classes)
{
    QuantiserScale s;
    for (bool& b : s.include)
        b = false;
    for (int c : classes)
        s.include[c] = true;
    return s;
}
} // namespace

TEST(NoteShaping, RangeInversionTransposeAndFolding)
{
    struct Case
    {
        int note;
        float range;
        bool invert;
        int transpose;
        int expected;
    };
    // Worked from the cases: 72 is 12 above the compress point 60, and range 50 halves that to 6,
    // giving 66, or 54 when inverted. Results out of range fold by octaves, so 120+24=144 comes
    // back to 120 and 5-36=-31 comes back to 5.
    const Case cases[] = {
        {72, 50, false, 0, 66},  {72, 50, true, 0, 54},      {48, 50, false, 0, 54},
        {48, 50, true, 0, 66},   {72, 1, false, 0, 60},      {40, 1, true, 5, 65},
        {60, 200, true, 0, 60},  {120, 100, false, 24, 120}, {5, 100, false, -36, 5},
        {70, 200, false, 0, 80}, {127, 200, false, 0, 122},
    };
    for (const auto& c : cases)
    {
        ShapeSettings s;
        s.compressAbout = 60;
        s.pitchRange = c.range;
        s.invertPitches = c.invert;
        s.transpose = c.transpose;
        s.quantiserOn = false;
        EXPECT_EQ(shapeNote(c.note, s), c.expected) << c.note << " range " << c.range;
    }
}

TEST(NoteShaping, QuantiserPicksNearestAllowedUpperFirst)
{
    const auto cg = only({0, 7});
    EXPECT_EQ(QuantiseThisNote(61, cg), 60);
    EXPECT_EQ(QuantiseThisNote(66, cg), 67);
    // The nearer side wins: 63 is 3 above 60 and 4 below 67, while 64 is the other way round.
    EXPECT_EQ(QuantiseThisNote(63, cg), 60);
    EXPECT_EQ(QuantiseThisNote(64, cg), 67);
    EXPECT_EQ(QuantiseThisNote(60, cg), 60);
    EXPECT_EQ(QuantiseThisNote(54, only({0})), 60); // +6 only upwards
    // No candidate in reach: the note stays as it is and the search ends.
    EXPECT_EQ(QuantiseThisNote(0, only({11})), 0);
    EXPECT_EQ(QuantiseThisNote(127, only({1})), 127);
    // A candidate above 127 is folded back by the shaper.
    ShapeSettings s;
    s.quantiserNoteCount = 1;
    s.scale = only({8});
    EXPECT_EQ(shapeNote(127, s), 116); // 128 (G#) folds down an octave
}

TEST(NoteShaping, Velocity)
{
    VelocitySettings v;
    v.stepVelocity = 100;
    v.velocityCompress = 50;
    EXPECT_EQ(scaledVelocity(rawVelocity(v), 100), 113);
    // 113 scaled by 50 gives 56.5, which ends at 56.
    EXPECT_EQ(scaledVelocity(rawVelocity(v), 50), 56);
    v.internalOnly = false;
    v.fxOnly = true;
    v.incomingVelocity = 20;
    EXPECT_EQ(scaledVelocity(rawVelocity(v), 100), 60);
    v.fxOnly = false;
    EXPECT_EQ(scaledVelocity(rawVelocity(v), 100), 100);
}

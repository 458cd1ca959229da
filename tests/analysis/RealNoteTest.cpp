/*
 * Checks the editor's note shaping. Each note's distance from the pivot is scaled by the range
 * percentage, optionally inverted and transposed, then folded into 0 .. 127 by whole octaves, and
 * quantised to the included pitch classes when the quantiser is on. Worked cases come first,
 * followed by every note compared with the engine's shapeNote across a grid of control settings.
 */
#include "analysis/RealNote.h"
#include "engine/NoteShaping.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <utility>

using namespace gyrelles::analysis;

namespace
{
QuantiserSwitches only(std::initializer_list<int> pitchClasses)
{
    // The switches are indexed by pitch class plus one, so index 0 is never set, matching the
    // scale[k + 1] to include[k] copy below.
    QuantiserSwitches s{};
    for (int c : pitchClasses)
        s[static_cast<std::size_t>(c + 1)] = true;
    return s;
}

NoteShapingControls shaping(int pivot, int range, int transpose, bool invert)
{
    NoteShapingControls c;
    c.pivot = pivot;
    c.range = range;
    c.transpose = transpose;
    c.invert = invert;
    c.quantiserOn = false;
    return c;
}
} // namespace

TEST(RealNote, ShapingAndQuantising)
{
    struct Case
    {
        NoteShapingControls controls;
        int note;
        int expected;
    };
    auto quantised = [](NoteShapingControls c, QuantiserSwitches s)
    {
        c.quantiserOn = true;
        c.quantiserActive = s;
        return c;
    };
    // Pivot 60 and range 50 keep half the distance: 72 is 12 above, giving 6, so 66, or 54 when
    // inverted; with only C and G included, 66 moves to G, 67.
    const Case cases[] = {
        {shaping(60, 50, 0, false), 72, 66},
        {quantised(shaping(60, 50, 0, false), only({0, 7})), 72, 67},
        {shaping(60, 50, 0, true), 72, 54},
        {shaping(60, 50, 0, false), 48, 54},
        // Range 1 puts every note on the pivot plus transpose.
        {shaping(60, 1, 0, false), 0, 60},
        {shaping(60, 1, 7, true), 127, 67},
        {shaping(48, 1, -5, false), 90, 43},
        // Range 2 is not flat: it keeps 2 % of the distance.
        {shaping(60, 2, 0, false), 127, 61},
        // Quantiser on with nothing included: folded but unquantised.
        {quantised(shaping(60, 100, 36, false), QuantiserSwitches{}), 121, 121},
        {quantised(shaping(60, 200, 0, false), QuantiserSwitches{}), 127, 122},
        {quantised(shaping(60, 100, -36, false), QuantiserSwitches{}), 1, 1},
        // A quantised note above 127 folds back down.
        {quantised(shaping(60, 100, 0, false), only({8})), 127, 116},
    };
    for (const auto& c : cases)
        EXPECT_EQ(realNoteValue(c.controls, c.note), c.expected)
            << "note " << c.note << " pivot " << c.controls.pivot << " range " << c.controls.range;
}

TEST(RealNote, QuantiserSearchEndsForAnyInput)
{
    struct Case
    {
        QuantiserSwitches included;
        int note;
        int expected;
    };
    const Case cases[] = {
        {only({0, 7}), 61, 60},
        {only({0, 7}), 66, 67},
        {only({0}), 54, 60},   // +6 wins over -6
        {only({11}), 0, 0},    // the only neighbour, -1, is below 0
        {only({1}), 131, 131}, // the only neighbour, 133, is above 131
        {only({0}), INT_MIN, INT_MIN},
        {only({0}), INT_MAX, INT_MAX},
        {AllPitchClasses, -7, -7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuantiseThisNote(c.included, c.note), c.expected) << c.note;
}

TEST(RealNote, FoldingKeepsThePitchClass)
{
    // Folding shifts by whole octaves and keeps the pitch class: 128 drops 12 to 116, 157 drops 36
    // to 121, -35 rises 36 to 1, and INT_MAX ends on 127, whose class 7 it shares.
    const std::pair<int, int> cases[] = {{127, 127}, {128, 116}, {157, 121},     {0, 0},      {-1, 11},
                                         {-35, 1},   {-36, 0},   {INT_MAX, 127}, {INT_MIN, 4}};
    for (const auto& [note, folded] : cases)
        EXPECT_EQ(foldIntoMidiRange(note), folded) << note;
}

// The editor shows the notes the engine plays: its shaping must agree with the engine's for every
// note and control setting the sliders allow.
TEST(RealNote, AgreesWithTheEngine)
{
    const QuantiserSwitches scales[] = {AllPitchClasses, QuantiserSwitches{}, only({0, 7}),
                                        only({1, 4, 8, 11}), only({6})};
    for (int pivot : {36, 59, 60, 84})
        for (int range : {1, 2, 29, 50, 57, 99, 100, 101, 133, 200})
            for (int transpose : {-36, -7, 0, 12, 36})
                for (bool invert : {false, true})
                    for (const auto& scale : scales)
                        for (bool quantiserOn : {false, true})
                        {
                            NoteShapingControls c = shaping(pivot, range, transpose, invert);
                            c.quantiserOn = quantiserOn;
                            c.quantiserActive = scale;

                            gyrelles::ShapeSettings e;
                            e.compressAbout = pivot;
                            e.pitchRange = static_cast<float>(range);
                            e.invertPitches = invert;
                            e.transpose = transpose;
                            e.quantiserOn = quantiserOn;
                            // The count starts at zero and gathers only the included classes, so
                            // the engine's note count agrees with its include switches.
                            e.quantiserNoteCount = 0;
                            for (int k = 0; k < 12; ++k)
                            {
                                e.scale.include[k] = scale[static_cast<std::size_t>(k + 1)];
                                e.quantiserNoteCount += e.scale.include[k] ? 1 : 0;
                            }
                            // This covers 4000 settings of 128 notes each, and the first
                            // disagreement stops the run with its settings printed.
                            for (int note = 0; note <= 127; ++note)
                                ASSERT_EQ(realNoteValue(c, note), gyrelles::shapeNote(note, e))
                                    << "note " << note << " pivot " << pivot << " range " << range
                                    << " transpose " << transpose << " invert " << invert;
                        }
}

/*
 * Checks pitchItem, which turns a pitch item id and a RandomSource into a PitchRow of step pitches
 * 1 to 21 plus a quantiser mask. Ids 2 to 7 draw one pitch per step from their scale's candidates
 * within two octaves above 48. Ids 8 to 13 write fixed runs without drawing, and the other ids
 * tested take no draw and leave step 1 at zero. Each case starts from a fresh source so that
 * draws() counts only that item's draws. The quantiser is read through enabledClasses and compared
 * with a scale's pitch-class set.
 */
#include "random/PitchItems.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace gyrelles::random;

namespace
{

// Quantiser slots 1 to 12 stand for pitch classes 0 to 11, so slot k gives class k - 1; slot 0 is
// never read.
std::set<int> enabledClasses(const PitchRow& row)
{
    std::set<int> classes;
    for (int k = 1; k <= 12; ++k)
        if (row.quantiser[static_cast<std::size_t>(k)])
            classes.insert(k - 1);
    return classes;
}

// Scales as pitch classes above the root; the root is 48 and 48 % 12 is 0, so an offset modulo 12
// is its class.
const std::set<int> kChromatic{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::set<int> kDiatonicClasses{0, 2, 4, 5, 7, 9, 11};
const std::set<int> kPentatonicClasses{0, 2, 5, 7, 9};
const std::set<int> kBluesClasses{0, 2, 3, 5, 7, 10};
const std::set<int> kWholeToneClasses{0, 2, 4, 6, 8, 10};
const std::set<int> kOctatonicClasses{0, 2, 3, 5, 6, 8, 9, 11};

} // namespace

// Drawn rows: many rows reach every candidate of their scale and nothing else, and the quantiser
// lets through exactly the scale's pitch classes. One draw per step.
TEST(PitchItems, DrawnRowsStayInsideTheirScale)
{
    struct Case
    {
        int item;
        std::set<int> offsets; // semitones above 48
        std::set<int> classes;
    };
    const Case cases[] = {
        {2,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         kChromatic},
        {3, {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24}, kDiatonicClasses},
        {4, {0, 2, 5, 7, 9, 12, 14, 17, 19, 21, 24}, kPentatonicClasses},
        {5, {0, 2, 3, 5, 7, 10, 12, 14, 15, 17, 19, 22}, kBluesClasses},
        {6, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}, kWholeToneClasses},
        {7, {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 23, 24}, kOctatonicClasses},
    };
    for (const auto& c : cases)
    {
        // Seeding with the item id gives each case its own repeatable sequence.
        RandomSource source(static_cast<std::uint64_t>(c.item));
        std::set<int> reached;
        // 60 rows of 21 steps is 1260 draws, enough for every candidate to come up; the draw check
        // afterwards expects exactly this count.
        for (int row = 0; row < 60; ++row)
        {
            const auto r = pitchItem(c.item, source);
            for (int step = 1; step <= 21; ++step)
                reached.insert(r.pitch[static_cast<std::size_t>(step)] - 48);
            ASSERT_EQ(enabledClasses(r), c.classes) << "item " << c.item;
        }
        EXPECT_EQ(reached, c.offsets) << "item " << c.item;
        EXPECT_EQ(source.draws(), 60u * 21u) << "item " << c.item;
    }
}

// The blues row lists its root twice, so the root comes up about twice as often as another note.
TEST(PitchItems, BluesRootIsDrawnTwiceAsOften)
{
    RandomSource source;
    int roots = 0, seconds = 0;
    for (int row = 0; row < 1000; ++row)
    {
        const auto r = pitchItem(5, source);
        for (int step = 1; step <= 21; ++step)
        {
            // Pitch 48 is the root and 50 is offset 2; each comparison adds 0 or 1.
            roots += r.pitch[static_cast<std::size_t>(step)] == 48;
            seconds += r.pitch[static_cast<std::size_t>(step)] == 50;
        }
    }
    // 21000 draws keep sampling noise well inside 0.2, while equal weighting would give a ratio
    // near 1 and fail.
    EXPECT_NEAR(static_cast<double>(roots) / seconds, 2.0, 0.2);
}

// Fixed runs take no draw; each stays in its scale and sets the same quantiser as the drawn row.
TEST(PitchItems, FixedRuns)
{
    struct Case
    {
        int item;
        std::vector<int> firstSteps;
        int last; // step 21
        std::set<int> classes;
    };
    const Case cases[] = {
        {8, {48, 49, 50, 51}, 68, kChromatic},
        {9, {48, 50, 52, 53}, 62, kDiatonicClasses},
        {10, {48, 50, 53, 55}, 48, kPentatonicClasses},
        {11,
         {48, 50, 51, 53, 55, 58, 60, 62, 63, 65, 67, 70, 72, 70, 67, 65, 63, 62, 60, 58},
         55,
         kBluesClasses},
        {12, {48, 50, 52, 54}, 56, kWholeToneClasses},
        {13, {48, 50, 51, 53}, 66, kOctatonicClasses},
    };
    for (const auto& c : cases)
    {
        RandomSource source;
        const auto r = pitchItem(c.item, source);
        EXPECT_EQ(source.draws(), 0u);
        // Entry i is checked against step i + 1 because steps are numbered from 1; item 11 lists
        // 20 steps, so together with the last step its whole run is checked.
        for (std::size_t i = 0; i < c.firstSteps.size(); ++i)
            EXPECT_EQ(r.pitch[i + 1], c.firstSteps[i]) << "item " << c.item << " step " << i + 1;
        EXPECT_EQ(r.pitch[21], c.last) << "item " << c.item;
        EXPECT_EQ(enabledClasses(r), c.classes) << "item " << c.item;
        // Every step's class must lie in the scale, e.g. 62 % 12 = 2 for the diatonic run and 68 %
        // 12 = 8 for the chromatic one.
        for (int step = 1; step <= 21; ++step)
            EXPECT_TRUE(c.classes.count(r.pitch[static_cast<std::size_t>(step)] % 12) == 1)
                << "item " << c.item << " step " << step;
    }
}

TEST(PitchItems, OtherIdsSetNoRow)
{
    // These ids lie outside the 2 to 13 range of pitch items.
    for (int item : {0, 1, 14, 17})
    {
        RandomSource source;
        const auto r = pitchItem(item, source);
        EXPECT_EQ(source.draws(), 0u);
        EXPECT_EQ(r.pitch[1], 0);
    }
}

// The relation listing over small tables: thresholds, class and form filters, subset and Komplex
// lists, frozen groups, and the lookups that must treat cells off the grid as unmarked.
#include "analysis/RelationListing.h"
#include "RelationText.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;
using gyrelles::analysis::test::Record;
using gyrelles::analysis::test::tablesOf;

namespace
{

// Base (12,5,P): itself (Distribution), (8,3,I) in two Hybrid sections with different subset and
// Komplex percentages, (12,5,R) as a rotation (Interval), and a longer (16,6,RI) that is only a
// Komplex member. Its record carries subset slot 4 and so replaces that slot's key, as the data
// set's records do. A second base (10,3,P) relates to itself and (7,3,P).
const std::vector<Record> kRecords = {
    {12, 5, 0, 12, 5, 0, 1, 1, 100, 100, 0}, {12, 5, 0, 8, 3, 1, 2, 2, 75, 0, 1},
    {12, 5, 0, 8, 3, 1, 3, 3, 90, 90, 5},    {12, 5, 0, 12, 5, 2, 4, 4, 100, 100, 2},
    {12, 5, 0, 16, 6, 3, 4, 5, 0, 100, 4},   {10, 3, 0, 10, 3, 0, 1, 1, 100, 100, 0},
    {10, 3, 0, 7, 3, 0, 2, 2, 100, 100, 4},
};

ListingInput input(int mode, int threshold)
{
    ListingInput in;
    in.mode = mode;
    in.base = {12, 5, 0};
    in.threshold = threshold;
    return in;
}

struct Counts
{
    int counter;
    std::array<int, 4> forms;
    std::array<int, 3> classes; // Distribution, Hybrid, Interval
};

Counts countsOf(const ListingResult& r)
{
    return {r.Active_Subsets_Counter, r.formTotals, r.classTotals};
}

} // namespace

TEST(RelationListing, ThresholdsAndFilters)
{
    const auto tables = tablesOf(kRecords);
    struct Case
    {
        const char* what;
        ListingInput in;
        Counts expected;
    };
    auto with = [](ListingInput in, auto change)
    {
        change(in);
        return in;
    };
    const Case cases[] = {
        {"subsets, 70, all filters", input(4, 70), {2, {1, 1, 0, 0}, {1, 1, 0}}},
        {"subsets, 100", input(4, 100), {1, {1, 0, 0, 0}, {1, 0, 0}}},
        {"subsets, Hybrid off",
         with(input(4, 70), [](auto& i) { i.classes[1] = false; }),
         {1, {1, 0, 0, 0}, {1, 0, 0}}},
        {"subsets, P off",
         with(input(4, 70), [](auto& i) { i.forms[0] = false; }),
         {1, {0, 1, 0, 0}, {0, 1, 0}}},
        {"Komplex, 70, all filters", input(3, 70), {4, {1, 1, 1, 1}, {2, 1, 1}}},
        {"Komplex, 100", input(3, 100), {3, {1, 0, 1, 1}, {2, 0, 1}}},
        {"Komplex, Interval off",
         with(input(3, 70), [](auto& i) { i.classes[2] = false; }),
         {3, {1, 1, 0, 1}, {2, 1, 0}}},
        {"Komplex static, RI and R off",
         with(input(1, 70), [](auto& i) { i.forms[2] = i.forms[3] = false; }),
         {2, {1, 1, 0, 0}, {1, 1, 0}}},
        {"base outside the data set",
         with(input(3, 70),
              [](auto& i) {
                  i.base = {8, 4, 0};
              }),
         {0, {}, {}}},
        {"base beyond the tables",
         with(input(3, 70),
              [](auto& i) {
                  i.base = {34, 5, 0};
              }),
         {0, {}, {}}},
    };
    for (const auto& c : cases)
    {
        ListingResult r;
        KomplexGroupCells a, b;
        AutoGenerateSubsetLinks(tables, c.in, r, a, b);
        const Counts got = countsOf(r);
        EXPECT_EQ(got.counter, c.expected.counter) << c.what;
        EXPECT_EQ(got.forms, c.expected.forms) << c.what;
        EXPECT_EQ(got.classes, c.expected.classes) << c.what;
    }
}

TEST(RelationListing, MarksCellsWithFormAndPercentage)
{
    const auto tables = tablesOf(kRecords);
    ListingResult r;
    KomplexGroupCells a, b;
    AutoGenerateSubsetLinks(tables, input(3, 70), r, a, b);
    // (8,3,I) is accepted through its later Hybrid section: 90 %.
    EXPECT_TRUE(r.marked(8, 3));
    EXPECT_EQ(r.recordedForm(8, 3), 1);
    EXPECT_EQ(r.Subsets_Active_Alpha[8][3], 90);
    // Two forms of (12,5) share one cell, which keeps the last accepted.
    EXPECT_EQ(r.recordedForm(12, 5), 2);
    EXPECT_EQ(r.Subsets_Active_Z[12][5][0] + r.Subsets_Active_Z[12][5][2], 2);
    EXPECT_EQ(r.slots, 5);
    // Cells off the grid read as unmarked, form 0.
    for (auto [beats, steps] : {std::pair{33, 5}, {34, 34}, {-1, 3}, {12, 33}})
    {
        EXPECT_FALSE(r.marked(beats, steps));
        EXPECT_EQ(r.recordedForm(beats, steps), 0);
    }
}

// In "Generate Auto Komplex" a frozen group keeps its cells while the other follows the base.
TEST(RelationListing, FrozenGroupKeepsItsCells)
{
    const auto tables = tablesOf(kRecords);
    RelationListing listing;
    auto in = input(5, 70);
    listing.update(tables, in);
    EXPECT_EQ(listing.groupA().active[8][3], 1);
    EXPECT_EQ(listing.groupA().alpha[8][3], 90);
    EXPECT_TRUE(listing.result().groupAFollowed);

    in.freezeA = true;
    in.base = {10, 3, 0};
    listing.update(tables, in);
    EXPECT_EQ(listing.groupA().active[8][3], 1);
    EXPECT_EQ(listing.groupA().active[7][3], 0);
    EXPECT_EQ(listing.groupB().active[8][3], 0);
    EXPECT_EQ(listing.groupB().active[7][3], 1);
    EXPECT_FALSE(listing.result().groupAFollowed);
    EXPECT_TRUE(listing.result().groupBFollowed);

    // Outside mode 5 the groups are left alone.
    in.mode = 3;
    in.freezeA = false;
    listing.update(tables, in);
    EXPECT_EQ(listing.groupB().active[7][3], 1);
}

TEST(RelationListing, ListsAgainOnlyWhenAnInputChanges)
{
    const auto tables = tablesOf(kRecords);
    RelationListing listing;
    auto in = input(3, 70);
    EXPECT_TRUE(listing.update(tables, in));
    EXPECT_FALSE(listing.update(tables, in));
    in.threshold = 71;
    EXPECT_TRUE(listing.update(tables, in));
    const auto other = tablesOf(kRecords);
    EXPECT_TRUE(listing.update(other, in));
    listing.invalidate();
    EXPECT_TRUE(listing.update(other, in));
}

// Shared membership of the Komplex groups A and B: members by threshold, the bands and their Steps
// windows, the counts and texts, and the K-Matrix share.
#include "analysis/SharedMembership.h"
#include "RelationText.h"
#include "analysis/VectorTexts.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;
using gyrelles::analysis::test::Record;
using gyrelles::analysis::test::tablesOf;

namespace
{

// Group A (12,5,P), group B (10,3,P). Komplex percentages of the candidates:
//   (16,6,P): A 95, B 85  -> shared; A's 100 list, B's 90 list
//   (16,6,I): A 75, B 72  -> shared; A's 80 list, B's 80 list
//   (16,3,P): A 100, B 100 -> shared; Steps 3 lies below every window of Beats 16
//   (20,8,P): A 90         -> A only
//   (9,3,P):  B 100        -> B only
//   (16,7,P): A 60, B 100  -> below 70 for A: B only
const std::vector<Record> kRecords = {
    {12, 5, 0, 16, 3, 0, 1, 1, 0, 100, 4}, {12, 5, 0, 16, 6, 0, 1, 2, 0, 95, 5},
    {12, 5, 0, 16, 6, 1, 1, 3, 0, 75, 5},  {12, 5, 0, 16, 7, 0, 1, 4, 0, 60, 5},
    {12, 5, 0, 20, 8, 0, 1, 5, 0, 90, 5},  {10, 3, 0, 9, 3, 0, 1, 1, 0, 100, 4},
    {10, 3, 0, 16, 3, 0, 1, 2, 0, 100, 4}, {10, 3, 0, 16, 6, 0, 1, 3, 0, 85, 5},
    {10, 3, 0, 16, 6, 1, 1, 4, 0, 72, 5},  {10, 3, 0, 16, 7, 0, 1, 5, 0, 100, 4},
};

SharedInput input(int threshold)
{
    return {{12, 5, 0}, {10, 3, 0}, threshold};
}

} // namespace

TEST(SharedMembership, MembersBandsAndWindows)
{
    const auto tables = tablesOf(kRecords);
    SharedLists lists;
    Shared_Subsets_2(tables, input(70), lists);
    EXPECT_EQ(lists.membersA, 4);
    EXPECT_EQ(lists.membersB, 5);
    EXPECT_EQ(lists.shared, 3);

    using L = std::vector<SharedEntry>;
    EXPECT_EQ(lists.list(Group::A, Band::B100), (L{{16, 6, 0}}));
    EXPECT_EQ(lists.list(Group::A, Band::B90), L{});
    EXPECT_EQ(lists.list(Group::A, Band::B80), (L{{16, 6, 1}}));
    EXPECT_EQ(lists.list(Group::B, Band::B100), L{});
    EXPECT_EQ(lists.list(Group::B, Band::B90), (L{{16, 6, 0}}));
    EXPECT_EQ(lists.list(Group::B, Band::B80), (L{{16, 6, 1}}));

    const SharedTexts t = sharedTexts(input(70), lists);
    EXPECT_EQ(t.groupA, "E( 12,5.0 ) - 4 subsets");
    EXPECT_EQ(t.groupB, "E( 10,3.0 ) - 5 subsets");
    EXPECT_EQ(t.shared, "3 common subsets");
    EXPECT_EQ(t.kMatrix, "K-Matrix at 0%");

    // At 80 the 75 % and 72 % members drop out.
    Shared_Subsets_2(tables, input(80), lists);
    EXPECT_EQ(lists.membersA, 3);
    EXPECT_EQ(lists.membersB, 4);
    EXPECT_EQ(lists.shared, 2);
    EXPECT_TRUE(lists.list(Group::A, Band::B80).empty());
}

TEST(SharedMembership, GroupsOutsideTheDataSetShareNothing)
{
    const auto tables = tablesOf(kRecords);
    SharedLists lists;
    Shared_Subsets_2(tables, {{8, 4, 0}, {40, 3, 0}, 70}, lists);
    EXPECT_EQ(lists.membersA + lists.membersB + lists.shared, 0);
}

TEST(SharedMembership, KMatrixShareOfListsWithTwoEntries)
{
    const int expected[] = {0, 16, 33, 50, 66, 83, 100};
    for (int filled = 0; filled <= 6; ++filled)
    {
        SharedLists lists;
        for (int k = 0; k < 6; ++k)
            lists.lists[static_cast<std::size_t>(k / 3)][static_cast<std::size_t>(k % 3)].resize(
                k < filled ? 2 : 1);
        EXPECT_EQ(lists.kMatrixPercent(), expected[filled]) << filled << " lists";
    }
}

TEST(SharedMembership, ComputesAgainOnlyWhenAnInputChanges)
{
    const auto tables = tablesOf(kRecords);
    SharedMembership shared;
    EXPECT_TRUE(shared.update(tables, input(70)));
    EXPECT_FALSE(shared.update(tables, input(70)));
    EXPECT_TRUE(shared.update(tables, input(75)));
    EXPECT_EQ(shared.lists().shared, 2);
}

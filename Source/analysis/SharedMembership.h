#pragma once

// The vectors that the Komplex groups A and B share ("Generate Auto Komplex"), sorted per group
// into three similarity bands. The mapped matrix plays from these lists.

#include "relations/RhythmRelations.h"

#include <array>
#include <cstddef>
#include <vector>

namespace gyrelles::analysis
{

// Bands of similarity: 100 = 91 % or more, 90 = 81 .. 90 %, 80 = 70 .. 80 %.
enum class Band : int
{
    B100 = 0,
    B90 = 1,
    B80 = 2,
};
// The band named by its number (100, 90, 80); any other number is band 80.
constexpr Band bandOf(int number)
{
    return number == 100 ? Band::B100 : number == 90 ? Band::B90 : Band::B80;
}

enum class Group : int
{
    A = 0,
    B = 1,
};

struct SharedEntry
{
    int beats = 0;
    int steps = 0;
    int form = 0;
    bool operator==(const SharedEntry& o) const
    {
        return beats == o.beats && steps == o.steps && form == o.form;
    }
};

struct SharedInput
{
    relations::RhythmVector groupA; // Komplex set A: Beats, Steps, form
    relations::RhythmVector groupB;
    int threshold = 70;

    bool operator==(const SharedInput& o) const
    {
        return groupA.beats == o.groupA.beats && groupA.steps == o.groupA.steps &&
               groupA.form == o.groupA.form && groupB.beats == o.groupB.beats &&
               groupB.steps == o.groupB.steps && groupB.form == o.groupB.form && threshold == o.threshold;
    }
};

struct SharedLists
{
    // [group][band]; entries in the order of the walk (Beats, then Steps, then form). The lists
    // grow as far as the groups share vectors.
    std::array<std::array<std::vector<SharedEntry>, 3>, 2> lists;
    int membersA = 0;
    int membersB = 0;
    int shared = 0;

    const std::vector<SharedEntry>& list(Group g, Band b) const
    {
        return lists[static_cast<std::size_t>(g)][static_cast<std::size_t>(b)];
    }
    // Share of the six lists that hold at least two entries, in whole percent: 0, 16, 33 .. 100.
    int kMatrixPercent() const;
};

// A vector v is a member of a group when the tables relate them and the largest Komplex
// percentage of the pair reaches the threshold. Candidates are the data set's vectors B (Beats
// 5 .. 32, Steps 3 .. Beats - 2, four forms).
void Shared_Subsets_2(const relations::RhythmRelationTables& tables, const SharedInput& in, SharedLists& out);

// The shared lists, recomputed only when their inputs change.
class SharedMembership
{
public:
    bool update(const relations::RhythmRelationTables& tables, const SharedInput& in);
    const SharedLists& lists() const { return computed; }

private:
    const relations::RhythmRelationTables* lastTables = nullptr;
    std::size_t lastRecords = 0;
    SharedInput lastInput;
    bool valid = false;
    SharedLists computed;
};

} // namespace gyrelles::analysis

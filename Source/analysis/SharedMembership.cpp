/*
 * Finds the vectors that belong to both Komplex groups and sorts them into percentage bands for
 * each group. Shared_Subsets_2 scans every candidate (Beats 5 .. 32, Steps 3 .. Beats - 2, four
 * forms) twice. The first pass marks group A's members by vector id. The second pass counts group
 * B's members and files each one also in A into each group's list for its band, when that band's
 * Steps window holds it. SharedMembership::update reruns this only when the tables, their record
 * count or the input change.
 */
#include "SharedMembership.h"

#include <bitset>

namespace gyrelles::analysis
{
namespace
{

using relations::RhythmRelationTables;
using relations::RhythmVector;

// Steps window of a list: Beats / low <= Steps <= Beats - Beats / high.
struct Window
{
    int low;
    int high;
    // Worked example: window {4, 6} with Beats 24 holds Steps 24 / 4 = 6 up to 24 - 24 / 6 = 20.
    bool holds(int beats, int steps) const { return beats / low <= steps && steps <= beats - beats / high; }
};
// [group][band]
constexpr Window kWindows[2][3] = {{{4, 4}, {4, 4}, {4, 4}}, {{4, 6}, {4, 6}, {6, 8}}};

// The band of a percentage, or -1 below 70.
int bandIndex(int percent)
{
    // The bands are 91 and up, 81 .. 90 and 70 .. 80.
    if (percent >= 91)
        return static_cast<int>(Band::B100);
    if (percent >= 81)
        return static_cast<int>(Band::B90);
    if (percent >= 70)
        return static_cast<int>(Band::B80);
    return -1;
}

template <typename Visit> void forEachCandidate(Visit&& visit)
{
    for (int beats = 5; beats <= 32; ++beats)
        for (int steps = 3; steps <= beats - 2; ++steps)
            for (int form = 0; form < 4; ++form)
                visit(RhythmVector{beats, steps, form});
}

bool isMember(const RhythmRelationTables& t, const RhythmVector& group, const RhythmVector& v, int threshold)
{
    return t.related(group, v) && t.komplexVarianceMax(group, v) >= threshold;
}

} // namespace

int SharedLists::kMatrixPercent() const
{
    int filled = 0;
    for (const auto& group : lists)
        for (const auto& list : group)
            filled += list.size() >= 2 ? 1 : 0;
    // Share of the six lists holding at least two entries, rounded down; four such lists give 400
    // / 6 = 66.
    return filled * 100 / 6;
}

void Shared_Subsets_2(const RhythmRelationTables& tables, const SharedInput& in, SharedLists& out)
{
    for (auto& group : out.lists)
        for (auto& list : group)
            list.clear();
    out.membersA = out.membersB = out.shared = 0;

    // One bit per vector id, so that the second pass tests membership of A without rescanning.
    std::bitset<RhythmRelationTables::vectorIds> inA;
    forEachCandidate(
        [&](const RhythmVector& v)
        {
            if (!isMember(tables, in.groupA, v, in.threshold))
                return;
            inA.set(static_cast<std::size_t>(RhythmRelationTables::vectorId(v)));
            ++out.membersA;
        });

    const RhythmVector* groupVector[2] = {&in.groupA, &in.groupB};
    forEachCandidate(
        [&](const RhythmVector& v)
        {
            if (!isMember(tables, in.groupB, v, in.threshold))
                return;
            ++out.membersB;
            if (!inA.test(static_cast<std::size_t>(RhythmRelationTables::vectorId(v))))
                return;
            ++out.shared;
            for (int g = 0; g < 2; ++g)
            {
                // The band comes from each group's own percentage, so a shared vector can land in
                // different bands for the two groups, or be left out of a list.
                const int band = bandIndex(tables.komplexVarianceMax(*groupVector[g], v));
                if (band >= 0 && kWindows[g][band].holds(v.beats, v.steps))
                    out.lists[static_cast<std::size_t>(g)][static_cast<std::size_t>(band)].push_back(
                        {v.beats, v.steps, v.form});
            }
        });
}

bool SharedMembership::update(const RhythmRelationTables& tables, const SharedInput& in)
{
    if (valid && lastTables == &tables && lastRecords == tables.recordsStored() && lastInput == in)
        return false;
    Shared_Subsets_2(tables, in, computed);
    lastTables = &tables;
    lastRecords = tables.recordsStored();
    lastInput = in;
    valid = true;
    return true;
}

} // namespace gyrelles::analysis

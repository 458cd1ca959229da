/*
 * Builds the relation listing of a base vector and caches it. AutoGenerateSubsetLinks clears the
 * result, and in GenerateAutoKomplex the unfrozen group cells too. It then reads the base vector's
 * list slots from the subset or Komplex tables. Each new on-grid vector that passes the
 * percentage, class and form filters is marked and counted. RelationListing::update calls it only
 * when the tables object, their stored record count or the input differ from the last call, so a
 * frozen group's cells survive until it is unfrozen.
 */
#include "RelationListing.h"

#include "VectorSelection.h"

namespace gyrelles::analysis
{

void AutoGenerateSubsetLinks(const relations::RhythmRelationTables& tables, const ListingInput& in,
                             ListingResult& result, KomplexGroupCells& groupA, KomplexGroupCells& groupB)
{
    const bool komplex = isKomplexMode(in.mode);
    const bool groups = in.mode == Mode::GenerateAutoKomplex;

    result = ListingResult{};
    if (groups && !in.freezeA)
        groupA.active = {};
    if (groups && !in.freezeB)
        groupB.active = {};

    const relations::RhythmVector& a = in.base;
    const int count = komplex ? tables.komplexMembers(a) : tables.subsetMembers(a);
    result.slots = count;
    const auto percentage = [&](const relations::RhythmVector& b, int section)
    { return komplex ? tables.komplexVariance(a, b, section) : tables.subsetVariance(a, b, section); };

    for (int slot = 1; slot <= count; ++slot)
    {
        const relations::VectorKey key = komplex ? tables.komplexKey(a, slot) : tables.subsetKey(a, slot);
        if (!key.complete())
            continue;
        const relations::RhythmVector b{key.beats, key.steps, key.form};
        // The parser keeps keys inside the tables; a cell off the grid counts as unmarked and is
        // never written.
        if (!onGrid(b.beats, b.steps) || b.form > 3)
            continue;
        const auto bi = static_cast<std::size_t>(b.beats);
        const auto si = static_cast<std::size_t>(b.steps);
        const auto fi = static_cast<std::size_t>(b.form);
        // A vector already accepted in this form is skipped, so a slot repeating it is counted
        // only once.
        if (result.Subsets_Active_Z[bi][si][fi] != 0)
            continue;

        bool found = false;
        std::array<int, 3> classFound{};
        int section = 0;
        // Every section is checked and `section` ends as the last passing one, whose percentage
        // becomes the stored value; for example, if sections 1 and 4 both pass, section 4's
        // percentage is kept and both Hybrid and Distribution are counted.
        for (int s = 0; s < 6; ++s)
        {
            const auto c = static_cast<std::size_t>(kSectionClass[static_cast<std::size_t>(s)]);
            if (percentage(b, s) >= in.threshold && in.classes[c])
            {
                found = true;
                classFound[c] = 1;
                section = s;
            }
        }
        if (!found || !in.forms[fi])
            continue;

        const int v = percentage(b, section);
        ++result.formTotals[fi];
        result.Current_Vector_Base_Z_Array[bi][si] = b.form;
        if (groups && !in.freezeA)
        {
            groupA.active[bi][si] = 1;
            groupA.alpha[bi][si] = v;
            result.groupAFollowed = true;
        }
        if (groups && !in.freezeB)
        {
            groupB.active[bi][si] = 1;
            groupB.alpha[bi][si] = v;
            result.groupBFollowed = true;
        }
        result.Subsets_Active_Z[bi][si][fi] = 1;
        ++result.Active_Subsets_Counter;
        result.Subsets_Active[bi][si] = 1;
        for (std::size_t c = 0; c < 3; ++c)
            result.classTotals[c] += classFound[c];
        result.Subsets_Active_Alpha[bi][si] = v;
    }
}

bool RelationListing::update(const relations::RhythmRelationTables& tables, const ListingInput& in)
{
    // The record count is compared as well, so tables that gained records since the last listing
    // force a fresh listing.
    if (valid && lastTables == &tables && lastRecords == tables.recordsStored() && lastInput == in)
        return false;
    AutoGenerateSubsetLinks(tables, in, listed, cellsA, cellsB);
    lastTables = &tables;
    lastRecords = tables.recordsStored();
    lastInput = in;
    valid = true;
    return true;
}

} // namespace gyrelles::analysis

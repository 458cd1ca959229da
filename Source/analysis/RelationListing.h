#pragma once

// The listing of the vectors related to the base vector (the subsets or the Komplex set, by the
// mode), filtered by a minimum percentage, by relation class and by form. It marks the cells of
// the vector grid, counts the accepted vectors by form and class, and in "Generate Auto Komplex"
// fills the cells of the groups A and B that are not frozen.

#include "relations/RhythmRelations.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace gyrelles::analysis
{

// Beats and Steps 0 .. 32 index the grid tables.
constexpr int kGridIndices = 33;
template <typename T> using VectorGrid = std::array<std::array<T, kGridIndices>, kGridIndices>;

constexpr bool onGrid(int beats, int steps)
{
    return beats >= 0 && beats < kGridIndices && steps >= 0 && steps < kGridIndices;
}

// Relation classes, switched on and off as groups of sections.
enum class RelationClass : int
{
    Distribution = 0, // sections 0 and 4
    Hybrid = 1,       // sections 1 and 5
    Interval = 2,     // sections 2 and 3
};
constexpr std::array<RelationClass, 6> kSectionClass{RelationClass::Distribution, RelationClass::Hybrid,
                                                     RelationClass::Interval,     RelationClass::Interval,
                                                     RelationClass::Distribution, RelationClass::Hybrid};

struct ListingInput
{
    int mode = 3;                                      // the "subSets" id
    relations::RhythmVector base;                      // Beats, Steps, form
    int threshold = 70;                                // "Subset_Variance", truncated
    std::array<bool, 4> forms{true, true, true, true}; // "Subset_P", "Subset_I", "Subset_R", "Subset_RI"
    std::array<bool, 3> classes{true, true, true};     // by RelationClass
    bool freezeA = false;                              // "KMap_1_"
    bool freezeB = false;                              // "KMap_2_"

    bool operator==(const ListingInput& o) const
    {
        return mode == o.mode && base.beats == o.base.beats && base.steps == o.base.steps &&
               base.form == o.base.form && threshold == o.threshold && forms == o.forms &&
               classes == o.classes && freezeA == o.freezeA && freezeB == o.freezeB;
    }
};

struct ListingResult
{
    VectorGrid<std::uint8_t> Subsets_Active{};
    VectorGrid<std::array<std::uint8_t, 4>> Subsets_Active_Z{};
    VectorGrid<int> Subsets_Active_Alpha{};
    VectorGrid<int> Current_Vector_Base_Z_Array{};
    int Active_Subsets_Counter = 0;
    std::array<int, 4> formTotals{};  // P, I, R, RI
    std::array<int, 3> classTotals{}; // by RelationClass
    int slots = 0;                    // list slots of the base vector that were read
    bool groupAFollowed = false;      // an accepted vector went into group A (mode 5)
    bool groupBFollowed = false;

    // Grid lookups that count any cell outside the grid as unmarked.
    bool marked(int beats, int steps) const
    {
        return onGrid(beats, steps) &&
               Subsets_Active[static_cast<std::size_t>(beats)][static_cast<std::size_t>(steps)] != 0;
    }
    int recordedForm(int beats, int steps) const
    {
        return onGrid(beats, steps) ? Current_Vector_Base_Z_Array[static_cast<std::size_t>(beats)]
                                                                 [static_cast<std::size_t>(steps)]
                                    : 0;
    }
};

// The cells of one Komplex group and their percentages; a frozen group keeps them across listings.
struct KomplexGroupCells
{
    VectorGrid<int> active{};
    VectorGrid<int> alpha{};
};

// Lists the base vector's relations into `result`; in mode 5 also refills the unfrozen groups.
void AutoGenerateSubsetLinks(const relations::RhythmRelationTables& tables, const ListingInput& in,
                             ListingResult& result, KomplexGroupCells& groupA, KomplexGroupCells& groupB);

// The listing with its groups, recomputed only when its inputs change (it runs every frame while
// sequencer 4 is active).
class RelationListing
{
public:
    // Lists again unless the tables and inputs are those of the last listing; true when it did.
    bool update(const relations::RhythmRelationTables& tables, const ListingInput& in);
    // Forgets the last inputs, so that the next update lists again.
    void invalidate() { valid = false; }

    const ListingResult& result() const { return listed; }
    const KomplexGroupCells& groupA() const { return cellsA; }
    const KomplexGroupCells& groupB() const { return cellsB; }

private:
    const relations::RhythmRelationTables* lastTables = nullptr;
    std::size_t lastRecords = 0;
    ListingInput lastInput;
    bool valid = false;
    ListingResult listed;
    KomplexGroupCells cellsA, cellsB;
};

} // namespace gyrelles::analysis

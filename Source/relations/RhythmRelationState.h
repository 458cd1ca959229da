#pragma once

// The process-wide rhythm-relation tables and the embedded text they are parsed from. The tables are
// empty until the editor's first frame calls Subsets_Internal; afterwards they are only read, on the
// message thread. The accessors below answer the lookups the analysis code makes.

#include "relations/RhythmRelations.h"

#include <string_view>

namespace gyrelles::relations
{

// The data-set text compiled into the plug-in: a view of the embedded bytes, not a copy.
extern const std::string_view Data_Set_Internal;

// The process-wide tables, read-only to everyone but Subsets_Internal, which fills them once.
extern const RhythmRelationTables& rhythmRelations;

// Parses Data_Set_Internal into rhythmRelations the first time it is called in the process; later
// calls return at once. The argument is unused.
void Subsets_Internal(int);

// How many times the tables were parsed in this process (0 or 1).
int relationParseCount();

inline int KomplexVectors(const RhythmVector& a, const RhythmVector& b)
{
    return rhythmRelations.related(a, b) ? 1 : 0;
}
inline int SubsetMembers(const RhythmVector& a)
{
    return rhythmRelations.subsetMembers(a);
}
inline int KomplexMembers(const RhythmVector& a)
{
    return rhythmRelations.komplexMembers(a);
}
inline VectorKey SubsetIndexList(const RhythmVector& a, int slot)
{
    return rhythmRelations.subsetKey(a, slot);
}
inline VectorKey KomplexIndexList(const RhythmVector& a, int slot)
{
    return rhythmRelations.komplexKey(a, slot);
}
inline int SubsetVarianceIndex(const RhythmVector& a, const RhythmVector& b, int section)
{
    return rhythmRelations.subsetVariance(a, b, section);
}
inline int KomplexVarianceIndex(const RhythmVector& a, const RhythmVector& b, int section)
{
    return rhythmRelations.komplexVariance(a, b, section);
}
inline int KomplexVarianceIndex_2(const RhythmVector& a, const RhythmVector& b)
{
    return rhythmRelations.komplexVarianceMax(a, b);
}

} // namespace gyrelles::relations

#pragma once

// The process-wide rhythm-relation tables and the lookups the analysis code makes. The build parses
// the generated text into the tables and embeds their image (README.md here); the plug-in reads that
// image in place: read-only, shared by every instance in the process, nothing copied or parsed.

#include "relations/RhythmRelations.h"

namespace gyrelles::relations
{

// The tables over the embedded image, set up at the first call (microseconds, no allocation).
const RhythmRelationTables& relationTables();

// The same tables, bound at load time, for the lookups below.
extern const RhythmRelationTables& rhythmRelations;

// Makes sure the tables are set up; kept for the editor's first frame, which calls it before its
// first lookup. The argument is unused.
void Subsets_Internal(int);

// How many times the relation text was parsed at run time in this process: none, the build did it.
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

#include "relations/RhythmRelationState.h"

// Bounds of the tables' image, placed in the read-only data by the build (an assembler .incbin).
extern "C"
{
    __attribute__((visibility("hidden"))) extern const char gyrelles_relation_tables_begin[];
    __attribute__((visibility("hidden"))) extern const char gyrelles_relation_tables_end[];
}

namespace gyrelles::relations
{

const RhythmRelationTables& relationTables()
{
    // A view of the embedded image: a few hundred checks of its header and rows, no copy, no parse.
    static const RhythmRelationTables tables = RhythmRelationTables::view(
        gyrelles_relation_tables_begin,
        static_cast<std::size_t>(gyrelles_relation_tables_end - gyrelles_relation_tables_begin));
    return tables;
}

const RhythmRelationTables& rhythmRelations = relationTables();

void Subsets_Internal(int)
{
    (void)relationTables();
}

int relationParseCount()
{
    return 0;
}

} // namespace gyrelles::relations

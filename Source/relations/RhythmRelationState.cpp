#include "relations/RhythmRelationState.h"

#include <mutex>

// Bounds of the data-set text, placed in the read-only data by the build (an assembler .incbin).
extern "C"
{
    __attribute__((visibility("hidden"))) extern const char gyrelles_relation_text_begin[];
    __attribute__((visibility("hidden"))) extern const char gyrelles_relation_text_end[];
}

namespace gyrelles::relations
{

const std::string_view Data_Set_Internal(gyrelles_relation_text_begin,
                                         static_cast<std::size_t>(gyrelles_relation_text_end -
                                                                  gyrelles_relation_text_begin));

namespace
{
RhythmRelationTables tables;
std::once_flag parseOnce;
int parses = 0;
} // namespace

const RhythmRelationTables& rhythmRelations = tables;

void Subsets_Internal(int)
{
    std::call_once(parseOnce,
                   []
                   {
                       tables.parse(Data_Set_Internal);
                       ++parses;
                   });
}

int relationParseCount()
{
    return parses;
}

} // namespace gyrelles::relations

#include "relations/RelationText.h"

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

} // namespace gyrelles::relations

// Fuzz target: any text through the rhythm-relation parser.
//
// For every input: no crash and no hang; the tables hold memory bounded by the text; every lookup
// agrees with the plain reference parse (support/RelationReference.h), checked for texts up to
// 64 KB, where the reference stays fast; lookups of any vector and slot, inside the tables or not,
// answer without reading outside them. A broken invariant aborts with a message, which libFuzzer
// reports as a crash with the input that caused it.
#include "support/RelationReference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using namespace gyrelles::relations;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "relation parse: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    RhythmRelationTables tables;
    tables.parse(text);

    if (tables.memoryBytes() > reference::hostile::memoryBound(size))
        fail("tables of " + std::to_string(tables.memoryBytes()) + " bytes for " + std::to_string(size) +
             " bytes of text");
    if (size <= 65536)
        if (const auto difference = reference::Reference(text).firstDifference(tables); !difference.empty())
            fail(difference);

    // Lookups at the edges of every range and beyond.
    for (const int beats : {-1, 0, 5, 32, 33})
        for (const int steps : {-1, 0, 3, 32, 33})
            for (const int form : {-1, 0, 3, 4})
            {
                const RhythmVector a{beats, steps, form};
                const int members = tables.komplexMembers(a) + tables.subsetMembers(a);
                for (const int slot : {-1, 0, 1, members, RhythmRelationTables::maxSlot, 1 << 30})
                    if (tables.subsetKey(a, slot).parts > 3 || tables.komplexKey(a, slot).parts > 3)
                        fail("a key with more than three fields");
                for (const int section : {-1, 0, 5, 6})
                    (void)(tables.subsetVariance(a, a, section) + tables.komplexVariance(a, a, section));
            }
    return 0;
}

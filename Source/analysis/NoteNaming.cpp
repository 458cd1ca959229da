/*
 * Formats pitch-step values as note names, using the quantiser's nearest-class search, or as plain
 * numbers when controllers are carried.
 */
#include "NoteNaming.h"

#include "NoteTables.h"
#include "QuantiserSearch.h"

namespace gyrelles::analysis
{

std::string NumberToNote(int value, bool addCC)
{
    if (addCC)
        return std::to_string(value);
    const auto note = nearestIncludedNote(value, AllPitchClasses);
    if (!note)
        return {};
    return std::string(NoteName[static_cast<std::size_t>(*note % 12 + 1)]);
}

int octaveNumber(int value)
{
    // Integer division, so 60 gives 5 and 59 gives 4.
    return value / 12;
}

} // namespace gyrelles::analysis

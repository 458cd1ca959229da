#pragma once

// Small relation tables for tests, written in the data set's text format and parsed by the same
// parser the plug-in uses.

#include "relations/RhythmRelations.h"

#include <string>
#include <vector>

namespace gyrelles::analysis::test
{

// One record: vector A, vector B, the two list slots, the subset and Komplex percentages (a flag is
// set exactly when its percentage is not 0) and the section.
struct Record
{
    int aBeats, aSteps, aForm;
    int bBeats, bSteps, bForm;
    int subsetSlot, komplexSlot;
    int subsetPercent, komplexPercent;
    int section;
};

inline std::string recordText(const Record& r)
{
    const int fields[15] = {r.aBeats,
                            r.aSteps,
                            r.aForm,
                            r.bBeats,
                            r.bSteps,
                            r.bForm,
                            r.subsetSlot,
                            r.komplexSlot,
                            r.subsetPercent != 0 ? 1 : 0,
                            r.komplexPercent != 0 ? 1 : 0,
                            r.subsetPercent,
                            r.komplexPercent,
                            r.section,
                            0,
                            0};
    std::string text;
    for (int i = 0; i < 15; ++i)
        text += std::to_string(fields[i]) + (i < 14 ? "," : "#");
    return text;
}

inline relations::RhythmRelationTables tablesOf(const std::vector<Record>& records)
{
    std::string text;
    for (const auto& r : records)
        text += recordText(r);
    relations::RhythmRelationTables tables;
    tables.parse(text);
    return tables;
}

} // namespace gyrelles::analysis::test

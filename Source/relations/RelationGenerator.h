#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace gyrelles::datagen
{

// Figures of one generated data set.
struct RelationStats
{
    std::size_t records = 0; // numeric records
    std::size_t bytes = 0;   // size of the text
    std::size_t vectorsWithRecords = 0;
    std::size_t largestGroup = 0; // most records of one vector A
    std::size_t largestSubsetSlot = 0;
    std::array<std::size_t, 6> perSection{};
};

// Writes the whole rhythm-relation text: one record of 15 integers per (A, section, B), every
// record ended by "#", then the six closing text records. Deterministic.
std::string generateRelationText(RelationStats* stats = nullptr);

} // namespace gyrelles::datagen

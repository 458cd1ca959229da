#pragma once

#include <cstdint>
#include <string>

namespace gyrelles::rhythm
{

// Forms of a rhythm vector: I complements every cell, R reverses the cell order.
enum Form
{
    formP = 0,
    formI = 1,
    formR = 2,
    formRI = 3
};

// An onset pattern of at most 32 cells: bit i is cell i (1 onset, 0 rest).
struct Pattern
{
    std::uint64_t cells = 0;
    int length = 0;

    bool cell(int i) const { return ((cells >> i) & 1u) != 0; }
    int onsets() const;
    std::string text() const; // "10010010"
    bool operator==(const Pattern& o) const { return cells == o.cells && length == o.length; }
};

// The string form of the Bjorklund construction: `onsets` ones spread over `length` cells, as the
// editor's viewer builds them ("10010010" for 3 in 8). Needs 0 <= onsets <= length <= 64.
std::string bjorklundText(int onsets, int length);

// The onset pattern of the vector (beats, steps, form): Bjorklund of `steps` onsets over `beats`
// cells, complemented for the forms I and RI, reversed for R and RI. Needs 0 <= steps <= beats <= 32.
Pattern vectorPattern(int beats, int steps, int form);

} // namespace gyrelles::rhythm

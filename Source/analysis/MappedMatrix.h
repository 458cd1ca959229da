#pragma once

// The mapped matrix of "Play Auto Komplex": a form of sections, each drawn from group A's or
// group B's shared list of one band, walked by the engine's loop counter. At each loop change it
// picks a vector for sequencer 1 to play during the next loop.

#include "SharedMembership.h"

#include <functional>
#include <optional>

namespace gyrelles::analysis
{

// A whole number 0 .. n - 1 (n >= 1) from the caller's random generator.
using UniformDraw = std::function<int(int n)>;

constexpr int kMatrixStructures = 10;

// Loop length of a structure 1 .. 10; 0 for any other number.
int matrixLoopLength(int structure);

struct FormCell
{
    Group group = Group::A;
    Band band = Band::B100;
};
// Group and band at position 1 .. L of a structure 1 .. 10.
FormCell matrixFormCell(int structure, int position);

// Position 1 .. length within the form for the engine's loop counter (a multiple of the length
// is the last position).
int matrixPosition(int loopCounter, int length);

// Picks from a group's list of a band (100, 90 or 80), falling back to a neighbouring band's
// list when this one is empty and that one holds at least two entries: band 100 to 90, then 80;
// band 90 to 100, then 80; band 80 to 90, then 100. Several entries: a uniform draw; none:
// nothing.
std::optional<SharedEntry> Set_Matrix_A(const SharedLists& lists, int band, const UniformDraw& draw);
std::optional<SharedEntry> Set_Matrix_B(const SharedLists& lists, int band, const UniformDraw& draw);

// What a pick puts into sequencer 1: Beats, Steps and both switches of the entry's form.
struct MatrixLoad
{
    int beats = 0;
    int steps = 0;
    bool inverted = false;
    bool reversed = false;
};

struct MatrixStep
{
    int structure = 0; // Matrix_Structure
    int position = 0;  // Local_Loop_Counter_2
    std::optional<MatrixLoad> load;
};

// One loop change: the structure ("subSets" id - 6; id 6 draws one of the ten anew each time),
// the position the loop counter gives, and the pick of that position's group and band. An id
// that names no structure does nothing.
MatrixStep AutoGenerateMappedMatrix(int subSetsId, int loopCounter, const SharedLists& lists,
                                    const UniformDraw& draw);

} // namespace gyrelles::analysis

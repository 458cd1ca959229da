/*
 * Turns a structure number and the engine's loop counter into a pick from the shared lists. Each
 * structure is a string of space-separated words. forEachWord walks that string, so the same text
 * gives both a structure's length and the group and band at any position. AutoGenerateMappedMatrix
 * chains the steps: the structure from the id, the position from the loop counter, the cell at
 * that position, then a draw from that group's band list or a fallback. The drawn entry becomes a
 * MatrixLoad.
 */
#include "MappedMatrix.h"

#include "RhythmVectors.h"

#include <array>
#include <string_view>

namespace gyrelles::analysis
{
namespace
{

// The ten forms, one section per word: group letter and band.
constexpr std::array<std::string_view, kMatrixStructures> kForms{
    "A100 A90 A100 A80",
    "A100 A90 A100 A80 B80 B90 B100 B100",
    "A100 A90 A80 B80 A80 B80 B90 B100",
    "A100 A90 A80 B80 B90 B100",
    "A100 A90 A100 A80 B90 B80 B90 B100 B80 A80 A90 A100",
    "A100 A90 A80 B80 A80 B80 B90 B100 B90 A80 A90 A100",
    "A100 A90 A80 B80 B90 B100 A80 A90 A100",
    "A100 A90 A100 A80 B90 B80 B90 B100 B100 B90 B80 B90 A80 A100 A90 A100",
    "A100 A90 A80 B90 A80 B80 B90 B100 B100 B90 B80 A80 B80 A80 A90 A100",
    "A100 A90 A80 B80 B90 B100 B100 B90 B80 A80 A90 A100",
};

// The words of a form, position 1 first.
template <typename Visit> void forEachWord(std::string_view form, Visit&& visit)
{
    // Positions count from 1, and visit returns false to stop early. The last word ends at the
    // string's end, since no space follows it.
    std::size_t start = 0;
    int position = 1;
    while (start < form.size())
    {
        std::size_t end = form.find(' ', start);
        if (end == std::string_view::npos)
            end = form.size();
        if (!visit(position++, form.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

// Fallback lists of each band, nearest first.
constexpr Band kFallback[3][2] = {{Band::B90, Band::B80}, {Band::B100, Band::B80}, {Band::B90, Band::B100}};

// A single entry is taken without calling draw. A draw outside 0 .. count - 1 gives nothing rather
// than an out-of-range read.
std::optional<SharedEntry> takeFrom(const std::vector<SharedEntry>& list, const UniformDraw& draw)
{
    if (list.empty())
        return std::nullopt;
    const int count = static_cast<int>(list.size());
    const int index = count >= 2 ? draw(count) : 0;
    if (index < 0 || index >= count)
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

std::optional<SharedEntry> pick(const SharedLists& lists, Group group, int bandNumber,
                                const UniformDraw& draw)
{
    // A fallback is tried only when the band's own list is empty, and a neighbour with a single
    // entry is passed over. With the own list empty and both neighbours under two entries, the
    // pick is empty. Row k of kFallback lists the neighbours of the band whose value is k, nearest
    // first.
    const Band band = bandOf(bandNumber);
    const auto& own = lists.list(group, band);
    if (own.empty())
        for (Band other : kFallback[static_cast<int>(band)])
            if (lists.list(group, other).size() >= 2)
                return takeFrom(lists.list(group, other), draw);
    return takeFrom(own, draw);
}

} // namespace

int matrixLoopLength(int structure)
{
    // Keeps the last position visited; for example, structure 1 has four words, so its length is
    // 4.
    if (structure < 1 || structure > kMatrixStructures)
        return 0;
    int length = 0;
    forEachWord(kForms[static_cast<std::size_t>(structure - 1)],
                [&](int position, std::string_view)
                {
                    length = position;
                    return true;
                });
    return length;
}

FormCell matrixFormCell(int structure, int position)
{
    FormCell cell;
    if (structure < 1 || structure > kMatrixStructures)
        return cell;
    forEachWord(
        kForms[static_cast<std::size_t>(structure - 1)],
        [&](int p, std::string_view word)
        {
            // A position beyond the form is never matched and leaves the default cell, group A and
            // band 100. Any word not starting with 'B' is group A, and any suffix other than 100
            // or 90 is band 80.
            if (p != position)
                return true;
            cell.group = word[0] == 'B' ? Group::B : Group::A;
            cell.band = word.substr(1) == "100" ? Band::B100 : word.substr(1) == "90" ? Band::B90 : Band::B80;
            return false;
        });
    return cell;
}

int matrixPosition(int loopCounter, int length)
{
    if (length < 1)
        return 0;
    // The double modulo keeps negative counters in range. With length 4, counter 8 gives 0 and so
    // position 4, counter -1 gives 3, and counter 5 gives 1.
    const int p = (loopCounter % length + length) % length;
    return p == 0 ? length : p;
}

std::optional<SharedEntry> Set_Matrix_A(const SharedLists& lists, int band, const UniformDraw& draw)
{
    return pick(lists, Group::A, band, draw);
}

std::optional<SharedEntry> Set_Matrix_B(const SharedLists& lists, int band, const UniformDraw& draw)
{
    return pick(lists, Group::B, band, draw);
}

MatrixStep AutoGenerateMappedMatrix(int subSetsId, int loopCounter, const SharedLists& lists,
                                    const UniformDraw& draw)
{
    MatrixStep step;
    // Ids 7 .. 16 name structures 1 .. 10, and id 6 draws one of the ten on every call. Any other
    // id gives a number that matrixLoopLength rejects, so the step returns with position 0 and no
    // load.
    step.structure = subSetsId - 6;
    if (step.structure == 0)
        step.structure = draw(kMatrixStructures) + 1;
    const int length = matrixLoopLength(step.structure);
    if (length == 0)
        return step;
    step.position = matrixPosition(loopCounter, length);
    const FormCell cell = matrixFormCell(step.structure, step.position);
    constexpr int bandNumbers[3] = {100, 90, 80};
    // For example, a B90 cell yields the band number 90, which pick maps back through bandOf.
    const int band = bandNumbers[static_cast<int>(cell.band)];
    const auto entry =
        cell.group == Group::A ? Set_Matrix_A(lists, band, draw) : Set_Matrix_B(lists, band, draw);
    if (entry)
    {
        const FormSwitches form = switchesOf(entry->form);
        step.load = MatrixLoad{entry->beats, entry->steps, form.inverse, form.retrograde};
    }
    return step;
}

} // namespace gyrelles::analysis

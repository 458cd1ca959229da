#pragma once

// The colours of the page-5 vector grid: one cell per rhythm vector, rows 2 .. 32 (Beats) and
// columns 1 .. row - 1 (Steps). Each cell gets a fill and, where one applies, an outline, from the
// analysis mode, the relation tables, the playing, base and group vectors and the mouse. A click
// on a cell picks that vector.

#include <array>
#include <cstdint>
#include <optional>

namespace gyrelles::analysis
{

constexpr int kVectorGridSize = 33; // tables are indexed [Beats][Steps], 0 .. 32
constexpr int kVectorGridFirstRow = 2;
constexpr int kVectorGridLastRow = 32;

using VectorGridTable = std::array<std::array<int, kVectorGridSize>, kVectorGridSize>;

// A cell as [Beats][Steps]; (0, 0) is no cell.
struct GridVector
{
    int beats = 0;
    int steps = 0;
};

struct VectorGridInput
{
    int mode = 0; // the "subSets" id: 1 .. 4 subset modes, 5 generate Komplex, 6 .. 16 play / matrices

    // Relation tables: flags (1 = set) and match percentages.
    VectorGridTable Subsets_Active{};
    VectorGridTable Subsets_Active_Alpha{};
    VectorGridTable KMap_1_Active{}; // group A
    VectorGridTable KMap_1_Active_Alpha{};
    VectorGridTable KMap_2_Active{}; // group B
    VectorGridTable KMap_2_Active_Alpha{};
    bool KMap_A_Selected = false;
    bool KMap_B_Selected = false;

    bool kMap1On = false; // the "KMap_1_" toggle
    bool kMap2On = false; // the "KMap_2_" toggle

    GridVector playing;
    GridVector base;
    GridVector groupA;
    GridVector groupB;

    // Mouse position in editor pixels and button state over the grid.
    int mouseX = 0;
    int mouseY = 0;
    bool mouseDown = false;
};

struct VectorGridCell
{
    std::uint32_t fill = 0;    // ARGB
    std::uint32_t outline = 0; // ARGB; 0: no outline
};

struct VectorGridResult
{
    std::array<std::array<VectorGridCell, kVectorGridSize>, kVectorGridSize> cell{};
    bool picked = false; // the mouse is down on a cell
    GridVector pick;     // that cell
};

// The cell under a point in editor pixels (Beats 2 .. 32, Steps 1 .. Beats - 1), if any.
std::optional<GridVector> vectorGridCellAt(int x, int y);

// A relation percentage as an opacity: 100 gives 1, 75 gives 0.5, 50 and below give 0.
float relationAlpha(int percentage);

VectorGridResult vectorGridColours(const VectorGridInput& input);

} // namespace gyrelles::analysis

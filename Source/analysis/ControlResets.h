#pragma once

#include <array>

// Control values the reset commands write. Combo-box values are item ids.
namespace gyrelles::analysis
{

// "Reset Controls", and the first half of "Set All To C60": neutral note shaping.
struct NeutralShapingControls
{
    int transpose = 0;
    int range = 100;
    bool invert = false;
    int pivot = 60;
    int stepSizeId = 1;
    bool realNoteName = false;
};

inline constexpr NeutralShapingControls neutralShapingControls{};

// "Set All To C60" sets every pitch step to this note.
inline constexpr int resetPitch = 60;

enum class EuclidType
{
    NotActive = 1,
    PitchOnly = 2,
    RhythmOnly = 3,
    PitchAndRhythm = 4,
};

// One sequencer's row of "Reset E.Rhythms"; the invert and reverse toggles are switched off.
struct EuclidReset
{
    int sequencer;
    EuclidType type;
    int lengthId;
    int pulsesId;
    int offsetId; // 1 "No Offset"
    int speedId;  // 1 "Trigger X 1"
    bool inverted;
    bool reversed;
};

inline constexpr std::array<EuclidReset, 4> euclidResets{{
    {1, EuclidType::PitchOnly, 16, 8, 1, 1, false, false},
    {2, EuclidType::RhythmOnly, 16, 8, 1, 1, false, false},
    {3, EuclidType::NotActive, 16, 8, 1, 1, false, false},
    {4, EuclidType::NotActive, 16, 8, 1, 1, false, false},
}};

} // namespace gyrelles::analysis

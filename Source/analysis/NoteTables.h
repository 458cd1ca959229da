#pragma once

#include <array>
#include <string_view>

// Note names, the quantiser's search tables and the randomiser's scale rows. Every table starts
// at index 1; index 0 is a placeholder, and trailing entries past the listed values are 0.
namespace gyrelles::analysis
{

// Pitch class k (0 = C .. 11 = B) is named at index k + 1.
inline constexpr std::array<std::string_view, 13> NoteName{"O",  "C", "C#", "D", "Eb", "E", "F",
                                                           "F#", "G", "G#", "A", "Bb", "B"};

// Index k holds pitch class k - 1, so `Quantiser[k]` is named by `NoteName[k]`.
inline constexpr std::array<int, 13> Quantiser{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Search offsets, nearest first and the upper neighbour first at equal distance; 1 .. 12 are used.
inline constexpr std::array<int, 16> QuantiserAction{0, 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, 0, 0, 0};

// Semitone offsets above a root, two octaves deep.
inline constexpr std::array<int, 16> Diatonic{0, 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24};
inline constexpr std::array<int, 12> Pentatonic{0, 0, 2, 5, 7, 9, 12, 14, 17, 19, 21, 24};
inline constexpr std::array<int, 16> Bluesy{0, 0, 2, 3, 5, 7, 10, 12, 14, 15, 17, 19, 22, 0, 0, 0};
inline constexpr std::array<int, 16> WholeTone{0, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 0, 0};
inline constexpr std::array<int, 18> Octatonic{0,  0,  2,  3,  5,  6,  8,  9,  11,
                                               12, 14, 15, 17, 18, 20, 21, 23, 24};

// How many entries from index 1 each scale row holds.
inline constexpr int DiatonicSize = 15;
inline constexpr int PentatonicSize = 11;
inline constexpr int BluesySize = 12;
inline constexpr int WholeToneSize = 13;
inline constexpr int OctatonicSize = 17;

} // namespace gyrelles::analysis

/*
 * Checks each scale table as a row of notes beginning at index 1, with the size constant as its
 * length. Every cell past the row must be zero. Each row must start on 0, rise strictly, repeat
 * its octave pattern twelve semitones higher, and stay within 24.
 */
#include "analysis/NoteTables.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gyrelles::analysis;

namespace
{
// Index 0 is skipped, since rows start at index 1.
template <std::size_t N> std::vector<int> row(const std::array<int, N>& table, int size)
{
    return std::vector<int>(table.begin() + 1, table.begin() + 1 + size);
}

template <std::size_t N> bool paddedWithZeros(const std::array<int, N>& table, int size)
{
    // The scan starts past the row's last note, so index 0 is never checked.
    for (std::size_t i = static_cast<std::size_t>(size) + 1; i < N; ++i)
        if (table[i] != 0)
            return false;
    return true;
}
} // namespace

// Each scale row is one octave pattern repeated an octave higher, rising strictly from the root.
TEST(NoteTables, ScaleRowsRepeatTheirOctave)
{
    struct Case
    {
        const char* name;
        std::vector<int> notes;
        int perOctave;
        bool padded;
    };
    const Case cases[] = {
        {"Diatonic", row(Diatonic, DiatonicSize), 7, paddedWithZeros(Diatonic, DiatonicSize)},
        {"Pentatonic", row(Pentatonic, PentatonicSize), 5, paddedWithZeros(Pentatonic, PentatonicSize)},
        {"Bluesy", row(Bluesy, BluesySize), 6, paddedWithZeros(Bluesy, BluesySize)},
        {"WholeTone", row(WholeTone, WholeToneSize), 6, paddedWithZeros(WholeTone, WholeToneSize)},
        {"Octatonic", row(Octatonic, OctatonicSize), 8, paddedWithZeros(Octatonic, OctatonicSize)},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(c.padded) << c.name;
        ASSERT_GE(c.notes.size(), static_cast<std::size_t>(c.perOctave * 2)) << c.name;
        EXPECT_EQ(c.notes.front(), 0) << c.name;
        for (std::size_t i = 1; i < c.notes.size(); ++i)
            EXPECT_LT(c.notes[i - 1], c.notes[i]) << c.name << " at " << i;
        // For Diatonic, with 7 notes an octave, note i + 7 must equal note i plus 12 for every i
        // that has such a partner.
        for (std::size_t i = 0; i + static_cast<std::size_t>(c.perOctave) < c.notes.size(); ++i)
            EXPECT_EQ(c.notes[i + static_cast<std::size_t>(c.perOctave)], c.notes[i] + 12)
                << c.name << " at " << i;
        EXPECT_LE(c.notes.back(), 24) << c.name;
    }
}

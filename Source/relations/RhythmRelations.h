#pragma once

// Compact lookup tables of the rhythm-relation data set.
//
// The data set relates vectors A to vectors B (a vector is Beats, Steps, form). Readers ask, for a
// vector A, how many subset and Komplex records it has, which B a list slot names, and the subset and
// Komplex percentages of a pair (A, B) per section. Indexed densely, those lookups need more than a
// gigabyte; here every A that has records owns one row: a bitmap over all vector ids marks the B it
// is related to, a rank of that bitmap finds the pair's percentages, and its two lists hold the slots
// up to the highest one written, or, where few of those were written (damaged or hostile text), only
// the written ones, sorted by slot. Every lookup is a few index computations and one popcount (a
// binary search in such a sparse list), and the tables never hold more than the text's records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gyrelles::relations
{

struct RhythmVector
{
    int beats = 0;
    int steps = 0;
    int form = 0; // 0 P, 1 I, 2 R, 3 RI
};

// What a list slot holds: the B fields (Beats, Steps, form) of the record that wrote it last, as the
// numbers they were read as. A record with fewer than six fields writes a shorter key; `parts` says
// how many of the three it had, and an unwritten slot has none.
struct VectorKey
{
    std::uint8_t beats = 0;
    std::uint8_t steps = 0;
    std::uint8_t form = 0;
    std::uint8_t parts = 0;

    bool empty() const { return parts == 0; }
    bool complete() const { return parts == 3; }
    // The key as the list text: "10,4,1"; a shorter key ends with the "," that followed its last field.
    std::string text() const;
};

class RhythmRelationTables
{
public:
    static constexpr int indexLimit = 33; // Beats and Steps run 0..32
    static constexpr int forms = 4;
    static constexpr int sections = 6;
    static constexpr int vectorIds = indexLimit * indexLimit * forms;
    static constexpr int maxSlot = 16383; // larger list slots are taken for damaged input
    static constexpr int maxPercent = 255;

    // Dense id of a vector, or -1 when it lies outside the tables.
    static int vectorId(int beats, int steps, int form)
    {
        if (beats < 0 || beats >= indexLimit || steps < 0 || steps >= indexLimit || form < 0 || form >= forms)
            return -1;
        return (beats * indexLimit + steps) * forms + form;
    }
    static int vectorId(const RhythmVector& v) { return vectorId(v.beats, v.steps, v.form); }

    // Replaces the contents with the tables of `text`. Records are "#"-separated lists of integers
    // separated by ","; fields a record lacks keep the previous record's values. A record is skipped
    // (and leaves those carried values as they were) when one of its fields does not begin with an
    // integer, when a number is negative or does not fit in 32 bits, when a vector lies outside the
    // tables, a percentage above 255 or a slot above `maxSlot`.
    void parse(std::string_view text);
    void clear();

    // The tables' lookups. Vectors outside the tables read as unrelated and empty.
    bool related(const RhythmVector& a, const RhythmVector& b) const { return pair(a, b) != nullptr; }
    int subsetMembers(const RhythmVector& a) const
    {
        const Row* r = row(a);
        return r != nullptr ? r->subsetMembers : 0;
    }
    int komplexMembers(const RhythmVector& a) const
    {
        const Row* r = row(a);
        return r != nullptr ? r->komplexMembers : 0;
    }
    VectorKey subsetKey(const RhythmVector& a, int slot) const
    {
        const Row* r = row(a);
        return r != nullptr ? listEntry(r->subsetList, r->subsetSlots, r->subsetSparse, slot) : VectorKey{};
    }
    VectorKey komplexKey(const RhythmVector& a, int slot) const
    {
        const Row* r = row(a);
        return r != nullptr ? listEntry(r->komplexList, r->komplexSlots, r->komplexSparse, slot)
                            : VectorKey{};
    }
    int subsetVariance(const RhythmVector& a, const RhythmVector& b, int section) const
    {
        const Pair* p = section >= 0 && section < sections ? pair(a, b) : nullptr;
        return p != nullptr ? p->subset[section] : 0;
    }
    int komplexVariance(const RhythmVector& a, const RhythmVector& b, int section) const
    {
        const Pair* p = section >= 0 && section < sections ? pair(a, b) : nullptr;
        return p != nullptr ? p->komplex[section] : 0;
    }
    int komplexVarianceMax(const RhythmVector& a, const RhythmVector& b) const
    {
        const Pair* p = pair(a, b);
        return p != nullptr ? p->komplexMax : 0;
    }

    // Figures of the tables: bytes held, records stored and skipped by the last parse.
    std::size_t memoryBytes() const;
    std::size_t recordsStored() const { return stored; }
    std::size_t recordsSkipped() const { return skipped; }
    std::size_t pairCount() const { return pairs.size(); }

    // Percentages of one (A, B) pair, per section, and the largest Komplex percentage of any record.
    struct Pair
    {
        std::uint8_t subset[sections];
        std::uint8_t komplex[sections];
        std::uint8_t komplexMax;
    };

private:
    static constexpr int bitmapWords = (vectorIds + 63) / 64;

    struct Row
    {
        std::int32_t subsetMembers = 0;
        std::int32_t komplexMembers = 0;
        std::uint32_t firstWord = 0; // into `bits` and `ranks`
        std::uint32_t firstPair = 0; // into `pairs`
        // A list's first entry and its count: in `keys`, one entry per slot from 0; or, when sparse,
        // in `slotKeys`, one entry per written slot.
        std::uint32_t subsetList = 0, subsetSlots = 0;
        std::uint32_t komplexList = 0, komplexSlots = 0;
        bool subsetSparse = false, komplexSparse = false;
    };

    struct SlotKey
    {
        std::uint32_t slot;
        VectorKey key;
    };

    const Row* row(const RhythmVector& a) const
    {
        const int id = vectorId(a);
        if (id < 0 || rowOf.empty() || rowOf[static_cast<std::size_t>(id)] < 0)
            return nullptr;
        return &rows[static_cast<std::size_t>(rowOf[static_cast<std::size_t>(id)])];
    }

    const Pair* pair(const RhythmVector& a, const RhythmVector& b) const
    {
        const Row* r = row(a);
        const int id = vectorId(b);
        if (r == nullptr || id < 0)
            return nullptr;
        const std::size_t w = r->firstWord + static_cast<std::size_t>(id) / 64;
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if ((bits[w] & bit) == 0)
            return nullptr;
        const std::size_t rank =
            ranks[w] + static_cast<std::size_t>(__builtin_popcountll(bits[w] & (bit - 1)));
        return &pairs[r->firstPair + rank];
    }

    VectorKey listEntry(std::uint32_t first, std::uint32_t count, bool sparse, int slot) const
    {
        if (slot < 0)
            return {};
        if (sparse)
        {
            const auto begin = slotKeys.begin() + first, end = begin + count;
            const auto at = std::lower_bound(begin, end, static_cast<std::uint32_t>(slot),
                                             [](const SlotKey& e, std::uint32_t s) { return e.slot < s; });
            return at != end && at->slot == static_cast<std::uint32_t>(slot) ? at->key : VectorKey{};
        }
        if (static_cast<std::uint32_t>(slot) >= count)
            return {};
        return keys[first + static_cast<std::uint32_t>(slot)];
    }

    friend class RelationParser;

    std::vector<std::int32_t> rowOf; // vector id -> row, -1 for none
    std::vector<Row> rows;
    std::vector<std::uint64_t> bits;  // per row: one bit per vector id B
    std::vector<std::uint16_t> ranks; // per row and word: set bits in the words before it
    std::vector<Pair> pairs;          // per row, in the order of B's id
    std::vector<VectorKey> keys;      // both lists of every row, slot 0 included
    std::vector<SlotKey> slotKeys;    // the sparse lists: written slots only, by slot
    std::size_t stored = 0, skipped = 0;
};

} // namespace gyrelles::relations

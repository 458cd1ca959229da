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
//
// The pairs' percentages repeat a few thousand combinations, so a pair holds an index into a palette
// of distinct ones, in as many bits as the palette needs; a row keeps only the bitmap words from its
// first related B to its last, and a list entry packs its key into 16 bits. The arrays are plain data:
// `image` writes them into one block of bytes and `view` reads such a block where it lies, without copying,
// so the build can parse the text once and the plug-in can carry the finished tables.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

    RhythmRelationTables() = default;
    RhythmRelationTables(const RhythmRelationTables& other);
    RhythmRelationTables(RhythmRelationTables&& other) noexcept;
    RhythmRelationTables& operator=(const RhythmRelationTables& other);
    RhythmRelationTables& operator=(RhythmRelationTables&& other) noexcept;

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

    // The tables as one block of bytes (a header, then every array, each aligned to 64 bytes), for
    // `view` to read back on a machine of the same byte order and type sizes.
    std::string image() const;
    // Tables that read `image` in place: nothing is copied, so the bytes must outlive them and stay
    // unchanged. The block must be aligned to 64 bytes. A block that is not such an image (wrong
    // header, arrays outside it) gives empty tables, and `valid` false.
    static RhythmRelationTables view(const void* image, std::size_t bytes, bool* valid = nullptr);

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

    // Figures of the tables: bytes held (read in place for a view), records stored and skipped by
    // the parse that built them.
    std::size_t memoryBytes() const;
    std::size_t recordsStored() const { return stored; }
    std::size_t recordsSkipped() const { return skipped; }
    std::size_t pairCount() const { return pairTotal; }
    // True when the tables read an image in place rather than arrays of their own.
    bool isView() const { return !owning; }

    // Percentages of one (A, B) pair, per section, and the largest Komplex percentage of any record.
    struct Pair
    {
        std::uint8_t subset[sections];
        std::uint8_t komplex[sections];
        std::uint8_t komplexMax;

        bool operator==(const Pair& o) const
        {
            return std::equal(subset, subset + sections, o.subset) &&
                   std::equal(komplex, komplex + sections, o.komplex) && komplexMax == o.komplexMax;
        }
    };

private:
    static constexpr int bitmapWords = (vectorIds + 63) / 64;

    // Plain data without padding, so that an image's bytes are fully determined.
    struct Row
    {
        std::int32_t subsetMembers = 0;
        std::int32_t komplexMembers = 0;
        std::uint32_t firstWord = 0; // into `bits` and `ranks`: the row's bitmap word `wordLow`
        std::uint32_t firstPair = 0; // into the pairs' palette entries
        // A list's first entry and its count: in `keys`, one entry per slot from 0; or, when sparse,
        // in `slotKeys`, one entry per written slot.
        std::uint32_t subsetList = 0, subsetSlots = 0;
        std::uint32_t komplexList = 0, komplexSlots = 0;
        std::uint8_t subsetSparse = 0, komplexSparse = 0;
        // The bitmap words kept: from wordLow up to wordHigh; no B outside them is related.
        std::uint8_t wordLow = 0, wordHigh = 0;
    };

    struct SlotKey
    {
        std::uint32_t slot;
        VectorKey key;
    };

    // A key in 16 bits: Beats and Steps (0..32) in 6 bits each, form and field count in 2 each.
    static std::uint16_t pack(VectorKey k)
    {
        return static_cast<std::uint16_t>(k.beats | k.steps << 6 | k.form << 12 | k.parts << 14);
    }
    static VectorKey unpack(std::uint16_t p)
    {
        return {static_cast<std::uint8_t>(p & 63), static_cast<std::uint8_t>((p >> 6) & 63),
                static_cast<std::uint8_t>((p >> 12) & 3), static_cast<std::uint8_t>(p >> 14)};
    }

    template <typename T> struct Span
    {
        const T* data = nullptr;
        std::size_t size = 0;
        const T& operator[](std::size_t i) const { return data[i]; }
        const T* begin() const { return data; }
        const T* end() const { return data + size; }
    };

    // Where the lookups read: the arrays below, or an image.
    struct Arrays
    {
        Span<std::int32_t> rowOf; // vector id -> row, -1 for none
        Span<Row> rows;
        Span<std::uint64_t> bits;       // per row: one bit per vector id B
        Span<std::uint16_t> ranks;      // per row and word: set bits in the words before it
        Span<std::uint8_t> pairEntries; // per row, in the order of B's id: a `palette` index, packed
        Span<Pair> palette;             // the distinct percentages of pairs
        Span<std::uint16_t> keys;       // both lists of every row, slot 0 included, packed
        Span<SlotKey> slotKeys;         // the sparse lists: written slots only, by slot
    };

    const Row* row(const RhythmVector& a) const
    {
        const int id = vectorId(a);
        if (id < 0 || in.rowOf.size == 0 || in.rowOf[static_cast<std::size_t>(id)] < 0)
            return nullptr;
        return &in.rows[static_cast<std::size_t>(in.rowOf[static_cast<std::size_t>(id)])];
    }

    const Pair* pair(const RhythmVector& a, const RhythmVector& b) const
    {
        const Row* r = row(a);
        const int id = vectorId(b);
        if (r == nullptr || id < 0)
            return nullptr;
        const std::size_t word = static_cast<std::size_t>(id) / 64;
        if (word < r->wordLow || word >= r->wordHigh)
            return nullptr;
        const std::size_t w = r->firstWord + word - r->wordLow;
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if ((in.bits[w] & bit) == 0)
            return nullptr;
        const std::size_t rank =
            in.ranks[w] + static_cast<std::size_t>(__builtin_popcountll(in.bits[w] & (bit - 1)));
        return &in.palette[pairEntry(r->firstPair + rank)];
    }

    // The palette index of pair `i`: `pairWidth` bits from bit i * pairWidth (the array ends with
    // eight spare bytes, so that the last one reads a whole word too).
    std::uint32_t pairEntry(std::size_t i) const
    {
        const std::size_t bit = i * pairWidth;
        std::uint64_t word;
        std::memcpy(&word, in.pairEntries.data + bit / 8, sizeof(word));
        return static_cast<std::uint32_t>((word >> (bit % 8)) & ((std::uint64_t{1} << pairWidth) - 1));
    }

    VectorKey listEntry(std::uint32_t first, std::uint32_t count, bool sparse, int slot) const
    {
        if (slot < 0)
            return {};
        if (sparse)
        {
            const SlotKey* begin = in.slotKeys.begin() + first;
            const SlotKey* end = begin + count;
            const SlotKey* at =
                std::lower_bound(begin, end, static_cast<std::uint32_t>(slot),
                                 [](const SlotKey& e, std::uint32_t s) { return e.slot < s; });
            return at != end && at->slot == static_cast<std::uint32_t>(slot) ? at->key : VectorKey{};
        }
        if (static_cast<std::uint32_t>(slot) >= count)
            return {};
        return unpack(in.keys[first + static_cast<std::uint32_t>(slot)]);
    }

    // Points `in` at the arrays below.
    void readOwnArrays();

    friend class RelationParser;

    Arrays in;
    bool owning = true;
    std::vector<std::int32_t> rowOf;
    std::vector<Row> rows;
    std::vector<std::uint64_t> bits;
    std::vector<std::uint16_t> ranks;
    std::vector<std::uint32_t> pairIndex; // the parse's palette indices, packed when it ends
    std::vector<std::uint8_t> pairEntries;
    std::vector<Pair> palette;
    std::vector<std::uint16_t> keys;
    std::vector<SlotKey> slotKeys;
    std::size_t pairTotal = 0;
    std::uint32_t pairWidth = 1;
    std::size_t stored = 0, skipped = 0;
};

} // namespace gyrelles::relations

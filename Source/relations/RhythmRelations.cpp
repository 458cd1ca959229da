#include "relations/RhythmRelations.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace gyrelles::relations
{

std::string VectorKey::text() const
{
    const int values[3] = {beats, steps, form};
    std::string s;
    for (int i = 0; i < parts; ++i)
    {
        s += std::to_string(values[i]);
        if (i < 2)
            s += ',';
    }
    return s;
}

void RhythmRelationTables::clear()
{
    *this = RhythmRelationTables{};
}

std::size_t RhythmRelationTables::memoryBytes() const
{
    return sizeof(*this) + rowOf.capacity() * sizeof(rowOf[0]) + rows.capacity() * sizeof(Row) +
           bits.capacity() * sizeof(bits[0]) + ranks.capacity() * sizeof(ranks[0]) +
           pairs.capacity() * sizeof(Pair) + keys.capacity() * sizeof(VectorKey) +
           slotKeys.capacity() * sizeof(SlotKey);
}

// Builds the tables in one pass over the text. The records of one vector A are gathered in dense
// scratch rows (a pair per vector id B, a key per slot) and written out as a compact row when the
// next A begins. A record whose A already has a row (its group came back: the text is not grouped)
// is set aside; after the pass those records are sorted by A, keeping their order, and every such A
// is gathered once more, from its row, and written out again. So each A is gathered at most twice,
// whatever the order of the records, and the result is the same as in record order.
class RelationParser
{
public:
    using Pair = RhythmRelationTables::Pair;
    using Row = RhythmRelationTables::Row;
    using SlotKey = RhythmRelationTables::SlotKey;
    static constexpr int fieldCount = 15;

    explicit RelationParser(RhythmRelationTables& tables)
        : t(tables), scratch(RhythmRelationTables::vectorIds), touched(RhythmRelationTables::bitmapWords)
    {
    }

    void run(std::string_view text)
    {
        t.rowOf.assign(RhythmRelationTables::vectorIds, -1);
        // Room for records of 32 bytes (they take about 40), so that the arrays rarely regrow.
        const std::size_t records = text.size() / 32 + 16;
        t.pairs.reserve(records);
        t.keys.reserve(2 * records);
        preferLargePages(t.pairs.data(), t.pairs.capacity() * sizeof(Pair));
        preferLargePages(t.keys.data(), t.keys.capacity() * sizeof(VectorKey));

        std::int64_t carried[fieldCount] = {};
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end)
        {
            std::int64_t v[fieldCount];
            const char* next = completeRecord(p, end, v);
            int tokens = fieldCount;
            bool ok = next != nullptr;
            if (ok)
                p = next;
            else
            {
                std::memcpy(v, carried, sizeof(v));
                ok = anyRecord(p, end, v, tokens);
            }
            if (!ok || !acceptable(v))
            {
                ++t.skipped;
                continue;
            }
            std::memcpy(carried, v, sizeof(v));
            const Record r = decode(v, std::clamp(tokens - 3, 0, 3));
            if (r.a != current && t.rowOf[static_cast<std::size_t>(r.a)] >= 0)
            {
                late.push_back(r);
                continue;
            }
            if (r.a != current)
            {
                flush();
                enter(r.a);
            }
            store(r);
        }
        flush();
        if (!late.empty())
            gatherLateRecords();
        // The arrays keep their reserved capacity: pages never written are never touched.
    }

private:
    // One accepted record, its carried fields filled in.
    struct Record
    {
        std::int32_t a = 0, b = 0;
        std::int32_t subsetSlot = 0, komplexSlot = 0;
        VectorKey key;
        std::uint8_t section = 0, subsetPercent = 0, komplexPercent = 0;
    };

    // A list being gathered: a key per slot, and which slots were written, so that writing it out
    // and clearing it cost what was written, not the highest slot.
    struct SlotList
    {
        std::vector<VectorKey> keys = std::vector<VectorKey>(RhythmRelationTables::maxSlot + 1);
        std::vector<std::uint8_t> written = std::vector<std::uint8_t>(RhythmRelationTables::maxSlot + 1);
        std::vector<std::uint32_t> slots; // written slots, in the order first written
        std::uint32_t top = 0;            // one past the highest slot written

        void set(std::uint32_t slot, VectorKey key)
        {
            keys[slot] = key;
            if (!written[slot])
            {
                written[slot] = 1;
                slots.push_back(slot);
            }
            top = std::max(top, slot + 1);
        }

        // Appends the list to the tables: dense up to `top` when at least half of those slots
        // were written (or the list is short), otherwise only the written slots. Then clears it.
        void writeOut(RhythmRelationTables& tables, std::uint32_t& first, std::uint32_t& count, bool& sparse)
        {
            sparse = top > 64 && top > 2 * slots.size();
            if (!sparse)
            {
                first = static_cast<std::uint32_t>(tables.keys.size());
                count = top;
                tables.keys.insert(tables.keys.end(), keys.begin(), keys.begin() + top);
            }
            else
            {
                std::sort(slots.begin(), slots.end());
                first = static_cast<std::uint32_t>(tables.slotKeys.size());
                count = static_cast<std::uint32_t>(slots.size());
                for (const auto slot : slots)
                    tables.slotKeys.push_back({slot, keys[slot]});
            }
            for (const auto slot : slots)
            {
                keys[slot] = VectorKey{};
                written[slot] = 0;
            }
            slots.clear();
            top = 0;
        }

        // Loads a list written out before.
        void readBack(const RhythmRelationTables& tables, std::uint32_t first, std::uint32_t count,
                      bool sparse)
        {
            if (sparse)
                for (std::uint32_t i = 0; i < count; ++i)
                    set(tables.slotKeys[first + i].slot, tables.slotKeys[first + i].key);
            else
                for (std::uint32_t slot = 0; slot < count; ++slot)
                    set(slot, tables.keys[first + slot]);
        }
    };

    // Asks the kernel to back the inner part of a large array with huge pages: filling the tables then
    // takes a handful of page faults instead of thousands. Only a hint; nothing depends on it.
    static void preferLargePages(const void* data, std::size_t bytes)
    {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
        const auto from = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
        const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
        (void)data;
        (void)bytes;
#endif
    }
    // The common record: exactly 15 plain unsigned numbers of at most 9 digits, each ended by "," and
    // the last by "#". Returns the position after the "#", or null when the record is anything else.
    static const char* completeRecord(const char* p, const char* end, std::int64_t* v)
    {
        // Each field reads at most 10 characters and its separator, all inside the text.
        constexpr std::ptrdiff_t longest = fieldCount * 11;
        if (end - p < longest)
            return nullptr;
        for (int f = 0; f < fieldCount; ++f)
        {
            const char* const digits = p;
            std::int64_t n = 0;
            for (unsigned d; p - digits < 10 && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10;
                 ++p)
                n = n * 10 + d;
            if (p == digits || p - digits > 9 || *p != (f < fieldCount - 1 ? ',' : '#'))
                return nullptr;
            v[f] = n;
            ++p;
        }
        return p;
    }

    // Any other record: reads its tokens into `v` (fields it lacks keep their values) and counts them.
    // Leaves `p` after the record's "#". False when a token does not begin with an integer.
    static bool anyRecord(const char*& p, const char* end, std::int64_t* v, int& tokens)
    {
        tokens = 0;
        bool ok = true;
        for (;;)
        {
            std::int64_t value = 0;
            if (!leadingInteger(p, end, value))
                ok = false;
            else if (tokens < fieldCount)
                v[tokens] = value;
            ++tokens;
            while (p < end && *p != ',' && *p != '#')
                ++p;
            if (p < end && *p == ',')
            {
                ++p;
                continue;
            }
            break;
        }
        if (p < end)
            ++p; // the "#"
        return ok;
    }

    // The token's leading integer as a decimal conversion reads it: white space, a sign, digits. Fails
    // without digits or beyond 32 bits. Leaves `p` after the digits.
    static bool leadingInteger(const char*& p, const char* end, std::int64_t& value)
    {
        while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
            ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        const char* const digits = p;
        std::int64_t n = 0;
        while (p < end && *p >= '0' && *p <= '9')
        {
            n = n * 10 + (*p++ - '0');
            if (n > 2147483648LL)
                return false;
        }
        if (p == digits || (!negative && n > 2147483647LL))
            return false;
        value = negative ? -n : n;
        return true;
    }

    static bool acceptable(const std::int64_t* v)
    {
        for (int i = 0; i < fieldCount; ++i)
            if (v[i] < 0)
                return false;
        // Every value fits in 32 bits here.
        const auto id = [](std::int64_t b, std::int64_t s, std::int64_t f)
        { return RhythmRelationTables::vectorId(int(b), int(s), int(f)); };
        return id(v[0], v[1], v[2]) >= 0 && id(v[3], v[4], v[5]) >= 0 &&
               v[6] <= RhythmRelationTables::maxSlot && v[7] <= RhythmRelationTables::maxSlot &&
               v[10] <= RhythmRelationTables::maxPercent && v[11] <= RhythmRelationTables::maxPercent &&
               v[12] < RhythmRelationTables::sections;
    }

    static Record decode(const std::int64_t* v, int keyParts)
    {
        Record r;
        r.a = RhythmRelationTables::vectorId(int(v[0]), int(v[1]), int(v[2]));
        r.b = RhythmRelationTables::vectorId(int(v[3]), int(v[4]), int(v[5]));
        r.key.parts = static_cast<std::uint8_t>(keyParts);
        r.key.beats = keyParts > 0 ? static_cast<std::uint8_t>(v[3]) : 0;
        r.key.steps = keyParts > 1 ? static_cast<std::uint8_t>(v[4]) : 0;
        r.key.form = keyParts > 2 ? static_cast<std::uint8_t>(v[5]) : 0;
        r.subsetSlot = static_cast<std::int32_t>(v[6]);
        r.komplexSlot = static_cast<std::int32_t>(v[7]);
        r.section = static_cast<std::uint8_t>(v[12]);
        r.subsetPercent = static_cast<std::uint8_t>(v[10]);
        r.komplexPercent = static_cast<std::uint8_t>(v[11]);
        return r;
    }

    // Adds a record of the vector being gathered.
    void store(const Record& r)
    {
        Pair& pr = scratch[static_cast<std::size_t>(r.b)];
        touched[static_cast<std::size_t>(r.b / 64)] |= std::uint64_t{1} << (r.b % 64);
        subsetMembers = r.subsetSlot;
        subset.set(static_cast<std::uint32_t>(r.subsetSlot), r.key);
        pr.subset[r.section] = r.subsetPercent;
        komplexMembers = r.komplexSlot;
        komplex.set(static_cast<std::uint32_t>(r.komplexSlot), r.key);
        pr.komplex[r.section] = r.komplexPercent;
        pr.komplexMax = std::max(pr.komplexMax, r.komplexPercent);
        ++t.stored;
    }

    // Makes `a` the vector whose records are gathered, with what earlier records stored for it.
    void enter(int a)
    {
        current = a;
        subsetMembers = komplexMembers = 0;
        const std::int32_t r = t.rowOf[static_cast<std::size_t>(a)];
        if (r < 0)
            return;
        const Row& row = t.rows[static_cast<std::size_t>(r)];
        subsetMembers = row.subsetMembers;
        komplexMembers = row.komplexMembers;
        std::size_t next = row.firstPair;
        for (int w = 0; w < RhythmRelationTables::bitmapWords; ++w)
        {
            const std::uint64_t word = t.bits[row.firstWord + static_cast<std::size_t>(w)];
            touched[static_cast<std::size_t>(w)] = word;
            for (std::uint64_t rest = word; rest != 0; rest &= rest - 1)
                scratch[static_cast<std::size_t>(w * 64 + __builtin_ctzll(rest))] = t.pairs[next++];
        }
        subset.readBack(t, row.subsetList, row.subsetSlots, row.subsetSparse);
        komplex.readBack(t, row.komplexList, row.komplexSlots, row.komplexSparse);
    }

    // Writes the gathered vector out as a compact row and clears the scratch rows it used.
    void flush()
    {
        if (current < 0)
            return;
        Row row;
        row.subsetMembers = subsetMembers;
        row.komplexMembers = komplexMembers;
        row.firstWord = static_cast<std::uint32_t>(t.bits.size());
        row.firstPair = static_cast<std::uint32_t>(t.pairs.size());
        std::uint16_t rank = 0;
        for (int w = 0; w < RhythmRelationTables::bitmapWords; ++w)
        {
            const std::uint64_t word = touched[static_cast<std::size_t>(w)];
            t.bits.push_back(word);
            t.ranks.push_back(rank);
            rank = static_cast<std::uint16_t>(rank + __builtin_popcountll(word));
            for (std::uint64_t rest = word; rest != 0; rest &= rest - 1)
            {
                Pair& pr = scratch[static_cast<std::size_t>(w * 64 + __builtin_ctzll(rest))];
                t.pairs.push_back(pr);
                pr = Pair{};
            }
            touched[static_cast<std::size_t>(w)] = 0;
        }
        subset.writeOut(t, row.subsetList, row.subsetSlots, row.subsetSparse);
        komplex.writeOut(t, row.komplexList, row.komplexSlots, row.komplexSparse);

        // A vector gathered a second time replaces its earlier row.
        std::int32_t& r = t.rowOf[static_cast<std::size_t>(current)];
        if (r < 0)
        {
            r = static_cast<std::int32_t>(t.rows.size());
            t.rows.push_back(row);
        }
        else
            t.rows[static_cast<std::size_t>(r)] = row;
        current = -1;
    }

    // The records whose vector came back after its group: each such vector gathered once more,
    // its records in text order; then what the replaced rows held is dropped.
    void gatherLateRecords()
    {
        std::stable_sort(late.begin(), late.end(),
                         [](const Record& x, const Record& y) { return x.a < y.a; });
        for (const Record& r : late)
        {
            if (r.a != current)
            {
                flush();
                enter(r.a);
            }
            store(r);
        }
        flush();
        late = {};
        dropReplacedRows();
    }

    // Copies the live rows' data into fresh arrays, leaving out what replaced rows held.
    void dropReplacedRows()
    {
        RhythmRelationTables live;
        for (Row& row : t.rows)
        {
            const std::size_t pairCount = t.ranks[row.firstWord + RhythmRelationTables::bitmapWords - 1] +
                                          static_cast<std::size_t>(__builtin_popcountll(
                                              t.bits[row.firstWord + RhythmRelationTables::bitmapWords - 1]));
            const auto move = [&](auto& from, auto& to, std::uint32_t& first, std::size_t count)
            {
                const auto start = from.begin() + first;
                first = static_cast<std::uint32_t>(to.size());
                to.insert(to.end(), start, start + static_cast<long>(count));
            };
            std::uint32_t firstRank = row.firstWord;
            move(t.bits, live.bits, row.firstWord, RhythmRelationTables::bitmapWords);
            move(t.ranks, live.ranks, firstRank, RhythmRelationTables::bitmapWords);
            move(t.pairs, live.pairs, row.firstPair, pairCount);
            if (row.subsetSparse)
                move(t.slotKeys, live.slotKeys, row.subsetList, row.subsetSlots);
            else
                move(t.keys, live.keys, row.subsetList, row.subsetSlots);
            if (row.komplexSparse)
                move(t.slotKeys, live.slotKeys, row.komplexList, row.komplexSlots);
            else
                move(t.keys, live.keys, row.komplexList, row.komplexSlots);
        }
        t.bits.swap(live.bits);
        t.ranks.swap(live.ranks);
        t.pairs.swap(live.pairs);
        t.keys.swap(live.keys);
        t.slotKeys.swap(live.slotKeys);
    }

    RhythmRelationTables& t;
    int current = -1;
    std::int32_t subsetMembers = 0, komplexMembers = 0;
    std::vector<Pair> scratch;
    std::vector<std::uint64_t> touched;
    SlotList subset, komplex;
    std::vector<Record> late;
};

void RhythmRelationTables::parse(std::string_view text)
{
    clear();
    if (text.empty())
        return;
    RelationParser(*this).run(text);
}

} // namespace gyrelles::relations

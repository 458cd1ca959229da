#include "relations/RhythmRelations.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_map>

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

RhythmRelationTables::RhythmRelationTables(const RhythmRelationTables& other)
    : in(other.in), owning(other.owning), rowOf(other.rowOf), rows(other.rows), bits(other.bits),
      ranks(other.ranks), pairIndex(other.pairIndex), pairEntries(other.pairEntries), palette(other.palette),
      keys(other.keys), slotKeys(other.slotKeys), pairTotal(other.pairTotal), pairWidth(other.pairWidth),
      stored(other.stored), skipped(other.skipped)
{
    if (owning)
        readOwnArrays();
}

RhythmRelationTables::RhythmRelationTables(RhythmRelationTables&& other) noexcept
{
    *this = std::move(other);
}

RhythmRelationTables& RhythmRelationTables::operator=(const RhythmRelationTables& other)
{
    if (this != &other)
        *this = RhythmRelationTables(other);
    return *this;
}

RhythmRelationTables& RhythmRelationTables::operator=(RhythmRelationTables&& other) noexcept
{
    if (this == &other)
        return *this;
    in = other.in;
    owning = other.owning;
    rowOf = std::move(other.rowOf);
    rows = std::move(other.rows);
    bits = std::move(other.bits);
    ranks = std::move(other.ranks);
    pairIndex = std::move(other.pairIndex);
    pairEntries = std::move(other.pairEntries);
    pairTotal = other.pairTotal;
    pairWidth = other.pairWidth;
    palette = std::move(other.palette);
    keys = std::move(other.keys);
    slotKeys = std::move(other.slotKeys);
    stored = other.stored;
    skipped = other.skipped;
    if (owning)
        readOwnArrays();
    other.in = {};
    other.owning = true;
    other.stored = other.skipped = other.pairTotal = 0;
    other.pairWidth = 1;
    return *this;
}

void RhythmRelationTables::clear()
{
    *this = RhythmRelationTables{};
}

void RhythmRelationTables::readOwnArrays()
{
    const auto span = [](const auto& v) {
        return Span<typename std::decay_t<decltype(v)>::value_type>{v.data(), v.size()};
    };
    in.rowOf = span(rowOf);
    in.rows = span(rows);
    in.bits = span(bits);
    in.ranks = span(ranks);
    in.pairEntries = span(pairEntries);
    in.palette = span(palette);
    in.keys = span(keys);
    in.slotKeys = span(slotKeys);
    owning = true;
}

std::size_t RhythmRelationTables::memoryBytes() const
{
    if (!owning)
        return sizeof(*this) + in.rowOf.size * sizeof(std::int32_t) + in.rows.size * sizeof(Row) +
               in.bits.size * sizeof(std::uint64_t) + in.ranks.size * sizeof(std::uint16_t) +
               in.pairEntries.size + in.palette.size * sizeof(Pair) + in.keys.size * sizeof(std::uint16_t) +
               in.slotKeys.size * sizeof(SlotKey);
    return sizeof(*this) + rowOf.capacity() * sizeof(rowOf[0]) + rows.capacity() * sizeof(Row) +
           bits.capacity() * sizeof(bits[0]) + ranks.capacity() * sizeof(ranks[0]) +
           pairIndex.capacity() * sizeof(pairIndex[0]) + pairEntries.capacity() +
           palette.capacity() * sizeof(Pair) + keys.capacity() * sizeof(keys[0]) +
           slotKeys.capacity() * sizeof(SlotKey);
}

// The image: a header naming where each array lies, then the arrays, each at a multiple of 64 bytes.
namespace
{
constexpr char imageMagic[8] = {'G', 'Y', 'R', 'E', 'L', 'T', 'B', 'L'};
constexpr std::uint32_t imageVersion = 2;
constexpr std::size_t imageAlignment = 64;
constexpr int imageArrays = 8;

struct ImageHeader
{
    char magic[8];
    std::uint32_t version;
    std::uint32_t rowBytes, pairBytes, slotKeyBytes; // the layout the image was written with
    std::uint32_t pairWidth, unused;
    std::uint64_t stored, skipped, pairTotal;
    std::uint64_t offset[imageArrays];
    std::uint64_t count[imageArrays];
};
static_assert(std::is_trivially_copyable_v<ImageHeader>);

constexpr std::size_t alignedUp(std::size_t n)
{
    return (n + imageAlignment - 1) / imageAlignment * imageAlignment;
}
} // namespace

std::string RhythmRelationTables::image() const
{
    static_assert(std::is_trivially_copyable_v<Row> && sizeof(Row) == 36, "Row has no padding");
    static_assert(std::is_trivially_copyable_v<Pair> && sizeof(Pair) == 13, "Pair has no padding");
    static_assert(std::is_trivially_copyable_v<SlotKey> && sizeof(SlotKey) == 8, "SlotKey has no padding");

    const std::pair<const void*, std::size_t> arrays[imageArrays] = {
        {in.rowOf.data, in.rowOf.size * sizeof(std::int32_t)},
        {in.rows.data, in.rows.size * sizeof(Row)},
        {in.bits.data, in.bits.size * sizeof(std::uint64_t)},
        {in.ranks.data, in.ranks.size * sizeof(std::uint16_t)},
        {in.pairEntries.data, in.pairEntries.size},
        {in.palette.data, in.palette.size * sizeof(Pair)},
        {in.keys.data, in.keys.size * sizeof(std::uint16_t)},
        {in.slotKeys.data, in.slotKeys.size * sizeof(SlotKey)},
    };
    const std::size_t counts[imageArrays] = {in.rowOf.size, in.rows.size,        in.bits.size,
                                             in.ranks.size, in.pairEntries.size, in.palette.size,
                                             in.keys.size,  in.slotKeys.size};

    ImageHeader h{};
    std::memcpy(h.magic, imageMagic, sizeof(h.magic));
    h.version = imageVersion;
    h.rowBytes = sizeof(Row);
    h.pairBytes = sizeof(Pair);
    h.slotKeyBytes = sizeof(SlotKey);
    h.pairWidth = pairWidth;
    h.stored = stored;
    h.skipped = skipped;
    h.pairTotal = pairTotal;
    std::size_t at = alignedUp(sizeof(ImageHeader));
    for (int i = 0; i < imageArrays; ++i)
    {
        h.offset[i] = at;
        h.count[i] = counts[i];
        at = alignedUp(at + arrays[i].second);
    }
    std::string out(at, '\0');
    std::memcpy(out.data(), &h, sizeof(h));
    for (int i = 0; i < imageArrays; ++i)
        if (arrays[i].second > 0)
            std::memcpy(out.data() + h.offset[i], arrays[i].first, arrays[i].second);
    return out;
}

RhythmRelationTables RhythmRelationTables::view(const void* image, std::size_t bytes, bool* valid)
{
    if (valid != nullptr)
        *valid = false;
    RhythmRelationTables t;
    const auto* base = static_cast<const unsigned char*>(image);
    if (base == nullptr || bytes < sizeof(ImageHeader) ||
        reinterpret_cast<std::uintptr_t>(base) % imageAlignment != 0)
        return t;
    ImageHeader h;
    std::memcpy(&h, base, sizeof(h));
    if (std::memcmp(h.magic, imageMagic, sizeof(h.magic)) != 0 || h.version != imageVersion ||
        h.rowBytes != sizeof(Row) || h.pairBytes != sizeof(Pair) || h.slotKeyBytes != sizeof(SlotKey))
        return t;
    const std::size_t sizes[imageArrays] = {
        sizeof(std::int32_t), sizeof(Row),  sizeof(std::uint64_t), sizeof(std::uint16_t),
        sizeof(std::uint8_t), sizeof(Pair), sizeof(std::uint16_t), sizeof(SlotKey)};
    for (int i = 0; i < imageArrays; ++i)
        if (h.offset[i] % imageAlignment != 0 || h.offset[i] > bytes ||
            h.count[i] > (bytes - h.offset[i]) / sizes[i])
            return t;
    const auto span = [&](auto* type, int i)
    {
        using T = std::remove_pointer_t<decltype(type)>;
        return Span<T>{reinterpret_cast<const T*>(base + h.offset[i]), static_cast<std::size_t>(h.count[i])};
    };
    Arrays a;
    a.rowOf = span(static_cast<std::int32_t*>(nullptr), 0);
    a.rows = span(static_cast<Row*>(nullptr), 1);
    a.bits = span(static_cast<std::uint64_t*>(nullptr), 2);
    a.ranks = span(static_cast<std::uint16_t*>(nullptr), 3);
    a.pairEntries = span(static_cast<std::uint8_t*>(nullptr), 4);
    a.palette = span(static_cast<Pair*>(nullptr), 5);
    a.keys = span(static_cast<std::uint16_t*>(nullptr), 6);
    a.slotKeys = span(static_cast<SlotKey*>(nullptr), 7);

    // The small arrays that index the others are checked against the arrays' bounds; the large ones
    // (a pair's palette entry, a list's keys) are as the build wrote them and read only where a
    // lookup lands, so that the first lookups do not fault in the whole image.
    if (a.rowOf.size != 0 && a.rowOf.size != static_cast<std::size_t>(vectorIds))
        return t;
    for (const std::int32_t r : a.rowOf)
        if (r < -1 || (r >= 0 && static_cast<std::size_t>(r) >= a.rows.size))
            return t;
    if (a.ranks.size != a.bits.size || h.pairWidth < 1 || h.pairWidth > 32 ||
        h.pairTotal > (std::uint64_t{1} << 40) ||
        (h.pairTotal * h.pairWidth + 7) / 8 + 8 > a.pairEntries.size ||
        (h.pairTotal > 0 && a.palette.size == 0))
        return t;
    for (const Row& r : a.rows)
    {
        const auto within = [](std::uint64_t first, std::uint64_t count, std::size_t size)
        { return first <= size && count <= size - first; };
        const std::size_t words = r.wordHigh >= r.wordLow ? std::size_t{r.wordHigh} - r.wordLow : 0;
        if (r.wordHigh < r.wordLow || r.wordHigh > bitmapWords || !within(r.firstWord, words, a.bits.size) ||
            !within(r.subsetList, r.subsetSlots, r.subsetSparse ? a.slotKeys.size : a.keys.size) ||
            !within(r.komplexList, r.komplexSlots, r.komplexSparse ? a.slotKeys.size : a.keys.size))
            return t;
        const std::uint64_t pairs =
            words == 0
                ? 0
                : std::uint64_t{a.ranks[r.firstWord + words - 1]} +
                      static_cast<std::uint64_t>(__builtin_popcountll(a.bits[r.firstWord + words - 1]));
        if (r.firstPair + pairs > h.pairTotal)
            return t;
    }
    t.in = a;
    t.owning = false;
    t.stored = static_cast<std::size_t>(h.stored);
    t.skipped = static_cast<std::size_t>(h.skipped);
    t.pairTotal = static_cast<std::size_t>(h.pairTotal);
    t.pairWidth = h.pairWidth;
    if (valid != nullptr)
        *valid = true;
    return t;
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
        t.pairIndex.reserve(records);
        t.keys.reserve(2 * records);
        preferLargePages(t.pairIndex.data(), t.pairIndex.capacity() * sizeof(std::uint32_t));
        preferLargePages(t.keys.data(), t.keys.capacity() * sizeof(std::uint16_t));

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
        packPairs();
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
        void writeOut(RhythmRelationTables& tables, std::uint32_t& first, std::uint32_t& count,
                      std::uint8_t& sparse)
        {
            sparse = top > 64 && top > 2 * slots.size() ? 1 : 0;
            if (!sparse)
            {
                first = static_cast<std::uint32_t>(tables.keys.size());
                count = top;
                for (std::uint32_t slot = 0; slot < top; ++slot)
                    tables.keys.push_back(RhythmRelationTables::pack(keys[slot]));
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
                    set(slot, RhythmRelationTables::unpack(tables.keys[first + slot]));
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
        for (int w = row.wordLow; w < row.wordHigh; ++w)
        {
            const std::uint64_t word = t.bits[row.firstWord + static_cast<std::size_t>(w - row.wordLow)];
            touched[static_cast<std::size_t>(w)] = word;
            for (std::uint64_t rest = word; rest != 0; rest &= rest - 1)
                scratch[static_cast<std::size_t>(w * 64 + __builtin_ctzll(rest))] =
                    t.palette[t.pairIndex[next++]];
        }
        subset.readBack(t, row.subsetList, row.subsetSlots, row.subsetSparse);
        komplex.readBack(t, row.komplexList, row.komplexSlots, row.komplexSparse);
    }

    // Packs the pairs' palette indices in as many bits as the palette needs, and frees the unpacked ones.
    void packPairs()
    {
        std::uint32_t width = 1;
        while (width < 32 && (std::uint64_t{1} << width) < t.palette.size())
            ++width;
        const std::size_t n = t.pairIndex.size();
        t.pairEntries.assign((n * width + 7) / 8 + 8, 0);
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::size_t bit = i * width;
            std::uint64_t word;
            std::memcpy(&word, t.pairEntries.data() + bit / 8, sizeof(word));
            word |= std::uint64_t{t.pairIndex[i]} << (bit % 8);
            std::memcpy(t.pairEntries.data() + bit / 8, &word, sizeof(word));
        }
        t.pairWidth = width;
        t.pairTotal = n;
        t.pairIndex = {};
    }

    // The palette entry holding `p`, added when it is new.
    std::uint32_t paletteEntry(const Pair& p)
    {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, &p, sizeof(Pair));
        PairBytes key;
        std::memcpy(&key.low, bytes, 8);
        std::memcpy(&key.high, bytes + 8, 8);
        const auto [at, added] = paletteIndex.try_emplace(key, static_cast<std::uint32_t>(t.palette.size()));
        if (added)
            t.palette.push_back(p);
        return at->second;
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
        row.firstPair = static_cast<std::uint32_t>(t.pairIndex.size());
        // Only the words from the first related B to the last are kept.
        int low = RhythmRelationTables::bitmapWords, high = 0;
        for (int w = 0; w < RhythmRelationTables::bitmapWords; ++w)
            if (touched[static_cast<std::size_t>(w)] != 0)
            {
                low = std::min(low, w);
                high = w + 1;
            }
        low = std::min(low, high);
        row.wordLow = static_cast<std::uint8_t>(low);
        row.wordHigh = static_cast<std::uint8_t>(high);
        std::uint16_t rank = 0;
        for (int w = low; w < high; ++w)
        {
            const std::uint64_t word = touched[static_cast<std::size_t>(w)];
            t.bits.push_back(word);
            t.ranks.push_back(rank);
            rank = static_cast<std::uint16_t>(rank + __builtin_popcountll(word));
            for (std::uint64_t rest = word; rest != 0; rest &= rest - 1)
            {
                Pair& pr = scratch[static_cast<std::size_t>(w * 64 + __builtin_ctzll(rest))];
                t.pairIndex.push_back(paletteEntry(pr));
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
            const std::size_t words = static_cast<std::size_t>(row.wordHigh - row.wordLow);
            const std::size_t pairCount =
                words == 0
                    ? 0
                    : t.ranks[row.firstWord + words - 1] +
                          static_cast<std::size_t>(__builtin_popcountll(t.bits[row.firstWord + words - 1]));
            const auto move = [&](auto& from, auto& to, std::uint32_t& first, std::size_t count)
            {
                const auto start = from.begin() + first;
                first = static_cast<std::uint32_t>(to.size());
                to.insert(to.end(), start, start + static_cast<long>(count));
            };
            std::uint32_t firstRank = row.firstWord;
            move(t.bits, live.bits, row.firstWord, words);
            move(t.ranks, live.ranks, firstRank, words);
            move(t.pairIndex, live.pairIndex, row.firstPair, pairCount);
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
        t.pairIndex.swap(live.pairIndex);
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

    // A pair's bytes as a hash key.
    struct PairBytes
    {
        std::uint64_t low = 0, high = 0;
        bool operator==(const PairBytes& o) const { return low == o.low && high == o.high; }
    };
    struct PairHash
    {
        std::size_t operator()(const PairBytes& k) const
        {
            return static_cast<std::size_t>(
                (k.low ^ (k.high * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL >> 17);
        }
    };
    std::unordered_map<PairBytes, std::uint32_t, PairHash> paletteIndex;
};

void RhythmRelationTables::parse(std::string_view text)
{
    clear();
    if (text.empty())
        return;
    RelationParser(*this).run(text);
    readOwnArrays();
}

} // namespace gyrelles::relations

#include "relations/RelationGenerator.h"

#include "relations/RhythmPattern.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

// The relations, for a vector A of n cells and a vector B of m cells (patterns as the viewer builds
// them). Whenever B is at most as long as A it counts as a subset of A; whenever it is at least as
// long it counts as a member of A's Komplex set.
//
//   0 run:          the shorter pattern is a run of consecutive cells of the longer one (equal
//                   lengths: identical patterns). 100 %.
//   1 aligned:      different lengths; both start together and the shorter one agrees with the
//                   first cells of the longer one in e of its k cells: floor(100 e / k) >= 71.
//                   A shorter B is also a Komplex member when at least 71 % of its onsets fall
//                   on onsets of A; that share is its Komplex percentage.
//   2 rotation:     equal lengths; B is A started on another cell (and not identical to it). 100 %.
//   4 cyclic run:   different lengths; the shorter pattern is a run of the longer one only when
//                   the longer one is read as a loop (the run crosses its end). 100 %.
//   5 best offset:  different lengths; the shorter pattern, started on the cell of the looped longer
//                   one where it agrees best, agrees in 80..99 % of its cells (100 % is a cyclic run
//                   already). Komplex membership of a shorter B as in section 1, at that offset.
//
// Section 3 stays empty.

namespace gyrelles::datagen
{
namespace
{
using rhythm::Pattern;

constexpr int minBeats = 5, maxBeats = 32, minSteps = 3;
constexpr int agreementFloor = 71;
constexpr int bestOffsetFloor = 80;

struct Vector
{
    int beats, steps, form;
    Pattern pattern;
};

std::uint64_t mask(int cells)
{
    return cells >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << cells) - 1;
}

int agreement(std::uint64_t a, std::uint64_t b, int cells)
{
    return __builtin_popcountll(~(a ^ b) & mask(cells));
}

// The longer pattern read as a loop, so that a window of up to `length` cells can start anywhere.
std::uint64_t looped(const Pattern& p)
{
    return p.cells | (p.cells << p.length);
}

bool isLinearRun(const Pattern& shorter, const Pattern& longer)
{
    for (int s = 0; s + shorter.length <= longer.length; ++s)
        if (((longer.cells >> s) & mask(shorter.length)) == shorter.cells)
            return true;
    return false;
}

bool isCyclicRun(const Pattern& shorter, const Pattern& longer)
{
    const std::uint64_t loop = looped(longer);
    for (int s = 0; s < longer.length; ++s)
        if (((loop >> s) & mask(shorter.length)) == shorter.cells)
            return true;
    return false;
}

// Start cell of the looped longer pattern where the shorter one agrees in the most cells.
int bestOffset(const Pattern& shorter, const Pattern& longer, int& agreeing)
{
    const std::uint64_t loop = looped(longer);
    int best = 0;
    agreeing = -1;
    for (int s = 0; s < longer.length; ++s)
    {
        const int e = agreement(loop >> s, shorter.cells, shorter.length);
        if (e > agreeing)
        {
            agreeing = e;
            best = s;
        }
    }
    return best;
}

// Percentage of the shorter pattern's onsets that fall on onsets of the longer one, read from `start`.
int onsetShare(const Pattern& shorter, const Pattern& longer, int start)
{
    const int onsets = __builtin_popcountll(shorter.cells);
    if (onsets == 0)
        return 0;
    const std::uint64_t window = (looped(longer) >> start) & mask(shorter.length);
    return 100 * __builtin_popcountll(window & shorter.cells) / onsets;
}

bool isRotation(const Pattern& a, const Pattern& b)
{
    for (int s = 1; s < a.length; ++s)
        if (((looped(a) >> s) & mask(a.length)) == b.cells)
            return true;
    return false;
}

struct Relation
{
    int b; // index of B in the vector list
    int section;
    int subsetPercent;  // 0 when B is longer than A
    int komplexPercent; // 0 when B is shorter and not a Komplex member
};

// Percentages for a relation of one section: `pct` is the match of the shorter pattern, `share`
// the onset share deciding Komplex membership of a shorter B (ignored otherwise).
Relation makeRelation(int b, int section, int lengthA, int lengthB, int pct, int share)
{
    Relation r{b, section, 0, 0};
    if (lengthB <= lengthA)
        r.subsetPercent = pct;
    if (lengthB >= lengthA)
        r.komplexPercent = pct;
    else if (section == 0 || section == 4)
        r.komplexPercent = 100;
    else if (share >= agreementFloor)
        r.komplexPercent = share;
    return r;
}

void relationsOf(const Vector& a, const std::vector<Vector>& all, std::vector<Relation>& out)
{
    out.clear();
    const Pattern& pa = a.pattern;
    for (int section : {0, 1, 2, 4, 5})
    {
        for (int bi = 0; bi < static_cast<int>(all.size()); ++bi)
        {
            const Pattern& pb = all[static_cast<std::size_t>(bi)].pattern;
            const bool bShorter = pb.length < pa.length;
            const Pattern& shorter = bShorter ? pb : pa;
            const Pattern& longer = bShorter ? pa : pb;
            const int n = pa.length, m = pb.length;
            if (section == 0)
            {
                if (m == n ? pa == pb : isLinearRun(shorter, longer))
                    out.push_back(makeRelation(bi, 0, n, m, 100, 0));
            }
            else if (section == 2)
            {
                if (m == n && !(pa == pb) && isRotation(pa, pb))
                    out.push_back(makeRelation(bi, 2, n, m, 100, 0));
            }
            else if (m != n && section == 1)
            {
                const int pct = 100 * agreement(longer.cells, shorter.cells, shorter.length) / shorter.length;
                if (pct >= agreementFloor)
                    out.push_back(makeRelation(bi, 1, n, m, pct, onsetShare(shorter, longer, 0)));
            }
            else if (m != n && section == 4)
            {
                if (!isLinearRun(shorter, longer) && isCyclicRun(shorter, longer))
                    out.push_back(makeRelation(bi, 4, n, m, 100, 0));
            }
            else if (m != n && section == 5)
            {
                int e = 0;
                const int start = bestOffset(shorter, longer, e);
                const int pct = 100 * e / shorter.length;
                if (pct >= bestOffsetFloor && pct < 100)
                    out.push_back(makeRelation(bi, 5, n, m, pct, onsetShare(shorter, longer, start)));
            }
        }
    }
}

void appendInt(std::string& s, int v)
{
    char buf[12];
    int len = 0;
    do
    {
        buf[len++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (len > 0)
        s += buf[--len];
}

} // namespace

std::string generateRelationText(RelationStats* stats)
{
    // Every vector B can be related; the vectors A are those that are not split in half.
    std::vector<Vector> all;
    for (int beats = minBeats; beats <= maxBeats; ++beats)
        for (int steps = minSteps; steps <= beats - 2; ++steps)
            for (int form = 0; form < 4; ++form)
                all.push_back({beats, steps, form, rhythm::vectorPattern(beats, steps, form)});
    const auto isA = [](const Vector& v) { return v.steps != v.beats / 2; };

    // First pass: every relation of every A, and the subset and Komplex sets they make.
    const std::size_t count = all.size();
    std::vector<std::vector<Relation>> relations(count);
    std::vector<std::bitset<2048>> subsets(count), komplex(count);
    for (std::size_t ai = 0; ai < count; ++ai)
    {
        if (!isA(all[ai]))
            continue;
        relationsOf(all[ai], all, relations[ai]);
        for (const Relation& r : relations[ai])
        {
            if (r.subsetPercent > 0)
                subsets[ai].set(static_cast<std::size_t>(r.b));
            if (r.komplexPercent > 0)
                komplex[ai].set(static_cast<std::size_t>(r.b));
        }
    }

    RelationStats st;
    std::string text;
    text.reserve(40u << 20);
    for (std::size_t ai = 0; ai < count; ++ai)
    {
        const Vector& a = all[ai];
        int subsetSlot = 0, komplexSlot = 0;
        for (const Relation& r : relations[ai])
        {
            const auto bi = static_cast<std::size_t>(r.b);
            const Vector& b = all[bi];
            const bool subset = r.subsetPercent > 0, member = r.komplexPercent > 0;
            subsetSlot += subset ? 1 : 0;
            ++komplexSlot;
            const int commonSubsets = subset ? static_cast<int>((subsets[ai] & subsets[bi]).count()) : 0;
            const int commonKomplex = member ? static_cast<int>((komplex[ai] & komplex[bi]).count()) : 0;
            const int fields[15] = {a.beats,   a.steps,       a.form,          b.beats,
                                    b.steps,   b.form,        subsetSlot,      komplexSlot,
                                    subset,    member,        r.subsetPercent, r.komplexPercent,
                                    r.section, commonSubsets, commonKomplex};
            for (int f = 0; f < 15; ++f)
            {
                appendInt(text, fields[f]);
                text += f < 14 ? ',' : '#';
            }
            ++st.perSection[static_cast<std::size_t>(r.section)];
        }
        st.records += relations[ai].size();
        st.vectorsWithRecords += relations[ai].empty() ? 0u : 1u;
        st.largestGroup = std::max(st.largestGroup, relations[ai].size());
        st.largestSubsetSlot = std::max(st.largestSubsetSlot, static_cast<std::size_t>(subsetSlot));
    }
    for (const char* closing : {"1 is a factor of 16", "2 is a factor of 16", "4 is a factor of 16",
                                "8 is a factor of 16", "16 is a factor of 16", "3 Loops per Section"})
    {
        text += closing;
        text += '#';
    }
    st.bytes = text.size();
    if (stats != nullptr)
        *stats = st;
    return text;
}

} // namespace gyrelles::datagen

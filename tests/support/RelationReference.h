#pragma once

// A plain reference parse of the rhythm-relation text: maps filled in record order with the rules
// the compact tables follow, compared with them lookup by lookup. Used by the parser's tests and
// its fuzz target.
#include "relations/RhythmRelations.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace gyrelles::relations::reference
{

// Leading integer of a token, as a decimal conversion reads it; false when there is none or it does
// not fit in 32 bits.
bool leadingInt(const std::string& token, long long& value)
{
    std::size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    std::size_t digits = 0;
    long long n = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++digits)
    {
        n = n * 10 + (token[i] - '0');
        if (n > 2147483648LL)
            return false;
    }
    if (digits == 0 || (!negative && n > 2147483647LL))
        return false;
    value = negative ? -n : n;
    return true;
}

struct Reference
{
    using Vec = std::tuple<int, int, int>;
    std::map<Vec, int> subsetMembers, komplexMembers;
    std::map<std::pair<Vec, int>, std::string> subsetList, komplexList;
    std::map<std::tuple<Vec, Vec, int>, int> subsetPct, komplexPct;
    std::map<std::pair<Vec, Vec>, int> komplexMax;

    explicit Reference(const std::string& text)
    {
        long long v[15] = {};
        std::size_t start = 0;
        while (start < text.size())
        {
            std::size_t hash = text.find('#', start);
            if (hash == std::string::npos)
                hash = text.size();
            const std::string rec = text.substr(start, hash - start);
            start = hash + 1;

            std::vector<std::string> tokens;
            std::size_t from = 0;
            for (;;)
            {
                const std::size_t comma = rec.find(',', from);
                tokens.push_back(
                    rec.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
            long long w[15];
            std::copy(v, v + 15, w);
            bool ok = true;
            std::string key;
            for (std::size_t t = 0; t < tokens.size(); ++t)
            {
                long long x = 0;
                ok = ok && leadingInt(tokens[t], x);
                if (t < 15)
                    w[t] = x;
                if (ok && t >= 3 && t <= 5)
                    key += std::to_string(x) + (t < 5 ? "," : "");
            }
            for (long long x : w)
                ok = ok && x >= 0;
            ok = ok && w[0] <= 32 && w[1] <= 32 && w[2] <= 3 && w[3] <= 32 && w[4] <= 32 && w[5] <= 3 &&
                 w[6] <= RhythmRelationTables::maxSlot && w[7] <= RhythmRelationTables::maxSlot &&
                 w[10] <= 255 && w[11] <= 255 && w[12] <= 5;
            if (!ok)
                continue;
            std::copy(w, w + 15, v);
            const Vec a{int(w[0]), int(w[1]), int(w[2])}, b{int(w[3]), int(w[4]), int(w[5])};
            const int sec = int(w[12]);
            subsetMembers[a] = int(w[6]);
            subsetList[{a, int(w[6])}] = key;
            subsetPct[{a, b, sec}] = int(w[10]);
            komplexMembers[a] = int(w[7]);
            komplexList[{a, int(w[7])}] = key;
            komplexPct[{a, b, sec}] = int(w[11]);
            int& m = komplexMax[{a, b}];
            m = std::max(m, int(w[11]));
        }
    }

    // The first lookup in which the tables differ from the reference (every lookup the reference
    // knows, and that nothing else is related), or "" when they agree.
    std::string firstDifference(const RhythmRelationTables& t) const
    {
        const auto rv = [](const Vec& v) {
            return RhythmVector{std::get<0>(v), std::get<1>(v), std::get<2>(v)};
        };
        const auto name = [](const Vec& v)
        {
            return "(" + std::to_string(std::get<0>(v)) + "," + std::to_string(std::get<1>(v)) + "," +
                   std::to_string(std::get<2>(v)) + ")";
        };
        const auto differ = [](const std::string& what, auto got, auto want)
        {
            std::ostringstream s;
            s << what << ": " << got << " instead of " << want;
            return s.str();
        };
        for (const auto& [a, n] : subsetMembers)
        {
            if (t.subsetMembers(rv(a)) != n)
                return differ("subset members of " + name(a), t.subsetMembers(rv(a)), n);
            if (t.komplexMembers(rv(a)) != komplexMembers.at(a))
                return differ("Komplex members of " + name(a), t.komplexMembers(rv(a)), komplexMembers.at(a));
        }
        for (const auto& [k, key] : subsetList)
            if (t.subsetKey(rv(k.first), k.second).text() != key)
                return differ("subset slot " + std::to_string(k.second) + " of " + name(k.first),
                              t.subsetKey(rv(k.first), k.second).text(), key);
        for (const auto& [k, key] : komplexList)
            if (t.komplexKey(rv(k.first), k.second).text() != key)
                return differ("Komplex slot " + std::to_string(k.second) + " of " + name(k.first),
                              t.komplexKey(rv(k.first), k.second).text(), key);
        for (const auto& [k, pct] : subsetPct)
        {
            const auto a = rv(std::get<0>(k)), b = rv(std::get<1>(k));
            const auto pair =
                name(std::get<0>(k)) + name(std::get<1>(k)) + " section " + std::to_string(std::get<2>(k));
            if (t.subsetVariance(a, b, std::get<2>(k)) != pct)
                return differ("subset % of " + pair, t.subsetVariance(a, b, std::get<2>(k)), pct);
            if (t.komplexVariance(a, b, std::get<2>(k)) != komplexPct.at(k))
                return differ("Komplex % of " + pair, t.komplexVariance(a, b, std::get<2>(k)),
                              komplexPct.at(k));
        }
        for (const auto& [k, m] : komplexMax)
        {
            if (!t.related(rv(k.first), rv(k.second)))
                return name(k.first) + name(k.second) + " not related";
            if (t.komplexVarianceMax(rv(k.first), rv(k.second)) != m)
                return differ("largest Komplex % of " + name(k.first) + name(k.second),
                              t.komplexVarianceMax(rv(k.first), rv(k.second)), m);
        }
        if (t.pairCount() != komplexMax.size())
            return differ("related pairs", t.pairCount(), komplexMax.size());
        return {};
    }
};

// Texts built to be expensive for a parser that trusts grouping and dense slots.
namespace hostile
{
// `records` records alternating between two vectors A, each with a new B and ever higher slots.
inline std::string interleavedGroups(int records)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(records) * 40);
    for (int i = 0; i < records; ++i)
    {
        const int n = i / 2;
        const int slot = n % RhythmRelationTables::maxSlot + 1;
        text += (i % 2 == 0 ? "5,3,0," : "6,3,0,") + std::to_string(5 + n % 28) + "," +
                std::to_string(3 + n / 28 % 3) + "," + std::to_string(n / 84 % 4) + "," +
                std::to_string(slot) + "," + std::to_string(slot) + ",1,1,100,90," + std::to_string(n % 6) +
                ",0,0#";
    }
    return text;
}

// One record for every vector A of the tables, at the highest slot of both lists.
inline std::string everyVectorAtTheHighestSlot()
{
    const std::string slot = std::to_string(RhythmRelationTables::maxSlot);
    std::string text;
    for (int beats = 0; beats < RhythmRelationTables::indexLimit; ++beats)
        for (int steps = 0; steps < RhythmRelationTables::indexLimit; ++steps)
            for (int form = 0; form < RhythmRelationTables::forms; ++form)
                text += std::to_string(beats) + "," + std::to_string(steps) + "," + std::to_string(form) +
                        ",5,3,0," + slot + "," + slot + ",1,1,100,100,0,0,0#";
    return text;
}

// What the tables may hold for a text of `bytes`: a fixed part for the rows (at most one per
// vector) and a part proportional to the text.
constexpr std::size_t memoryBound(std::size_t bytes)
{
    return (std::size_t{16} << 20) + 64 * bytes;
}
} // namespace hostile

} // namespace gyrelles::relations::reference

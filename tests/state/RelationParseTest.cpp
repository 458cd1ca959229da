// The parse into compact tables, checked against a plain reference parse kept here: maps filled in
// record order with the same rules, compared lookup by lookup.
#include "relations/RhythmRelationState.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

using namespace gyrelles::relations;

namespace
{
// Leading integer of a token, as a decimal conversion reads it; false when there is none or it does
// not fit in 32 bits.
bool leadingInt(const std::string& token, long long& value)
{
    // Skips the white space a decimal conversion skips: the space and the control characters from
    // tab through carriage return.
    std::size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r')))
        ++i;
    bool negative = false;
    // At most one sign is read; a second sign leaves no digits, so the token fails.
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    std::size_t digits = 0;
    long long n = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++digits)
    {
        // The limit is 2147483648 rather than 2147483647 so that "-2147483648" still fits.
        // Checking inside the loop stops a long run of digits before it can overflow long long, as
        // with the 20-digit field in BadInput.
        n = n * 10 + (token[i] - '0');
        if (n > 2147483648LL)
            return false;
    }
    // A token with no digits, such as "" or "x5", fails, and so does a positive 2147483648.
    // Anything after the digits is ignored, so "16 is a factor of 16" reads as 16.
    if (digits == 0 || (!negative && n > 2147483647LL))
        return false;
    value = negative ? -n : n;
    return true;
}

// Plain parse into ordered maps. Each map keeps the last value written for its key, except
// komplexMax, which keeps the largest value seen for a pair.
struct Reference
{
    using Vec = std::tuple<int, int, int>;
    // Holds the slot of the last accepted record for each A, not a count of its records: slots 1,
    // 1, 2 give 2.
    std::map<Vec, int> subsetMembers, komplexMembers;
    std::map<std::pair<Vec, int>, std::string> subsetList, komplexList;
    std::map<std::tuple<Vec, Vec, int>, int> subsetPct, komplexPct;
    std::map<std::pair<Vec, Vec>, int> komplexMax;

    explicit Reference(const std::string& text)
    {
        // Values carried from one accepted record to the next; they start at zero, so a short
        // first record gets zeros for the fields it lacks.
        long long v[15] = {};
        std::size_t start = 0;
        while (start < text.size())
        {
            // A record runs to the next '#' or to the end of the text. "###" gives three empty
            // records, which are all skipped, while "" gives none.
            std::size_t hash = text.find('#', start);
            if (hash == std::string::npos)
                hash = text.size();
            const std::string rec = text.substr(start, hash - start);
            start = hash + 1;

            std::vector<std::string> tokens;
            std::size_t from = 0;
            // Splitting on every comma keeps empty tokens, so ",," yields an empty field that
            // fails leadingInt.
            for (;;)
            {
                const std::size_t comma = rec.find(',', from);
                tokens.push_back(
                    rec.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos)
                    break;
                from = comma + 1;
            }
            // Works on a copy of the carried values and copies them back only once the record
            // passes. This way a skipped record never changes what the next record inherits.
            long long w[15];
            std::copy(v, v + 15, w);
            bool ok = true;
            std::string key;
            for (std::size_t t = 0; t < tokens.size(); ++t)
            {
                long long x = 0;
                // Once a token fails, ok stays false. Tokens past the fifteenth must still parse,
                // but they are not stored.
                ok = ok && leadingInt(tokens[t], x);
                if (t < 15)
                    w[t] = x;
                // The key holds only the B fields the record actually has. For "7,4,1,9,3" that is
                // "9," then "3,", giving "9,3,", and a one-token record gets an empty key.
                if (ok && t >= 3 && t <= 5)
                    key += std::to_string(x) + (t < 5 ? "," : "");
            }
            for (long long x : w)
                ok = ok && x >= 0;
            // Beats and Steps must be at most 32, forms at most 3, both slots at most maxSlot,
            // both percentages at most 255 and the section at most 5. Fields 8, 9, 13 and 14 only
            // have to be non-negative.
            ok = ok && w[0] <= 32 && w[1] <= 32 && w[2] <= 3 && w[3] <= 32 && w[4] <= 32 && w[5] <= 3 &&
                 w[6] <= RhythmRelationTables::maxSlot && w[7] <= RhythmRelationTables::maxSlot &&
                 w[10] <= 255 && w[11] <= 255 && w[12] <= 5;
            if (!ok)
                continue;
            std::copy(w, w + 15, v);
            const Vec a{int(w[0]), int(w[1]), int(w[2])}, b{int(w[3]), int(w[4]), int(w[5])};
            const int sec = int(w[12]);
            // Each accepted record overwrites the member count with its own slot and writes its
            // key at that slot in both lists. A later record with the same slot replaces the
            // earlier key.
            subsetMembers[a] = int(w[6]);
            subsetList[{a, int(w[6])}] = key;
            subsetPct[{a, b, sec}] = int(w[10]);
            komplexMembers[a] = int(w[7]);
            komplexList[{a, int(w[7])}] = key;
            komplexPct[{a, b, sec}] = int(w[11]);
            // operator[] creates the entry at 0, and all values are non-negative, so the first
            // record's percentage always sets it. Every accepted record adds its (A, B) pair here.
            int& m = komplexMax[{a, b}];
            m = std::max(m, int(w[11]));
        }
    }

    // Compares every lookup the reference knows, and that nothing else is related.
    void expectSameAs(const RhythmRelationTables& t) const
    {
        const auto rv = [](const Vec& v) {
            return RhythmVector{std::get<0>(v), std::get<1>(v), std::get<2>(v)};
        };
        std::size_t pairs = 0;
        // komplexMembers.at cannot throw, because every accepted record writes both member maps
        // for the same A.
        for (const auto& [a, n] : subsetMembers)
        {
            ASSERT_EQ(t.subsetMembers(rv(a)), n);
            ASSERT_EQ(t.komplexMembers(rv(a)), komplexMembers.at(a));
        }
        // Only the slots a record wrote are compared; slots no record wrote are left unchecked.
        for (const auto& [k, key] : subsetList)
            ASSERT_EQ(t.subsetKey(rv(k.first), k.second).text(), key);
        for (const auto& [k, key] : komplexList)
            ASSERT_EQ(t.komplexKey(rv(k.first), k.second).text(), key);
        for (const auto& [k, pct] : subsetPct)
        {
            ASSERT_EQ(t.subsetVariance(rv(std::get<0>(k)), rv(std::get<1>(k)), std::get<2>(k)), pct);
            ASSERT_EQ(t.komplexVariance(rv(std::get<0>(k)), rv(std::get<1>(k)), std::get<2>(k)),
                      komplexPct.at(k));
        }
        for (const auto& [k, m] : komplexMax)
        {
            ASSERT_TRUE(t.related(rv(k.first), rv(k.second)));
            ASSERT_EQ(t.komplexVarianceMax(rv(k.first), rv(k.second)), m);
            ++pairs;
        }
        // With every reference pair related, an equal pairCount is what shows the tables relate no
        // other pair.
        EXPECT_EQ(t.pairCount(), pairs);
    }
};

RhythmVector v(int beats, int steps, int form)
{
    return {beats, steps, form};
}

// A complete, valid record that ends in '#'. It is used as a prefix so that the records after it
// have values to carry.
const std::string recA = "5,3,0,6,3,1,1,1,1,1,100,100,0,7,8#";
} // namespace

TEST(RelationParse, EmbeddedSetMatchesTheReferenceParse)
{
    Subsets_Internal(0);
    const Reference ref{std::string(Data_Set_Internal)};
    ref.expectSameAs(rhythmRelations);
    EXPECT_EQ(rhythmRelations.recordsSkipped(), 0u);
}

TEST(RelationParse, EmbeddedSetEdgeCases)
{
    Subsets_Internal(0);
    // (5,3,0): every record of its group, in file order, in the Komplex list; slot 0 empty.
    std::vector<std::string> keys;
    // Walks the records at the head of the embedded text for as long as they begin with "5,3,0,".
    for (std::size_t start = 0; Data_Set_Internal.compare(start, 6, "5,3,0,") == 0;)
    {
        const std::size_t hash = Data_Set_Internal.find('#', start);
        const std::string rec(Data_Set_Internal.substr(start, hash - start));
        // Starting after A, three commas move p past B's fields. For "5,3,0,6,3,1,..." p goes 8,
        // 10, 12, and substr(6, 5) gives "6,3,1" without the trailing comma.
        std::size_t p = 6;
        for (int f = 0; f < 3; ++f)
            p = rec.find(',', p) + 1;
        keys.push_back(rec.substr(6, p - 7));
        start = hash + 1;
    }
    ASSERT_FALSE(keys.empty());
    ASSERT_EQ(KomplexMembers(v(5, 3, 0)), static_cast<int>(keys.size()));
    EXPECT_TRUE(KomplexIndexList(v(5, 3, 0), 0).empty());
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(KomplexIndexList(v(5, 3, 0), static_cast<int>(i + 1)).text(), keys[i]);
    EXPECT_TRUE(SubsetIndexList(v(5, 3, 0), 1).complete());

    // Vectors split in half have no records.
    EXPECT_EQ(SubsetMembers(v(8, 4, 0)), 0);
    EXPECT_EQ(KomplexMembers(v(8, 4, 0)), 0);
    EXPECT_EQ(KomplexVectors(v(8, 4, 0), v(8, 4, 0)), 0);

    // Lists hold far more than 500 slots where a vector has that many records.
    int most = 0;
    for (int b = 5; b <= 32; ++b)
        for (int s = 3; s <= b - 2; ++s)
            most = std::max(most, KomplexMembers(v(b, s, 0)));
    EXPECT_GT(most, 1000);
}

TEST(RelationParse, SecondCallDoesNotParseAgain)
{
    Subsets_Internal(0);
    const std::size_t stored = rhythmRelations.recordsStored();
    Subsets_Internal(0);
    // A count of 1 after two calls shows that the second call reused the first parse.
    EXPECT_EQ(relationParseCount(), 1);
    EXPECT_EQ(rhythmRelations.recordsStored(), stored);
    EXPECT_GT(stored, 0u);
}

TEST(RelationParse, RecordSemantics)
{
    RhythmRelationTables t;
    // A subset record, then a Komplex-only record with the same subset slot: the slot names the
    // second B. The same pair in two sections keeps both and the larger Komplex percentage.
    t.parse("8,3,0,6,3,1,1,1,1,1,100,100,0,0,0#"
            "8,3,0,9,3,2,1,2,0,1,0,80,1,0,0#"
            "8,3,0,6,3,1,2,3,1,1,90,75,5,0,0#");
    const auto a = v(8, 3, 0);
    // Subset slots 1, 1, 2 leave 2 members, and Komplex slots 1, 2, 3 leave 3. Subset slot 1 was
    // last written by the second record, so it names 9,3,2.
    EXPECT_EQ(t.subsetMembers(a), 2);
    EXPECT_EQ(t.komplexMembers(a), 3);
    EXPECT_EQ(t.subsetKey(a, 1).text(), "9,3,2");
    EXPECT_EQ(t.komplexKey(a, 1).text(), "6,3,1");
    EXPECT_EQ(t.subsetVariance(a, v(6, 3, 1), 0), 100);
    EXPECT_EQ(t.subsetVariance(a, v(6, 3, 1), 5), 90);
    EXPECT_EQ(t.komplexVariance(a, v(6, 3, 1), 5), 75);
    EXPECT_EQ(t.komplexVarianceMax(a, v(6, 3, 1)), 100);
    EXPECT_EQ(t.komplexVarianceMax(a, v(9, 3, 2)), 80);
    // (9,3,2) was related, but (9,3,1) differs in form, so it is not related.
    EXPECT_FALSE(t.related(a, v(9, 3, 1)));

    // Closing text records: A Beats from the leading integer, everything else carried, empty key.
    t.parse(recA + "16 is a factor of 16#");
    // The single token sets Beats to 16; Steps 3, form 0, slot 1 and percentage 100 come from
    // recA.
    EXPECT_EQ(t.subsetMembers(v(16, 3, 0)), 1);
    EXPECT_TRUE(t.subsetKey(v(16, 3, 0), 1).empty());
    EXPECT_EQ(t.komplexVariance(v(16, 3, 0), v(6, 3, 1), 0), 100);

    // Short records keep the previous values of the fields they lack; the key has what they have.
    t.parse(recA + "7,4,1,9,3#");
    EXPECT_EQ(t.komplexKey(v(7, 4, 1), 1).text(), "9,3,");
    // Form 1 is carried from recA's B, so the short record relates to (9,3,1).
    EXPECT_TRUE(t.related(v(7, 4, 1), v(9, 3, 1)));
}

TEST(RelationParse, BadInput)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::size_t stored, skipped;
    };
    // The record without a final '#' is still stored, because leadingInt skips the " " and "\n"
    // before its fields. The trailing "\n" becomes a record of white space only, so it is skipped.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"only separators", "###", 0, 3},
        {"not an integer", "x5,3,0,6,3,1,1,1,1,1,100,100,0,0,0#" + recA, 1, 1},
        {"empty field", "5,3,0,,3,1,1,1,1,1,100,100,0,0,0#", 0, 1},
        {"Beats above 32", "33,3,0,6,3,1,1,1,1,1,100,100,0,0,0#" + recA, 1, 1},
        {"Steps above 32", "5,3,0,6,40,1,1,1,1,1,100,100,0,0,0#", 0, 1},
        {"form above 3", "5,3,4,6,3,1,1,1,1,1,100,100,0,0,0#", 0, 1},
        {"section above 5", "5,3,0,6,3,1,1,1,1,1,100,100,6,0,0#", 0, 1},
        {"negative", "5,3,0,6,3,1,1,1,1,1,100,-1,0,0,0#", 0, 1},
        {"negative slot", "5,3,0,6,3,1,-1,1,1,1,100,100,0,0,0#", 0, 1},
        {"slot beyond capacity", "5,3,0,6,3,1,1,99999999,1,1,100,100,0,0,0#", 0, 1},
        {"percent too large", "5,3,0,6,3,1,1,1,1,1,300,100,0,0,0#", 0, 1},
        {"overflowing number", "5,3,0,6,3,1,1,1,1,1,100,100,0,0,99999999999999999999#", 0, 1},
        {"no final #, white space", recA + " 5,\n3,0,7,3,1,2,2,1,1,100,100,0,0,0", 2, 0},
        {"trailing new line", recA + "\n", 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RhythmRelationTables t;
        t.parse(c.text);
        EXPECT_EQ(t.recordsStored(), c.stored);
        EXPECT_EQ(t.recordsSkipped(), c.skipped);
        Reference(c.text).expectSameAs(t);
    }
    // A skipped record does not change the values carried into the next one.
    RhythmRelationTables t;
    t.parse(recA + "9,3,0,6,3,1,1,1,1,1,100,100,9,0,0#" + "7,3,0#");
    // Section 9 rejects the middle record, so "7,3,0#" carries recA's B, section 0 and subset
    // percentage 100.
    EXPECT_TRUE(t.related(v(7, 3, 0), v(6, 3, 1)));
    EXPECT_EQ(t.subsetVariance(v(7, 3, 0), v(6, 3, 1), 0), 100);
}

TEST(RelationParse, ScatteredGroupsMergeInRecordOrder)
{
    RhythmRelationTables t;
    const std::string text = "5,3,0,6,3,1,1,1,1,1,100,100,0,0,0#"
                             "9,3,0,6,3,1,1,1,1,1,100,100,0,0,0#"
                             "5,3,0,6,3,1,1,2,1,1,90,95,1,0,0#"
                             "5,3,0,7,3,1,2,3,1,1,80,70,1,0,0#";
    t.parse(text);
    Reference(text).expectSameAs(t);
    // The records of (5,3,0) are split by a (9,3,0) record. The count comes from the last slot, 3,
    // slot 1 keeps 6,3,1, and the largest of 100 and 95 is 100.
    EXPECT_EQ(t.komplexMembers(v(5, 3, 0)), 3);
    EXPECT_EQ(t.komplexKey(v(5, 3, 0), 1).text(), "6,3,1");
    EXPECT_EQ(t.komplexVarianceMax(v(5, 3, 0), v(6, 3, 1)), 100);
}

TEST(RelationParse, DamagedTextMatchesTheReference)
{
    // Pieces of the real text with bytes replaced, inserted or dropped, and random bytes.
    std::mt19937 rng(12345);
    const std::string_view source = Data_Set_Internal;
    const std::string alphabet = "0123456789,#-+ x\n";
    for (int round = 0; round < 200; ++round)
    {
        // The start stays below size - 4000 and the length below 3200, so every piece lies inside
        // the text. Even after at most 39 deletions a piece keeps over 160 bytes, so the modulo
        // below never divides by zero.
        std::string text(source.substr(rng() % (source.size() - 4000), 200 + rng() % 3000));
        for (int edits = static_cast<int>(rng() % 40); edits > 0; --edits)
        {
            const std::size_t at = rng() % text.size();
            // One round in four uses arbitrary bytes; the other rounds draw from characters the
            // parser treats specially.
            const char c = round % 4 == 3 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
            switch (rng() % 3)
            {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<long>(at), c);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        // The failure output shows the damaged text itself.
        SCOPED_TRACE(text);
        RhythmRelationTables t;
        t.parse(text);
        Reference(text).expectSameAs(t);
    }
}

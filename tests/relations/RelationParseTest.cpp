// The parse into compact tables, checked against a plain reference parse (support/RelationReference.h).
#include "relations/RelationText.h"
#include "relations/RhythmRelationState.h"
#include "support/RelationReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

using namespace gyrelles::relations;
using reference::Reference;

namespace
{
RhythmVector v(int beats, int steps, int form)
{
    return {beats, steps, form};
}

const std::string recA = "5,3,0,6,3,1,1,1,1,1,100,100,0,7,8#";
} // namespace

TEST(RelationParse, EmbeddedSetMatchesTheReferenceParse)
{
    Subsets_Internal(0);
    const Reference ref{std::string(Data_Set_Internal)};
    EXPECT_EQ(ref.firstDifference(rhythmRelations), "");
    EXPECT_EQ(rhythmRelations.recordsSkipped(), 0u);
}

TEST(RelationParse, EmbeddedSetEdgeCases)
{
    Subsets_Internal(0);
    // (5,3,0): every record of its group, in file order, in the Komplex list; slot 0 empty.
    std::vector<std::string> keys;
    for (std::size_t start = 0; Data_Set_Internal.compare(start, 6, "5,3,0,") == 0;)
    {
        const std::size_t hash = Data_Set_Internal.find('#', start);
        const std::string rec(Data_Set_Internal.substr(start, hash - start));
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

// The process's tables are the build's: read in place from the embedded image, never parsed here.
TEST(RelationParse, EmbeddedTablesAreReadInPlace)
{
    Subsets_Internal(0);
    EXPECT_EQ(relationParseCount(), 0);
    EXPECT_EQ(&relationTables(), &rhythmRelations);
    EXPECT_TRUE(rhythmRelations.isView());
    EXPECT_GT(rhythmRelations.recordsStored(), 0u);
}

// Every lookup of the embedded tables answers as the tables parsed from the text do: every vector A
// and B the tables can name (and one beyond each edge), every section, every list slot up to past
// the last one written.
TEST(RelationParse, EmbeddedTablesAnswerEveryLookupAsTheParsedText)
{
    RhythmRelationTables parsed;
    parsed.parse(Data_Set_Internal);
    const RhythmRelationTables& embedded = relationTables();
    ASSERT_EQ(embedded.recordsStored(), parsed.recordsStored());
    ASSERT_EQ(embedded.recordsSkipped(), parsed.recordsSkipped());
    ASSERT_EQ(embedded.pairCount(), parsed.pairCount());

    std::vector<RhythmVector> vectors;
    for (int beats = -1; beats <= RhythmRelationTables::indexLimit; ++beats)
        for (int steps = -1; steps <= RhythmRelationTables::indexLimit; ++steps)
            for (int form = -1; form <= RhythmRelationTables::forms; ++form)
                vectors.push_back({beats, steps, form});
    std::size_t differences = 0, related = 0;
    const auto check = [&](bool same, const RhythmVector& a, const char* what)
    {
        if (!same && ++differences <= 10)
            ADD_FAILURE() << what << " of (" << a.beats << "," << a.steps << "," << a.form << ") differs";
    };
    for (const RhythmVector& a : vectors)
    {
        check(embedded.subsetMembers(a) == parsed.subsetMembers(a), a, "subset members");
        check(embedded.komplexMembers(a) == parsed.komplexMembers(a), a, "Komplex members");
        const int slots = std::max(parsed.subsetMembers(a), parsed.komplexMembers(a)) + 2;
        for (int slot = -1; slot <= slots; ++slot)
        {
            const auto same = [](VectorKey x, VectorKey y)
            { return x.beats == y.beats && x.steps == y.steps && x.form == y.form && x.parts == y.parts; };
            check(same(embedded.subsetKey(a, slot), parsed.subsetKey(a, slot)), a, "a subset slot");
            check(same(embedded.komplexKey(a, slot), parsed.komplexKey(a, slot)), a, "a Komplex slot");
        }
        if (parsed.subsetMembers(a) == 0 && parsed.komplexMembers(a) == 0 && !embedded.related(a, a))
        {
            // No row: a single pair stands for all of them (rows are checked by the member counts).
            check(!embedded.related(a, {5, 3, 0}), a, "an unrelated pair");
            continue;
        }
        for (const RhythmVector& b : vectors)
        {
            const bool isRelated = parsed.related(a, b);
            related += isRelated;
            check(embedded.related(a, b) == isRelated, a, "a pair's relation");
            check(embedded.komplexVarianceMax(a, b) == parsed.komplexVarianceMax(a, b), a,
                  "a pair's largest Komplex %");
            for (int section = -1; section <= RhythmRelationTables::sections; ++section)
            {
                check(embedded.subsetVariance(a, b, section) == parsed.subsetVariance(a, b, section), a,
                      "a pair's subset %");
                check(embedded.komplexVariance(a, b, section) == parsed.komplexVariance(a, b, section), a,
                      "a pair's Komplex %");
            }
        }
    }
    EXPECT_EQ(differences, 0u);
    EXPECT_EQ(related, parsed.pairCount());
}

// An image read back gives the same tables; a damaged or foreign block gives empty ones.
TEST(RelationParse, ImagesReadBackOrAreRefused)
{
    RhythmRelationTables t;
    const std::string text = "8,3,0,6,3,1,1,1,1,1,100,100,0,0,0#8,3,0,9,3,2,1,2,0,1,0,80,1,0,0#" + recA;
    t.parse(text);
    const std::string image = t.image();
    // An aligned copy, as the build places it.
    std::vector<std::uint64_t> aligned(image.size() / 8 + 16);
    char* const at =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(aligned.data()) + 63) / 64 * 64);
    std::memcpy(at, image.data(), image.size());
    bool valid = false;
    const RhythmRelationTables read = RhythmRelationTables::view(at, image.size(), &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(Reference(text).firstDifference(read), "");
    EXPECT_EQ(read.recordsStored(), t.recordsStored());

    const RhythmRelationTables copy = read; // a copy of a view still reads the image
    EXPECT_EQ(Reference(text).firstDifference(copy), "");

    struct Case
    {
        const char* name;
        std::size_t offset;
        std::size_t bytes;
        std::size_t flip; // a byte inverted, or npos
    };
    const Case cases[] = {
        {"cut short", 0, image.size() - 64, std::string::npos},
        {"only the header", 0, 100, std::string::npos},
        {"not aligned", 8, image.size(), std::string::npos},
        {"wrong magic", 0, image.size(), 0},
        {"wrong version", 0, image.size(), 8},
        {"an array past the end", 0, image.size(), 56 + 7 * 8 + 3}, // a high byte of the last offset
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::memcpy(at + c.offset, image.data(), image.size());
        if (c.flip != std::string::npos)
            at[c.offset + c.flip] = static_cast<char>(~at[c.offset + c.flip]);
        const RhythmRelationTables bad = RhythmRelationTables::view(at + c.offset, c.bytes, &valid);
        EXPECT_FALSE(valid);
        EXPECT_EQ(bad.komplexMembers(v(8, 3, 0)), 0);
        EXPECT_FALSE(bad.related(v(8, 3, 0), v(6, 3, 1)));
    }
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
    EXPECT_EQ(t.subsetMembers(a), 2);
    EXPECT_EQ(t.komplexMembers(a), 3);
    EXPECT_EQ(t.subsetKey(a, 1).text(), "9,3,2");
    EXPECT_EQ(t.komplexKey(a, 1).text(), "6,3,1");
    EXPECT_EQ(t.subsetVariance(a, v(6, 3, 1), 0), 100);
    EXPECT_EQ(t.subsetVariance(a, v(6, 3, 1), 5), 90);
    EXPECT_EQ(t.komplexVariance(a, v(6, 3, 1), 5), 75);
    EXPECT_EQ(t.komplexVarianceMax(a, v(6, 3, 1)), 100);
    EXPECT_EQ(t.komplexVarianceMax(a, v(9, 3, 2)), 80);
    EXPECT_FALSE(t.related(a, v(9, 3, 1)));

    // Closing text records: A Beats from the leading integer, everything else carried, empty key.
    t.parse(recA + "16 is a factor of 16#");
    EXPECT_EQ(t.subsetMembers(v(16, 3, 0)), 1);
    EXPECT_TRUE(t.subsetKey(v(16, 3, 0), 1).empty());
    EXPECT_EQ(t.komplexVariance(v(16, 3, 0), v(6, 3, 1), 0), 100);

    // Short records keep the previous values of the fields they lack; the key has what they have.
    t.parse(recA + "7,4,1,9,3#");
    EXPECT_EQ(t.komplexKey(v(7, 4, 1), 1).text(), "9,3,");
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
        EXPECT_EQ(Reference(c.text).firstDifference(t), "");
    }
    // A skipped record does not change the values carried into the next one.
    RhythmRelationTables t;
    t.parse(recA + "9,3,0,6,3,1,1,1,1,1,100,100,9,0,0#" + "7,3,0#");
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
    EXPECT_EQ(Reference(text).firstDifference(t), "");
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
        std::string text(source.substr(rng() % (source.size() - 4000), 200 + rng() % 3000));
        for (int edits = static_cast<int>(rng() % 40); edits > 0; --edits)
        {
            const std::size_t at = rng() % text.size();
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
        SCOPED_TRACE(text);
        RhythmRelationTables t;
        t.parse(text);
        EXPECT_EQ(Reference(text).firstDifference(t), "");
    }
}

// Records of two vectors alternating, and every vector at slot 16,383: both built tables of
// hundreds of megabytes (a row written out again at every change of vector; a dense list up to the
// highest slot). The tables now hold what the reference holds, in memory bounded by the text.
TEST(RelationParse, HostileTextsStayInMemoryBoundedByTheText)
{
    using namespace reference::hostile;
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"interleaved", interleavedGroups(20000)},
          {"highest slots", everyVectorAtTheHighestSlot()}})
    {
        SCOPED_TRACE(name);
        RhythmRelationTables t;
        t.parse(text);
        EXPECT_EQ(Reference(text).firstDifference(t), "");
        EXPECT_LE(t.memoryBytes(), memoryBound(text.size()));
    }
    // The size that took 658 MB.
    const auto text = interleavedGroups(600000);
    RhythmRelationTables t;
    t.parse(text);
    EXPECT_EQ(t.recordsStored(), 600000u);
    EXPECT_LE(t.memoryBytes(), memoryBound(text.size()));
}

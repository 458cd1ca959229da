// Walks the whole embedded data set and checks its format, coverage, content and order.
#include "relations/RelationText.h"
#include "relations/RhythmPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using gyrelles::relations::Data_Set_Internal;

namespace
{
using Record = std::array<int, 15>;
// Positions of the 15 comma-separated fields of a numeric record, which relates vector A (Beats,
// Steps, form) to vector B, together with its two slots, two flags, two percentages, the section
// and two common counts.
enum Field
{
    aBeats,
    aSteps,
    aForm,
    bBeats,
    bSteps,
    bForm,
    subsetSlot,
    komplexSlot,
    subsetFlag,
    komplexFlag,
    subsetPercent,
    komplexPercent,
    section,
    commonSubsets,
    commonKomplex
};

// The six text records that must close the data set, in exactly this order.
const char* const closingRecords[] = {"1 is a factor of 16", "2 is a factor of 16",  "4 is a factor of 16",
                                      "8 is a factor of 16", "16 is a factor of 16", "3 Loops per Section"};

// formatError stays empty unless the text lacks a final "#" or a numeric record comes after a text
// one.
struct DataSet
{
    std::vector<Record> records;
    std::vector<std::string> texts; // records that are not numeric, in order
    std::string formatError;
};

// Splits the text plainly: "#" ends every record, "," separates 15 unsigned decimal fields.
const DataSet& dataSet()
{
    // The lambda runs once, on the first call, and every test shares its result.
    static const DataSet set = []
    {
        DataSet d;
        const std::string_view text = Data_Set_Internal;
        std::size_t start = 0;
        while (start < text.size())
        {
            const std::size_t hash = text.find('#', start);
            if (hash == std::string_view::npos)
            {
                d.formatError = "text does not end with #";
                break;
            }
            const std::string_view rec = text.substr(start, hash - start);
            start = hash + 1;
            Record r{};
            std::size_t field = 0, pos = 0;
            // An empty record is filed as text.
            bool numeric = !rec.empty();
            while (numeric && field < 15)
            {
                std::size_t endPos = pos;
                while (endPos < rec.size() && rec[endPos] >= '0' && rec[endPos] <= '9')
                    ++endPos;
                // An empty digit run, or one longer than 6 digits, makes the record text; the
                // 6-digit cap keeps stoi well inside int.
                if (endPos == pos || endPos - pos > 6)
                    numeric = false;
                else
                    r[field++] = std::stoi(std::string(rec.substr(pos, endPos - pos)));
                // A comma must follow each of the first 14 fields and the record must end after
                // the 15th; "3 Loops per Section" fails here at the space after 3.
                if (field < 15 && (endPos >= rec.size() || rec[endPos] != ','))
                    numeric = false;
                else if (field == 15 && endPos != rec.size())
                    numeric = false;
                // Skips the comma that ended the field.
                pos = endPos + 1;
            }
            if (numeric)
            {
                // The numeric record is still kept, so the other tests run while this one reports
                // the order.
                if (!d.texts.empty())
                    d.formatError = "numeric record after a text record";
                d.records.push_back(r);
            }
            else
                d.texts.emplace_back(rec);
        }
        return d;
    }();
    return set;
}

// Renders a vector's pattern as a string, so that A and B can be compared as text.
std::string patternText(int beats, int steps, int form)
{
    return gyrelles::rhythm::vectorPattern(beats, steps, form).text();
}

std::tuple<int, int, int> vecA(const Record& r)
{
    return {r[aBeats], r[aSteps], r[aForm]};
}
std::tuple<int, int, int> vecB(const Record& r)
{
    return {r[bBeats], r[bSteps], r[bForm]};
}
} // namespace

TEST(RelationDataSet, FormatAndClosingRecords)
{
    const DataSet& d = dataSet();
    EXPECT_EQ(d.formatError, "");
    ASSERT_FALSE(Data_Set_Internal.empty());
    EXPECT_EQ(Data_Set_Internal.back(), '#');
    // Any control character, DEL or byte outside ASCII counts as unprintable.
    const auto bad = std::find_if(Data_Set_Internal.begin(), Data_Set_Internal.end(),
                                  [](char c) { return c < 0x20 || c >= 0x7f; });
    EXPECT_EQ(bad, Data_Set_Internal.end()) << "not printable ASCII at " << bad - Data_Set_Internal.begin();
    ASSERT_EQ(d.texts.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(d.texts[i], closingRecords[i]);
    ASSERT_FALSE(d.records.empty());
    EXPECT_EQ(d.records.front()[aBeats], 5);
    EXPECT_EQ(d.records.front()[bBeats], 5);
}

TEST(RelationDataSet, CoversExactlyTheListedVectors)
{
    std::set<std::tuple<int, int, int>> expected, found;
    // Beats 5 to 32, Steps 3 to Beats - 2, four forms, without Steps equal to Beats / 2: Beats 6
    // keeps only Steps 4, while Beats 5 keeps Steps 3 because 5 / 2 is 2.
    for (int beats = 5; beats <= 32; ++beats)
        for (int steps = 3; steps <= beats - 2; ++steps)
            for (int form = 0; form < 4; ++form)
                if (steps != beats / 2)
                    expected.insert({beats, steps, form});
    ASSERT_EQ(expected.size(), 1516u);
    for (const Record& r : dataSet().records)
        found.insert(vecA(r));
    EXPECT_EQ(found, expected);
}

// The rule a record breaks, or "" when it keeps them all.
static std::string contentError(const Record& r, const std::string& a, const std::string& b)
{
    if (r[bBeats] < 5 || r[bBeats] > 32 || r[bSteps] < 3 || r[bSteps] > r[bBeats] - 2 || r[aForm] > 3 ||
        r[bForm] > 3)
        return "vector B or a form out of range";
    if (r[section] > 5 || r[section] == 3)
        return "section out of range";
    // The subset flag is set exactly when B is no longer than A.
    if (r[subsetFlag] != (r[bBeats] <= r[aBeats] ? 1 : 0))
        return "subset flag is not (B Beats <= A Beats)";
    // The Komplex flag is 0 or 1, and 0 is allowed only when B is shorter than A and the section
    // is neither 0 nor 4.
    if (r[komplexFlag] > 1 ||
        (r[komplexFlag] == 0 && (r[bBeats] >= r[aBeats] || r[section] == 0 || r[section] == 4)))
        return "Komplex flag";
    const int flags[2] = {r[subsetFlag], r[komplexFlag]};
    const int percents[2] = {r[subsetPercent], r[komplexPercent]};
    const int commons[2] = {r[commonSubsets], r[commonKomplex]};
    // Sections 0, 2 and 4 need exactly 100 percent; sections 1 and 5 allow 71 to 100.
    const bool exact = r[section] == 0 || r[section] == 2 || r[section] == 4;
    for (int i = 0; i < 2; ++i)
    {
        if (flags[i] == 0 && (percents[i] != 0 || commons[i] != 0))
            return "a percentage or common count without its flag";
        if (flags[i] == 1 && (exact ? percents[i] != 100 : percents[i] < 71 || percents[i] > 100))
            return "percentage out of its section's range";
    }
    // When the lengths are equal, shorter is A and longer is B.
    const bool bShorter = b.size() < a.size();
    const std::string& shorter = bShorter ? b : a;
    const std::string& longer = bShorter ? a : b;
    switch (r[section])
    {
    case 0:
    case 4:
    {
        // Section 4 reads the longer pattern as a loop.
        const std::string haystack = r[section] == 0 ? longer : longer + longer.substr(0, shorter.size() - 1);
        // Equal lengths must be identical; otherwise the shorter must occur in the haystack, which
        // for section 4 is the longer pattern plus its first shorter.size() - 1 cells, so runs
        // that wrap past the end are found too.
        if (a.size() == b.size() ? a != b : haystack.find(shorter) == std::string::npos)
            return "not a run of the longer pattern";
        break;
    }
    // B is a rotation of A exactly when both have the same length and B occurs in A + A; e.g.
    // "x.." doubled is "x..x..", which contains ".x.".
    case 2:
        if (a.size() != b.size() || (a + a).find(b) == std::string::npos)
            return "not a rotation";
        break;
    // Sections 1 and 5 are the agreement sections and need differing Beats.
    default:
        if (a.size() == b.size())
            return "equal Beats in an agreement section";
        // In section 1 with B shorter, the subset percentage is matching cells over B's length
        // against A's first cells, with integer division: 4 matches out of 5 gives 80.
        if (r[section] == 1 && bShorter)
        {
            int e = 0;
            for (std::size_t i = 0; i < b.size(); ++i)
                e += a[i] == b[i] ? 1 : 0;
            if (r[subsetPercent] != 100 * e / static_cast<int>(b.size()))
                return "subset percentage is not the agreement over B's cells";
        }
    }
    return "";
}

TEST(RelationDataSet, ContentRules)
{
    // The map also covers Steps equal to Beats / 2, so any vector B in range can be looked up.
    std::map<std::tuple<int, int, int>, std::string> patterns;
    for (int beats = 5; beats <= 32; ++beats)
        for (int steps = 3; steps <= beats - 2; ++steps)
            for (int form = 0; form < 4; ++form)
                patterns[{beats, steps, form}] = patternText(beats, steps, form);

    // Indexed by whether the section is 5: slot 0 counts section 1 and slot 1 counts section 5.
    std::size_t shorterKomplex[2] = {}, shorterNotKomplex[2] = {};
    for (const Record& r : dataSet().records)
    {
        const auto b = patterns.find(vecB(r));
        ASSERT_NE(b, patterns.end()) << ::testing::PrintToString(r);
        ASSERT_EQ(contentError(r, patterns.at(vecA(r)), b->second), "") << ::testing::PrintToString(r);
        if ((r[section] == 1 || r[section] == 5) && r[bBeats] < r[aBeats])
            (r[komplexFlag] ? shorterKomplex : shorterNotKomplex)[r[section] == 5]++;
    }
    // Shorter vectors of the agreement sections are Komplex members in part of their records.
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_GT(shorterKomplex[s], 0u);
        EXPECT_GT(shorterNotKomplex[s], 0u);
    }
}

TEST(RelationDataSet, OrderAndSlots)
{
    const auto& records = dataSet().records;
    std::set<std::tuple<int, int, int>> finishedGroups;
    int subsets = 0, position = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const Record& r = records[i];
        // A group is a run of consecutive records that share vector A.
        const bool newGroup = i == 0 || vecA(records[i - 1]) != vecA(r);
        if (newGroup)
        {
            if (i > 0)
            {
                // Groups ascend by the (Beats, Steps, form) tuple compared in order.
                ASSERT_LT(vecA(records[i - 1]), vecA(r))
                    << "groups ascend by (Beats, Steps, form), record " << i;
                finishedGroups.insert(vecA(records[i - 1]));
            }
            // A vector whose group has already closed may not start another group.
            ASSERT_EQ(finishedGroups.count(vecA(r)), 0u) << "the records of a vector are contiguous";
            ASSERT_EQ(r[subsetFlag], 1) << "a group starts with a subset record";
            subsets = position = 0;
        }
        else
        {
            const Record& p = records[i - 1];
            // The strict comparison both orders the records and rules out a repeated section and B
            // within one A.
            ASSERT_LT(std::make_tuple(p[section], p[bBeats], p[bSteps], p[bForm]),
                      std::make_tuple(r[section], r[bBeats], r[bSteps], r[bForm]))
                << "ascending by section, then B, with no (A, section, B) repeated, record " << i;
        }
        subsets += r[subsetFlag];
        ++position;
        // subsetSlot is the running count of subset records in the group and komplexSlot the
        // 1-based position; since a group opens with a subset record, both start at 1.
        ASSERT_EQ(r[subsetSlot], subsets) << "record " << i;
        ASSERT_EQ(r[komplexSlot], position) << "record " << i;
        ASSERT_GE(r[subsetSlot], 1) << "record " << i;
    }
}

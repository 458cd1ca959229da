// The mapped matrix: positions within the forms, picks and fallbacks between bands, empty lists
// loading nothing, both switches written for every form, and draws from the caller's generator.
#include "analysis/MappedMatrix.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace gyrelles::analysis;

namespace
{

// Builds an entry whose beats are 10 plus its number k, so listOf recovers k as beats minus 10,
// while steps and form cycle with k modulo 4; k = 45 gives beats 55, steps 4, form 1.
SharedEntry entry(int k)
{
    return {10 + k, 3 + k % 4, k % 4};
}

// Group A's lists hold `a100`, `a90`, `a80` entries, group B's `b100`, `b90`, `b80`; entries are
// numbered so that each list's are distinct: 100 from 0, 90 from 20, 80 from 40 (B adds 60).
SharedLists listsOf(int a100, int a90, int a80, int b100 = 0, int b90 = 0, int b80 = 0)
{
    SharedLists lists;
    const int counts[2][3] = {{a100, a90, a80}, {b100, b90, b80}};
    // Numbers run g * 60 + b * 20 + k, with bands in the order 100, 90, 80; B's second 90 entry is
    // 60 + 20 + 1 = 81, beats 91, and a list of more than 20 would reach the next band's numbers.
    for (int g = 0; g < 2; ++g)
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < counts[g][b]; ++k)
                lists.lists[static_cast<std::size_t>(g)][static_cast<std::size_t>(b)].push_back(
                    entry(g * 60 + b * 20 + k));
    return lists;
}

// Which list an entry came from: "A100" .. "B80".
std::string listOf(const SharedEntry& e)
{
    const int k = e.beats - 10;
    const char* bands[3] = {"100", "90", "80"};
    // Beats 91 gives k = 81: 81 is at least 60, so the group is B, and (81 % 60) / 20 = 1 picks
    // "90", giving "B90".
    return std::string(k >= 60 ? "B" : "A") + bands[(k % 60) / 20];
}

// Each draw returns value modulo the list size, so fixedDraw(1) picks index 1 of a list of two or
// more but index 0 of a single entry.
UniformDraw fixedDraw(int value)
{
    return [value](int n) { return value % n; };
}

} // namespace

TEST(MappedMatrix, StructureOnePositions)
{
    const auto lists = listsOf(1, 1, 1);
    struct Case
    {
        int counter;
        int position;
        const char* list;
    };
    // Structure 1 cycles A100, A90, A100, A80, and position is ((counter - 1) mod 4) + 1, so
    // counter 5 comes back to 1 and counter 0 wraps to 4.
    const Case cases[] = {{1, 1, "A100"}, {2, 2, "A90"}, {3, 3, "A100"}, {4, 4, "A80"},
                          {5, 1, "A100"}, {8, 4, "A80"}, {12, 4, "A80"}, {0, 4, "A80"}};
    for (const auto& c : cases)
    {
        const MatrixStep step = AutoGenerateMappedMatrix(7, c.counter, lists, fixedDraw(0));
        EXPECT_EQ(step.structure, 1);
        EXPECT_EQ(step.position, c.position) << "counter " << c.counter;
        ASSERT_TRUE(step.load.has_value());
        // The load has beats but is not a SharedEntry, so the entry is rebuilt from its number
        // before listOf names the list, which is the form cell in use.
        const int k = step.load->beats - 10;
        EXPECT_EQ(listOf(entry(k)), c.list) << "counter " << c.counter;
    }
}

TEST(MappedMatrix, LoopLengthsAndForms)
{
    const int lengths[] = {4, 8, 8, 6, 12, 12, 9, 16, 16, 12};
    for (int s = 1; s <= kMatrixStructures; ++s)
    {
        EXPECT_EQ(matrixLoopLength(s), lengths[s - 1]);
        const FormCell first = matrixFormCell(s, 1);
        const FormCell last = matrixFormCell(s, lengths[s - 1]);
        EXPECT_TRUE(first.group == Group::A && first.band == Band::B100) << s;
        // Every structure starts on A100, and only structures 2, 3 and 4 end on a group B cell.
        EXPECT_EQ(last.group, s == 2 || s == 3 || s == 4 ? Group::B : Group::A) << s;
    }
    EXPECT_EQ(matrixLoopLength(0), 0);
    EXPECT_EQ(matrixLoopLength(11), 0);
    const FormCell b80 = matrixFormCell(9, 11);
    EXPECT_TRUE(b80.group == Group::B && b80.band == Band::B80);
}

TEST(MappedMatrix, BandFallbacks)
{
    struct Case
    {
        const char* what;
        SharedLists lists;
        int band;
        const char* expected; // "" for nothing
    };
    // By these cases, 100 falls back to 90 then 80, 90 to 100 then 80, and 80 to 90 then 100; a
    // fallback list needs two entries, but a band's own list serves with one.
    const Case cases[] = {
        {"own list", listsOf(3, 3, 3), 100, "A100"},
        {"100 empty: 90 with two", listsOf(0, 2, 3), 100, "A90"},
        {"100 empty, 90 one: 80 with three", listsOf(0, 1, 3), 100, "A80"},
        {"100 empty, others one each: nothing", listsOf(0, 1, 1), 100, ""},
        {"90 empty: 100 with two", listsOf(2, 0, 2), 90, "A100"},
        {"90 empty, 100 one: 80 with two", listsOf(1, 0, 2), 90, "A80"},
        {"80 own single entry", listsOf(5, 5, 1), 80, "A80"},
        {"80 empty: 90 with two", listsOf(2, 2, 0), 80, "A90"},
        {"80 empty, 90 one: 100 with two", listsOf(2, 1, 0), 80, "A100"},
        {"80 empty, others one each: nothing", listsOf(1, 1, 0), 80, ""},
        {"all empty: nothing", listsOf(0, 0, 0), 100, ""},
    };
    for (const auto& c : cases)
    {
        const auto picked = Set_Matrix_A(c.lists, c.band, fixedDraw(1));
        EXPECT_EQ(picked ? listOf(*picked) : "", c.expected) << c.what;
    }
    // Group B's 100 and 90 lists are empty and its 80 list holds two, so the pick falls back to
    // B80 and leaves group A's full lists alone.
    const auto b = Set_Matrix_B(listsOf(3, 3, 3, 0, 0, 2), 100, fixedDraw(0));
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(listOf(*b), "B80");
}

// An empty list loads nothing, so sequencer 1 keeps what it plays.
TEST(MappedMatrix, EmptyListsLoadNothing)
{
    for (int id = 6; id <= 16; ++id)
        for (int counter = 0; counter < 16; ++counter)
            EXPECT_FALSE(AutoGenerateMappedMatrix(id, counter, SharedLists{}, fixedDraw(3)).load.has_value());
    EXPECT_FALSE(AutoGenerateMappedMatrix(5, 1, listsOf(2, 2, 2), fixedDraw(0)).load.has_value());
    EXPECT_FALSE(AutoGenerateMappedMatrix(17, 1, listsOf(2, 2, 2), fixedDraw(0)).load.has_value());
}

// Every form sets both switches, so RI followed by P switches both off again.
TEST(MappedMatrix, LoadsBothSwitchesOfEveryForm)
{
    const bool expected[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (int form : {3, 0, 1, 2, 3, 0})
    {
        SharedLists lists;
        // Id 7 loads A100 at counter 1, so this single entry's form alone sets both switches: 0
        // neither, 1 inverted, 2 reversed, 3 both.
        lists.lists[0][0].push_back({13, 5, form});
        const auto step = AutoGenerateMappedMatrix(7, 1, lists, fixedDraw(0));
        ASSERT_TRUE(step.load.has_value());
        EXPECT_EQ(step.load->beats, 13);
        EXPECT_EQ(step.load->steps, 5);
        EXPECT_EQ(step.load->inverted, expected[form][0]) << form;
        EXPECT_EQ(step.load->reversed, expected[form][1]) << form;
    }
}

TEST(MappedMatrix, DrawsFromTheCallersGenerator)
{
    std::mt19937 generator(12345);
    // The output is reduced modulo n into 0 .. n - 1, and the fixed seed makes the counts below
    // the same on every run.
    const UniformDraw draw = [&](int n) { return static_cast<int>(generator() % static_cast<unsigned>(n)); };

    // Two entries: each about half of the time.
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i)
        ++seen[Set_Matrix_A(listsOf(2, 0, 0), 100, draw)->beats];
    ASSERT_EQ(seen.size(), 2u);
    // For 2000 fair draws the standard deviation is about 22, so 120 either side of 1000 allows
    // more than five of them.
    for (const auto& [beats, count] : seen)
        EXPECT_NEAR(count, 1000, 120) << beats;

    // Id 6: a structure drawn anew at every loop change.
    std::map<int, int> structures;
    for (int i = 0; i < 500; ++i)
    {
        const auto step = AutoGenerateMappedMatrix(6, i, listsOf(1, 1, 1, 1, 1, 1), draw);
        ++structures[step.structure];
        EXPECT_GE(step.position, 1);
        EXPECT_LE(step.position, matrixLoopLength(step.structure));
    }
    // Across 500 counters all ten structures appear, the lowest being 1 and the highest 10.
    EXPECT_EQ(structures.size(), 10u);
    EXPECT_EQ(structures.begin()->first, 1);
    EXPECT_EQ(structures.rbegin()->first, 10);
}

// The base, playing and group vectors following sequencer 1, a grid pick and the static modes'
// reconcile; and the page-5 texts built from them.
#include "analysis/VectorSelection.h"
#include "analysis/VectorTexts.h"

#include <gtest/gtest.h>

using namespace gyrelles::analysis;

namespace
{

// All four vectors start equal, so any difference after a call comes from that call alone.
VectorSelection startingAt(const Vector& v)
{
    VectorSelection sel;
    sel.base = sel.playing = sel.groupA = sel.groupB = v;
    return sel;
}

const Vector k16_4{16, 4, false, false};
const Vector k12_3I{12, 3, true, false};

} // namespace

TEST(VectorSelection, BaseFollowsByMode)
{
    struct Case
    {
        int mode;
        GroupFreeze freeze;
        bool follows;
    };
    // The base follows sequencer 1 only in modes 3, 4 and 5, and in mode 5 it stops only when all
    // four freeze flags are set.
    const Case cases[] = {
        {1, {}, false},
        {2, {}, false},
        {3, {}, true},
        {4, {}, true},
        {5, {}, true},
        {5, {true, false, true, false}, true},
        {5, {true, true, true, true}, false},
        {6, {}, false},
        {11, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(baseFollows(c.mode, c.freeze), c.follows) << "mode " << c.mode;
}

TEST(VectorSelection, GridPickMovesTheBaseOnlyInProgressiveModes)
{
    for (int mode : {1, 3})
    {
        auto sel = startingAt(k16_4);
        // The returned vector and the playing one get the inverse flag set. The base moves, and
        // baseInversePrimary is set, only in mode 3; in mode 1 both stay as they were.
        const Vector loaded = pickFromGrid(sel, 12, 3, 1, mode, {});
        EXPECT_EQ(loaded, k12_3I);
        EXPECT_EQ(sel.playing, k12_3I);
        EXPECT_EQ(sel.base.beats, mode == 1 ? 16 : 12) << "mode " << mode;
        EXPECT_EQ(sel.baseInversePrimary, mode == 3);
    }
}

TEST(VectorSelection, FrozenGroupStaysWhenSequencerOneChanges)
{
    auto sel = startingAt(k16_4);
    // In mode 5 with this freeze, group A keeps 16,4 while group B, the base and the playing
    // vector all take the new vector.
    followSequencer1(sel, k12_3I, 5, {true, false, true, false});
    EXPECT_EQ(sel.groupA, k16_4);
    EXPECT_EQ(sel.groupB, k12_3I);
    EXPECT_EQ(sel.base, k12_3I);
    EXPECT_EQ(sel.playing, k12_3I);
}

TEST(VectorSelection, StaticReconcile)
{
    // Same vectors: nothing to do.
    auto same = startingAt(k16_4);
    EXPECT_FALSE(reconcileStatic(same, false, 0).needed);

    // A marked playing vector stays and writes its switches back.
    auto marked = startingAt(k16_4);
    marked.playing = k12_3I;
    const Reconcile kept = reconcileStatic(marked, true, 1);
    EXPECT_TRUE(kept.needed && kept.keepsPlaying);
    EXPECT_EQ(marked.playing, k12_3I);
    EXPECT_EQ(kept.controls, k12_3I);

    // An unmarked one returns to the base.
    auto unmarked = startingAt(k16_4);
    unmarked.playing = k12_3I;
    const Reconcile back = reconcileStatic(unmarked, false, 0);
    EXPECT_TRUE(back.needed && !back.keepsPlaying);
    EXPECT_EQ(unmarked.playing, k16_4);
    EXPECT_EQ(back.controls, k16_4);
}

TEST(VectorTexts, LabelsByMode)
{
    VectorTextInput in;
    in.vectors.base = {16, 4, true, true};
    in.vectors.playing = k12_3I;
    in.counter = 17;
    struct Case
    {
        int mode;
        const char* setLabel;
        const char* vectorLabel;
    };
    // Modes 1 and 2 name the playing subset and modes 3 and 4 give the counter; modes 1 and 3 add
    // the "K" prefix. Mode 5 shows only the playing vector, and the vector label is the base's in
    // modes 3 and 4.
    const Case cases[] = {
        {1, "SET : KE(16,4) [retrograde inversion] - selected subset : E(12,3) i", "E(12,3)i"},
        {2, "SET : E(16,4) [retrograde inversion] - selected subset : E(12,3) i", "E(12,3)i"},
        {3, "SET :KE(16,4) [retrograde inversion] - 17 related subsets", "E(16,4)i"},
        {4, "SET : E(16,4) [retrograde inversion] - 17 related subsets", "E(16,4)i"},
        {5, "CURRENT SET : E(12,3) i", "E(12,3)i"},
    };
    for (const auto& c : cases)
    {
        in.mode = c.mode;
        const VectorTexts t = Update_Vector_Text(in);
        EXPECT_TRUE(t.labelsSet);
        EXPECT_EQ(t.setLabel, c.setLabel);
        EXPECT_EQ(t.vectorLabel, c.vectorLabel);
    }
    in.mode = 8;
    EXPECT_FALSE(Update_Vector_Text(in).labelsSet);

    // Argument 0 names the base's form as last loaded, in modes 1, 2 and 5.
    in.mode = 1;
    in.argument = 0;
    // Here the base's flags stay inverse and retrograde, so mode 3, which reads those flags, still
    // says "[retrograde inversion]".
    in.vectors.baseInversePrimary = false;
    in.vectors.baseRetrogradePrimary = true;
    EXPECT_EQ(Update_Vector_Text(in).setLabel, "SET : KE(16,4) [retrograde] - selected subset : E(12,3) i");
    in.mode = 3;
    EXPECT_EQ(Update_Vector_Text(in).setLabel, "SET :KE(16,4) [retrograde inversion] - 17 related subsets");
}

TEST(VectorTexts, CountCaptions)
{
    VectorTextInput in;
    in.formTotals = {5, 4, 3, 2};
    // The fifth caption takes the third class total (9), before the other two.
    in.classTotals = {7, 8, 9}; // Distribution, Hybrid, Interval
    const VectorTexts t = Update_Vector_Text(in);
    const std::array<std::string, 7> expected{"Prime [5]",
                                              "Inverse [4]",
                                              "Retrograde [3]",
                                              "Retrograde Inversion [2]",
                                              "Event Intervals - Hybrid - [9]",
                                              "Event Distribution - Subset - [7]",
                                              "Event Distribution - Hybrid - [8]"};
    EXPECT_EQ(t.captions, expected);
}

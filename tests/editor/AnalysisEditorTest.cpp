// The rhythm analysis through the editor: patterns the viewer shows, boxes without an item, the
// loop length published to the engine, the pitch period, the relation listing and texts over the
// embedded data set, grid picks and the mapped matrix loading sequencer 1 (with the parameters
// following), the zoomed pitch views and the morph interlock.
#include "EditorFixture.h"
#include "support/PluginRig.h"

#include "analysis/RhythmVectors.h"
#include "editor/Analysis.h"
#include "relations/RhythmRelationState.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

using gyrelles::testing::plain;
using gyrelles::testing::setPlain;

using namespace gyrelles::editor;
namespace analysis = gyrelles::analysis;

class AnalysisEditorTest : public EditorFixture
{
protected:
    // Sequencer n's boxes as the user sets them (each handler runs).
    void setSequencer(int n, int type, int beats, int steps, int speed = 1, int offsetId = 1)
    {
        const std::pair<Ctl, int> boxes[] = {{Ctl::EuclideanType, type},
                                             {Ctl::EuclideanBeats, beats},
                                             {Ctl::EuclideanSteps, steps},
                                             {Ctl::EuclideanSpeed, speed},
                                             {Ctl::EuclideanOffset, offsetId}};
        for (const auto& [family, id] : boxes)
            editor->combo(family, n).setSelectedId(id, juce::sendNotificationSync);
    }

    void setSwitches(int n, bool inverted, bool reversed)
    {
        editor->toggle(Ctl::EuclideanInverted, n).setToggleState(inverted, juce::sendNotificationSync);
        editor->toggle(Ctl::EuclideanReversed, n).setToggleState(reversed, juce::sendNotificationSync);
    }

    // A fresh instance's first frame generates its settings: tests start from known rhythms (only
    // sequencer 1 active, 4 of 16) and a pitch path without kills or mutes.
    void knownSettings()
    {
        setSequencer(1, 4, 16, 4);
        setSwitches(1, false, false);
        for (int n = 2; n <= 4; ++n)
        {
            setSequencer(n, 1, 16, 4);
            setSwitches(n, false, false);
        }
        for (int step = 1; step <= 21; ++step)
            editor->toggle(Ctl::KillToggle, step).setToggleState(false, juce::sendNotificationSync);
        for (int step = 1; step <= 8; ++step)
            editor->toggle(Ctl::VelocityMute, step).setToggleState(false, juce::sendNotificationSync);
        editor->combo(Ctl::MasterLoop).setSelectedId(1, juce::sendNotificationSync);
        pump();
    }

    // Frames until the changes made between them have reached the published loop length.
    void settle()
    {
        pump();
        frame();
        frame();
    }

    gyrelles::editor::EditorState& st() { return editor->state(); }
};

TEST_F(AnalysisEditorTest, ViewerShowsThePatternsOfTheControls)
{
    showPage(3);
    knownSettings();
    setSequencer(1, 4, 8, 3, 2, 3);
    setSwitches(1, true, false);
    setSequencer(2, 3, 34, 5, 16, 34);
    settle();

    analysis::Pattern expected;
    const int period = analysis::buildPattern({4, 8, 3, 3, 2, true, false}, expected);
    ASSERT_EQ(period, 16);
    for (int p = 0; p < analysis::kPatternCells; ++p)
        ASSERT_EQ(editor->patternCell(1, p), expected[static_cast<std::size_t>(p)]) << p;

    // The longest cycle fills the array and no further.
    int onsets = 0;
    for (int p = -5; p < analysis::kPatternCells + 40; ++p)
        onsets += editor->patternCell(2, p);
    EXPECT_EQ(onsets, 5);
    EXPECT_EQ(editor->patternCell(5, 0), 0);
}

// A box with no item selected reads the parameter it is bound to (what the engine plays).
TEST_F(AnalysisEditorTest, BoxWithoutItemReadsItsParameter)
{
    frame();
    knownSettings();
    setPlain(*processor, "EuclideanBeats_2", 20.0f);
    setPlain(*processor, "EuclideanOffset_2", 1.0f);
    setPlain(*processor, "EuclideanSpeed_2", 3.0f);
    pump();
    for (auto family : {Ctl::EuclideanBeats, Ctl::EuclideanSpeed, Ctl::EuclideanOffset})
        editor->combo(family, 2).setSelectedId(0, juce::dontSendNotification);
    EXPECT_EQ(sequencerSetting(*editor, Ctl::EuclideanBeats, 2), 20);
    EXPECT_EQ(sequencerSetting(*editor, Ctl::EuclideanSpeed, 2), 3);
    EXPECT_EQ(sequencerSetting(*editor, Ctl::EuclideanOffset, 2), 1);

    editor->combo(Ctl::EuclideanType, 2).setSelectedId(3, juce::sendNotificationSync);
    showPage(3);
    settle();
    EXPECT_EQ(st().cycles.LCM, 240); // 16 and 20 x 3
    EXPECT_GE(st().EuclideanViewer, 1);
}

TEST_F(AnalysisEditorTest, LoopLengthPublishedToTheEngine)
{
    frame();
    knownSettings();
    editor->toggle(Ctl::IncludePitch).setToggleState(false, juce::sendNotificationSync);
    struct Sequencer
    {
        int type, beats, speed;
    };
    struct Case
    {
        const char* what;
        std::array<Sequencer, 4> sequencers;
        int lcm;
        float published;
    };
    const Case cases[] = {
        {"16 and 12, rhythm only", {{{3, 16, 1}, {3, 12, 1}, {1, 5, 1}, {1, 7, 1}}}, 48, 48.0f},
        {"pitch only", {{{2, 16, 1}, {2, 12, 1}, {1, 5, 1}, {1, 7, 1}}}, 1, 1.0f},
        {"the worst four", {{{3, 31, 16}, {3, 29, 15}, {3, 23, 13}, {3, 19, 11}}}, INT_MAX, 2147483520.0f},
        {"sequencer 2 switched to Not Active", {{{3, 16, 1}, {1, 12, 1}, {1, 5, 1}, {1, 7, 1}}}, 16, 16.0f},
    };
    for (const auto& c : cases)
    {
        for (int n = 1; n <= 4; ++n)
        {
            const auto& s = c.sequencers[static_cast<std::size_t>(n - 1)];
            setSequencer(n, s.type, s.beats, 1, s.speed);
        }
        settle();
        EXPECT_EQ(st().cycles.LCM, c.lcm) << c.what;
        EXPECT_FLOAT_EQ(processor->lcmCell.load(), c.published) << c.what;
    }
}

// "Not Active" on page 3: the viewer's own recomputation drops the sequencer.
TEST_F(AnalysisEditorTest, NotActiveRecomputesOnTheViewer)
{
    showPage(3);
    knownSettings();
    setSequencer(2, 3, 12, 5);
    settle();
    EXPECT_EQ(st().cycles.LCM, 48);

    // Only the sequencer's own change flag is raised, as a morph or the host would leave it: the
    // parameter moves and its box follows without notice.
    setPlain(*processor, "EuclideanType_2", 1.0f);
    editor->combo(Ctl::EuclideanType, 2).setSelectedId(1, juce::dontSendNotification);
    st().flags.Euclidean_Changed[2] = true;
    editor->timerTick();
    editor->timerTick();
    EXPECT_EQ(st().cycles.LCM, 16);
    EXPECT_FLOAT_EQ(processor->lcmCell.load(), 16.0f);
}

TEST_F(AnalysisEditorTest, PitchPeriodVerifiedOnConsecutiveRuns)
{
    showPage(3);
    knownSettings();
    editor->toggle(Ctl::IncludePitch).setToggleState(true, juce::sendNotificationSync);
    editor->slider(Ctl::BarSlider, Bar::Path).setValue(5.0, juce::sendNotificationSync);
    editor->slider(Ctl::BarSlider, Bar::PitchSteps).setValue(8.0, juce::sendNotificationSync);
    editor->combo(Ctl::StepSize).setSelectedId(2, juce::sendNotificationSync);
    setSequencer(1, 2, 16, 16);
    settle();
    for (int run = 0; run < 2; ++run)
    {
        editor->findPitchSequence();
        editor->LowestCommonMultiple();
        EXPECT_TRUE(st().cycles.LCM_PP_verified) << run;
        EXPECT_EQ(st().cycles.TotalPitchCountForLCM, 24) << run;
        EXPECT_EQ(st().cycles.stepsInSequence, 24) << run;
    }
    frame();
    EXPECT_EQ(editor->label(Ctl::ViewerText, 3).getText(),
              "Current Pitch Sequence [ 24 notes ] Length is 24  x 16ths ");
}

// The step size stored as 21 has no item in its box: the simulation moves by the parameter's 21,
// and counts 21 pitch steps where the slider says 22.
TEST_F(AnalysisEditorTest, SimulationUsesTheEnginesValues)
{
    frame();
    knownSettings();
    editor->slider(Ctl::BarSlider, Bar::Path).setValue(1.0, juce::sendNotificationSync);
    editor->slider(Ctl::BarSlider, Bar::PitchSteps).setValue(4.0, juce::sendNotificationSync);
    setPlain(*processor, "stepSize", 21.0f);
    setSequencer(1, 2, 16, 16);
    pump();
    ASSERT_EQ(editor->combo(Ctl::StepSize).getSelectedId(), 0);
    editor->findPitchSequence();
    EXPECT_TRUE(st().cycles.LCM_PP_verified);
    EXPECT_EQ(st().cycles.stepsInSequence, 4);

    editor->slider(Ctl::BarSlider, Bar::PitchSteps).setValue(22.0, juce::sendNotificationSync);
    setPlain(*processor, "stepSize", 1.0f);
    pump();
    editor->findPitchSequence();
    EXPECT_EQ(st().cycles.stepsInSequence, 21);
}

TEST_F(AnalysisEditorTest, ListingAndTextsOverTheDataSet)
{
    showPage(5);
    knownSettings();
    frame();
    ASSERT_EQ(editor->combo(Ctl::SubSets).getSelectedId(), 3);
    setSequencer(1, 4, 12, 5);
    pump();
    frame();
    const auto& result = processor->instanceState().view.analysis.listing.result();
    EXPECT_GT(result.Active_Subsets_Counter, 0);
    EXPECT_EQ(editor->label(Ctl::SetLabel).getText(),
              "SET :KE(12,5) [prime] - " + juce::String(result.Active_Subsets_Counter) + " related subsets");
    EXPECT_EQ(editor->label(Ctl::VectorLabel).getText(), "E(12,5)p");
    EXPECT_EQ(editor->label(Ctl::RelationLabel, 0).getText(),
              "Prime [" + juce::String(result.formTotals[0]) + "]");

    // At 100 % fewer vectors remain.
    const int at70 = result.Active_Subsets_Counter;
    editor->slider(Ctl::SubsetVarianceSlider).setValue(100.0, juce::sendNotificationSync);
    frame();
    EXPECT_LT(processor->instanceState().view.analysis.listing.result().Active_Subsets_Counter, at70);
    EXPECT_EQ(gyrelles::relations::relationParseCount(), 0);
}

// A pick on the grid loads sequencer 1, switches and parameters included; the base follows it in
// the progressive modes only.
TEST_F(AnalysisEditorTest, GridPickLoadsSequencerOne)
{
    for (int mode : {1, 3})
    {
        close();
        open();
        showPage(5);
        knownSettings();
        setSequencer(1, 4, 12, 5);
        editor->combo(Ctl::SubSets).setSelectedId(mode, juce::sendNotificationSync);
        pump();
        frame();
        // A listed vector of another form than P.
        const auto& result = processor->instanceState().view.analysis.listing.result();
        int beats = 0, steps = 0;
        for (int b = 5; b <= 32 && beats == 0; ++b)
            for (int s = 3; s <= b - 2 && beats == 0; ++s)
                if (result.marked(b, s) && result.recordedForm(b, s) != 0 && b != 12)
                    beats = b, steps = s;
        ASSERT_NE(beats, 0) << "mode " << mode;
        const auto form = analysis::switchesOf(result.recordedForm(beats, steps));

        st().Current_Vector_Beats = beats;
        st().Current_Vector_Steps = steps;
        editor->Load_Base_Vector(1);
        pump();
        EXPECT_EQ(editor->combo(Ctl::EuclideanBeats, 1).getSelectedId(), beats);
        EXPECT_EQ(editor->combo(Ctl::EuclideanSteps, 1).getSelectedId(), steps);
        EXPECT_EQ(plain(*processor, "EuclideanBeats_1"), static_cast<float>(beats));
        EXPECT_EQ(plain(*processor, "EuclideanInverted_1") != 0.0f, form.inverse);
        EXPECT_EQ(plain(*processor, "EuclideanReversed_1") != 0.0f, form.retrograde);
        EXPECT_EQ(processor->instanceState().view.analysis.vectors.base.beats, mode == 1 ? 12 : beats)
            << "mode " << mode;
        EXPECT_EQ(processor->instanceState().view.analysis.vectors.playing.beats, beats);

        // A cell no box can hold loads nothing.
        st().Current_Vector_Beats = 0;
        editor->Load_Base_Vector(1);
        pump();
        EXPECT_EQ(editor->combo(Ctl::EuclideanBeats, 1).getSelectedId(), beats);
    }
}

TEST_F(AnalysisEditorTest, MatrixWithEmptyListsLeavesSequencerOne)
{
    frame();
    knownSettings();
    setSequencer(1, 4, 13, 5);
    setSwitches(1, true, false);
    pump();
    auto& instance = processor->instanceState();
    instance.Loop_Master_Counter = 6;
    editor->AutoGenerateMappedMatrix(7);
    pump();
    EXPECT_EQ(instance.Local_Loop_Counter_2, 2);
    EXPECT_EQ(editor->combo(Ctl::EuclideanBeats, 1).getSelectedId(), 13);
    EXPECT_EQ(editor->combo(Ctl::EuclideanSteps, 1).getSelectedId(), 5);
    EXPECT_TRUE(editor->toggle(Ctl::EuclideanInverted, 1).getToggleState());
    EXPECT_FALSE(editor->toggle(Ctl::EuclideanReversed, 1).getToggleState());
}

// The matrix plays from the lists of the last "Generate Auto Komplex" listing, draws from the
// instance's generator (never rand()), writes both switches whatever they were and takes them to
// the parameters, and moves the playing vector even when Beats and Steps stay.
TEST_F(AnalysisEditorTest, MatrixLoadsSequencerOneFromTheSharedLists)
{
    showPage(5);
    knownSettings();
    // In "Generate Auto Komplex" both groups follow sequencer 1 until frozen.
    editor->combo(Ctl::SubSets).setSelectedId(5, juce::sendNotificationSync);
    pump();
    setSequencer(1, 4, 16, 5);
    pump();
    frame();
    ASSERT_EQ(processor->instanceState().view.analysis.vectors.groupA.steps, 5);
    const auto& lists = processor->instanceState().view.analysis.shared.lists();
    ASSERT_GE(lists.shared, 2);
    editor->combo(Ctl::SubSets).setSelectedId(6, juce::sendNotificationSync);
    pump();

    auto& instance = processor->instanceState();
    std::srand(7);
    const int untouched = std::rand();
    for (int counter = 1; counter <= 12; ++counter)
    {
        setSwitches(1, true, true);
        instance.Loop_Master_Counter = counter;
        const auto generatorBefore = instance.matrixRandom;
        std::srand(7);
        st().flags.Euclidean_Changed[1] = false;
        editor->AutoGenerateMappedMatrix(6);
        EXPECT_EQ(std::rand(), untouched) << "the matrix drew from rand()";
        // The playing vector and the regeneration follow at once, whether or not Beats and Steps
        // changed (only a change sends the boxes' notices).
        const analysis::Vector controls{editor->combo(Ctl::EuclideanBeats, 1).getSelectedId(),
                                        editor->combo(Ctl::EuclideanSteps, 1).getSelectedId(),
                                        editor->toggle(Ctl::EuclideanInverted, 1).getToggleState(),
                                        editor->toggle(Ctl::EuclideanReversed, 1).getToggleState()};
        EXPECT_TRUE(processor->instanceState().view.analysis.vectors.playing == controls);
        EXPECT_TRUE(st().flags.Euclidean_Changed[1]);
        EXPECT_NE(instance.matrixRandom, generatorBefore);
        EXPECT_GE(instance.Matrix_Structure, 1);
        EXPECT_LE(instance.Matrix_Structure, 10);
        pump();

        const bool inverse = editor->toggle(Ctl::EuclideanInverted, 1).getToggleState();
        const bool retrograde = editor->toggle(Ctl::EuclideanReversed, 1).getToggleState();
        EXPECT_EQ(plain(*processor, "EuclideanInverted_1") != 0.0f, inverse);
        EXPECT_EQ(plain(*processor, "EuclideanReversed_1") != 0.0f, retrograde);
        const analysis::SharedEntry loaded{editor->combo(Ctl::EuclideanBeats, 1).getSelectedId(),
                                           editor->combo(Ctl::EuclideanSteps, 1).getSelectedId(),
                                           analysis::formOf(inverse, retrograde)};
        bool listed = false;
        for (const auto& group : lists.lists)
            for (const auto& list : group)
                listed = listed || std::find(list.begin(), list.end(), loaded) != list.end();
        EXPECT_TRUE(listed) << loaded.beats << "," << loaded.steps << "." << loaded.form;
        EXPECT_EQ(processor->instanceState().view.analysis.vectors.playing.form(), loaded.form);
        EXPECT_EQ(processor->instanceState().view.analysis.vectors.base.beats, 16);
    }
}

TEST_F(AnalysisEditorTest, ZoomedPitchViews)
{
    editor->slider(Ctl::PitchSlider, 1).setValue(12.0, juce::sendNotificationSync);
    editor->slider(Ctl::PitchSlider, 2).setValue(13.0, juce::sendNotificationSync);
    editor->combo(Ctl::RangeValue).setSelectedId(1, juce::dontSendNotification);

    // Elsewhere than on page 2 nothing happens.
    frame();
    st().flags.viewerChanged_Active = false;
    editor->checkCroppedView_1();
    EXPECT_FALSE(st().flags.viewerChanged_Active);

    showPage(2);
    editor->checkCroppedView_1();
    EXPECT_TRUE(st().flags.viewerChanged_Active);
    EXPECT_TRUE(editor->slider(Ctl::OctaveLowSlider, 1).isVisible());
    EXPECT_EQ(editor->slider(Ctl::OctaveLowSlider, 1).getValue(), 12.0);
    EXPECT_FALSE(editor->slider(Ctl::OctaveLowSlider, 2).isVisible());
    EXPECT_FALSE(editor->slider(Ctl::PitchSlider, 1).isVisible());

    editor->checkCroppedView_2();
    EXPECT_TRUE(editor->slider(Ctl::OctaveHighSlider, 2).isVisible());
    EXPECT_FALSE(editor->slider(Ctl::OctaveLowSlider, 1).isVisible());

    editor->checkCroppedView_All();
    EXPECT_TRUE(editor->slider(Ctl::PitchSlider, 2).isVisible());
    EXPECT_FALSE(editor->slider(Ctl::OctaveHighSlider, 2).isVisible());
}

TEST_F(AnalysisEditorTest, AddCCSwitchesTheMorphModeOff)
{
    frame();
    ASSERT_TRUE(editor->toggle(Ctl::MorphMode).getToggleState());
    editor->toggle(Ctl::ExpertMode).setToggleState(true, juce::dontSendNotification);
    editor->toggle(Ctl::InputMode, Mode::AddCC).setToggleState(true, juce::sendNotificationSync);
    st().flags.viewerChanged_Active = true;
    frame();
    EXPECT_FALSE(editor->toggle(Ctl::MorphMode).getToggleState());
    EXPECT_FALSE(editor->toggle(Ctl::ExpertMode).getToggleState());
    EXPECT_FALSE(editor->toggle(Ctl::Animation).getToggleState());
}

} // namespace

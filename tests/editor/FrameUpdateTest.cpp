// The frame update a timer tick runs: its order within one tick, page switching, the viewer
// length published to the engine, the first frame's work, and that frames, opening and resizing
// leave the user's parameters alone. Two instances with editors open never touch each other.
#include "EditorFixture.h"
#include "support/PluginRig.h"

#include "engine/ParameterTable.h"

#include <array>
#include <vector>

namespace
{

using gyrelles::testing::setPlain;

using namespace gyrelles::editor;

std::vector<float> parameterValues(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void expectSameParameters(const std::vector<float>& before, TolvaneProcessor& p, const std::string& step)
{
    const auto after = parameterValues(p);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < gyrelles::kNumParameters; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << gyrelles::parameterTable()[i].id << " changed by " << step;
}

using FrameUpdateTest = EditorFixture;

TEST_F(FrameUpdateTest, APageSwitchAndThePageItShowsHappenInTheSameTick)
{
    // Page 3's toggle on: the same tick switches page, fills the viewer texts and leaves page 5's
    // reminder raised for when that page is shown.
    frame(); // an editor's first frame shows page 0
    editor->toggle(Ctl::PageToggle, 3).setToggleState(true, juce::sendNotificationSync);
    frame();
    EXPECT_EQ(pages().current(), 3);
    EXPECT_TRUE(editor->state().viewer.drawn);
    EXPECT_TRUE(editor->label(Ctl::ViewerText, 1).getText().startsWith(" Composite Rhythm repeat: "));
    EXPECT_TRUE(editor->state().flags.Do_Update_Page_5);

    // Flags raised between two ticks are consumed by the next one.
    auto& flags = editor->state().flags;
    flags.viewerChanged_Active = flags.SequencerLiveCheck_Active = flags.VelocityLiveCheck_Active = true;
    flags.updateQuantised_Active = flags.GenerateSubsetLink_Active = flags.sliderToMouse_Activate = true;
    frame();
    for (bool raised :
         {flags.viewerChanged_Active, flags.SequencerLiveCheck_Active, flags.VelocityLiveCheck_Active,
          flags.updateQuantised_Active, flags.GenerateSubsetLink_Active, flags.sliderToMouse_Activate})
        EXPECT_FALSE(raised);
    EXPECT_FALSE(flags.StepViewChanged);

    showPage(5);
    EXPECT_FALSE(flags.Do_Update_Page_5);
    EXPECT_EQ(editor->label(Ctl::SequencerCaption, 1).getText(), "Primary Rhythm");
    showPage(3);
    EXPECT_EQ(editor->label(Ctl::SequencerCaption, 1).getText(), "Sequencer I");
}

TEST_F(FrameUpdateTest, PageTogglesSwitchToTheHighestAndANewEditorStartsOnPage0)
{
    frame();
    editor->toggle(Ctl::PageToggle, 2).setToggleState(true, juce::dontSendNotification);
    editor->toggle(Ctl::PageToggle, 4).setToggleState(true, juce::dontSendNotification);
    frame();
    EXPECT_EQ(pages().current(), 4);

    close();
    open();
    frame();
    EXPECT_EQ(pages().current(), 0);
    EXPECT_TRUE(editor->toggle(Ctl::PageToggle, 0).getToggleState());
}

TEST_F(FrameUpdateTest, EachPageShowsOnlyItsOwnSelectorsAndMatrixGroup)
{
    struct Case
    {
        Ctl family;
        int number;
        int pages; // bit p: shown on page p
    };
    const Case cases[] = {
        {Ctl::MorphSensitivitySlider, 0, 0b000001},
        {Ctl::MorphSensitivityLabel, 0, 0b000001},
        {Ctl::KMapToggle, 1, 0b100000},
        {Ctl::KMapToggle, 2, 0b100000},
        {Ctl::GroupLetterLabel, 0, 0b100000},
        {Ctl::GroupALabel, 0, 0b100000},
        {Ctl::GroupBLabel, 0, 0b100000},
        {Ctl::Randomizer, 0, 0b000000},     // "ActivateRandomizer" off
        {Ctl::ViewerSelector, 0, 0b000000}, // "ActivateViewer" off
    };
    for (int page = 0; page < 6; ++page)
    {
        showPage(page);
        for (const auto& c : cases)
            EXPECT_EQ(control(c.family, c.number).isVisible(), ((c.pages >> page) & 1) != 0)
                << "page " << page << ": " << control(c.family, c.number).getComponentID();
    }
}

TEST_F(FrameUpdateTest, RandomiserWinsOverTheViewerSelector)
{
    showPage(3);
    editor->toggle(Ctl::ActivateRandomizer).setToggleState(true, juce::dontSendNotification);
    editor->toggle(Ctl::ActivateViewer).setToggleState(true, juce::dontSendNotification);
    frame();
    EXPECT_TRUE(editor->combo(Ctl::Randomizer).isVisible());
    EXPECT_FALSE(editor->combo(Ctl::ViewerSelector).isVisible());
    EXPECT_FALSE(editor->toggle(Ctl::ActivateViewer).getToggleState());
}

// Sets the four sequencers' types and lengths (id 1 "Not Active" for an unused one) and the
// master loop, as a host's automation would, with speeds of 1 and no offset.
void setRhythms(TolvaneProcessor& p, std::array<int, 4> types, std::array<int, 4> lengths, int masterLoopId)
{
    for (int n = 1; n <= 4; ++n)
    {
        const auto suffix = "_" + std::to_string(n);
        setPlain(p, ("EuclideanType" + suffix).c_str(),
                 static_cast<float>(types[static_cast<std::size_t>(n - 1)]));
        setPlain(p, ("EuclideanBeats" + suffix).c_str(),
                 static_cast<float>(lengths[static_cast<std::size_t>(n - 1)]));
        setPlain(p, ("EuclideanSteps" + suffix).c_str(), 3.0f);
        setPlain(p, ("EuclideanSpeed" + suffix).c_str(), 1.0f);
        setPlain(p, ("EuclideanOffset" + suffix).c_str(), 1.0f);
    }
    setPlain(p, "masterLoop", static_cast<float>(masterLoopId));
}

TEST_F(FrameUpdateTest, ViewerLengthAndTheLoopLengthPublishedToTheEngine)
{
    frame();
    auto& s = editor->state();
    struct Case
    {
        std::array<int, 4> types;   // 1 "Not Active", 3 "Rhythm Only"
        std::array<int, 4> lengths; // "Length in Steps"
        int masterLoopId;           // 1 "Off"
        float published;            // what lcmCell holds afterwards (7: untouched)
        int viewer;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {16, 12, 16, 16}, 1, 7.0f, 16},     // no sequencer active: nothing changes
        {{3, 3, 1, 1}, {16, 12, 16, 16}, 1, 48.0f, 48},    // 16 and 12 repeat together after 48
        {{3, 3, 1, 1}, {34, 33, 16, 16}, 1, 1122.0f, 256}, // published in full, the viewer clamped
        {{3, 3, 1, 1}, {16, 12, 16, 16}, 9, 7.0f, 8},      // a master loop of 8: nothing published
    };
    for (const auto& c : cases)
    {
        setRhythms(*processor, c.types, c.lengths, c.masterLoopId);
        editor->toggle(Ctl::IncludePitch).setToggleState(false, juce::dontSendNotification);
        showPage(3); // the viewer recomputes the cycle lengths
        processor->lcmCell = 7.0f;
        s.EuclideanViewer = 16;
        frame();
        EXPECT_FLOAT_EQ(processor->lcmCell.load(), c.published) << c.lengths[0] << " " << c.masterLoopId;
        EXPECT_EQ(s.EuclideanViewer, c.viewer) << c.lengths[0] << " " << c.masterLoopId;
        EXPECT_GE(s.viewer.cells, 1);
    }
}

// A fresh instance's first editor sets the loop to 16 steps; an instance restored from a project
// or given settings by automation keeps every parameter as it is.
TEST(FrameUpdateFirstRun, WritesParametersOnlyForAFreshInstance)
{
    const auto runFirstFrames = [](TolvaneProcessor& p)
    {
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
        for (int i = 0; i < 3; ++i)
            editor->frameUpdate();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        p.editorBeingDeleted(editor.get());
    };

    TolvaneProcessor fresh;
    runFirstFrames(fresh);
    EXPECT_FLOAT_EQ(fresh.parameters.getRawParameterValue("masterLoop")->load(), 17.0f);
    EXPECT_TRUE(fresh.instanceState().firstRunDone());

    // The first-run work runs once per instance: a second editor leaves a changed loop alone.
    setPlain(fresh, "masterLoop", 5.0f);
    runFirstFrames(fresh);
    EXPECT_FLOAT_EQ(fresh.parameters.getRawParameterValue("masterLoop")->load(), 5.0f);

    TolvaneProcessor automated;
    setPlain(automated, "EuclideanBeats_2", 12.0f);
    const auto automatedBefore = parameterValues(automated);
    runFirstFrames(automated);
    expectSameParameters(automatedBefore, automated, "the first frames of an automated instance");

    juce::MemoryBlock chunk; // a project saved with every value at its default and its states set
    TolvaneProcessor saved;
    saved.savedStatesChanged();
    saved.getStateInformation(chunk);
    TolvaneProcessor restored;
    restored.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    const auto restoredBefore = parameterValues(restored);
    runFirstFrames(restored);
    expectSameParameters(restoredBefore, restored, "the first frames of a restored instance");
}

// A restored project with values away from the defaults: opening, frames on every page, a size
// request and reopening never write a parameter.
TEST(FrameUpdateParameters, OpeningFramesResizingAndReopeningKeepTheProject)
{
    TolvaneProcessor source;
    const std::pair<const char*, float> values[] = {
        {"EuclideanBeats_1", 8},   {"EuclideanSteps_1", 3}, {"EuclideanOffset_1", 2},
        {"EuclideanSpeed_1", 2},   {"EuclideanType_2", 2},  {"stepSize", 3},
        {"legatoLoop", 4},         {"ratchetLoop", 5},      {"ratchetValue", 3},
        {"masterLoop", 9},         {"addController", 7},    {"midiControl2", 12},
        {"midiControl4", 3},       {"midiControl5", 40},    {"midiControl7", 1},
        {"midiControl11", 1},      {"midiControl14", 1},    {"Arpeggiator_1", 1},
        {"midiSequencer3", 1},     {"midiSequencer25", 1},  {"Morph_Sensitivity", 70},
        {"Sequencer_Morph_X", 20}, {"midiPitch4", 70},      {"midiVolume2", 12}};
    for (const auto& [id, value] : values)
        setPlain(source, id, value);
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);

    TolvaneProcessor p;
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    const auto before = parameterValues(p);
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        expectSameParameters(before, p, "opening");
        for (int page : {0, 1, 2, 3, 5, 0})
        {
            editor->toggle(Ctl::PageToggle, page).setToggleState(true, juce::sendNotificationSync);
            for (int i = 0; i < 3; ++i)
                editor->timerTick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
            expectSameParameters(before, p, "frames on page " + std::to_string(page));
        }
        editor->setSize(876, 500);
        editor->setSize(875, 500);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        expectSameParameters(before, p, "a size change");
        p.editorBeingDeleted(editor.get());
    }
}

TEST(FrameUpdateInstances, TwoInstancesWithEditorsOpenDoNotInteract)
{
    TolvaneProcessor a, b;
    std::unique_ptr<TolvaneProcessorEditor> ea(
        dynamic_cast<TolvaneProcessorEditor*>(a.createEditorIfNeeded()));
    std::unique_ptr<TolvaneProcessorEditor> eb(
        dynamic_cast<TolvaneProcessorEditor*>(b.createEditorIfNeeded()));
    for (auto* e : {ea.get(), eb.get()})
    {
        e->stopTimer(); // the test runs the ticks itself
        e->frameUpdate();
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    setRhythms(a, {3, 3, 1, 1}, {16, 12, 16, 16}, 1);
    setRhythms(b, {3, 1, 1, 1}, {10, 16, 16, 16}, 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

    for (auto* e : {ea.get(), eb.get()})
    {
        e->toggle(Ctl::IncludePitch).setToggleState(false, juce::dontSendNotification);
        e->toggle(Ctl::PageToggle, 3).setToggleState(true, juce::sendNotificationSync);
    }
    eb->frameUpdate();
    eb->toggle(Ctl::PageToggle, 1).setToggleState(true, juce::sendNotificationSync);
    for (int i = 0; i < 5; ++i)
    {
        ea->timerTick();
        eb->timerTick();
    }
    EXPECT_EQ(ea->state().pages.current(), 3);
    EXPECT_EQ(eb->state().pages.current(), 1);
    EXPECT_FLOAT_EQ(a.lcmCell.load(), 48.0f);
    EXPECT_FLOAT_EQ(b.lcmCell.load(), 10.0f);
    EXPECT_FALSE(eb->combo(Ctl::EuclideanType, 1).isVisible());
    EXPECT_TRUE(ea->combo(Ctl::EuclideanType, 1).isVisible());

    a.editorBeingDeleted(ea.get());
    b.editorBeingDeleted(eb.get());
}

} // namespace

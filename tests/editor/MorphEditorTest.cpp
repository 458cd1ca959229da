// The morph pad through the editor: the ring buttons, the indicator's drag and release, the
// animation on the timer, the morph sliders, the morph toggles, and that opening the editor or
// recalling a project never morphs. The stored states and the morph themselves live in the
// instance (tests/instance); here the editor's part of them.
#include "EditorFixture.h"
#include "support/PluginRig.h"

#include "engine/ParameterTable.h"
#include "morph/PadGeometry.h"

#include <map>

namespace
{

using gyrelles::testing::plain;
using gyrelles::testing::setPlain;

using namespace gyrelles::editor;
namespace morph = gyrelles::morph;

std::vector<float> parameterValues(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (const auto& entry : gyrelles::parameterTable())
        values.push_back(p.parameters.getRawParameterValue(entry.id)->load());
    return values;
}

// Three states apart in a blended item (gate), a switched group (kills) and a box (Beats 1).
void giveDistinctStates(TolvaneProcessor& p)
{
    morph::StoredState s1, s2, s3;
    s1.GateLength = 3000;
    s2.GateLength = s3.GateLength = 1000;
    for (int n : {3, 4, 5, 6})
        s2.Kill[static_cast<std::size_t>(n)] = true;
    s2.ES[1].Beats = 20;
    auto& m = p.instanceState().morph;
    m.setStoredState(1, s1);
    m.setStoredState(2, s2);
    m.setStoredState(3, s3);
}

juce::MemoryBlock chunkOf(TolvaneProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

// Counts what reaches the host per parameter index.
struct HostLog : juce::AudioProcessorListener
{
    std::map<int, int> changes, begins, ends;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        ++changes[index];
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        ++begins[index];
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ends[index]; }
};

class MorphEditorTest : public EditorFixture
{
protected:
    void click(float x, float y)
    {
        editor->mouseDown(mouseAt(x, y));
        editor->mouseUp(mouseAt(x, y));
    }
    morph::Point corner(int k) { return morph::corner(morph::padGeometry(), k); }
    gyrelles::MorphInstance& instance() { return processor->instanceState().morph; }
};

// Two clicks on a store ring store, one only arms; a click on a load disc loads on release, puts
// the indicator on the corner, switches "Animate" off and lets the indicator rest there. Whole
// numbers are stored truncated, real numbers as they are, a velocity mute as on.
TEST_F(MorphEditorTest, RingButtonsStoreAndLoad)
{
    frame();
    setPlain(*processor, "midiControl8", 60.5f);
    setPlain(*processor, "midiControl5", 64.5f);
    setPlain(*processor, "midiVelocityMute_2", 1.0f);
    setPlain(*processor, "EuclideanBeats_3", 5.0f);
    const auto c3 = corner(3);
    const auto stateBefore = instance().storedState(3);
    click(c3.x, c3.y + 36); // the store ring of corner 3
    EXPECT_EQ(editor->state().pad.Button_Armed, 43);
    EXPECT_EQ(instance().storedState(3), stateBefore);
    click(c3.x, c3.y + 36);
    EXPECT_EQ(editor->state().pad.Button_Armed, 0);
    EXPECT_EQ(instance().storedState(3).SequencerHumanise, 60);

    for (const char* id : {"midiControl8", "midiControl5", "midiVelocityMute_2", "EuclideanBeats_3"})
        setPlain(
            *processor, id,
            gyrelles::parameterTable()[static_cast<std::size_t>(gyrelles::parameterIndex(id))].defaultValue);
    editor->toggle(Ctl::Animation).setToggleState(true, juce::sendNotificationSync);
    instance().Gyrelle_Solo = false;
    click(c3.x + 5, c3.y - 5); // the load disc
    pump();
    frame();
    EXPECT_EQ(plain(*processor, "midiControl8"), 60.0f);
    EXPECT_EQ(plain(*processor, "midiControl5"), 64.5f);
    EXPECT_EQ(plain(*processor, "midiVelocityMute_2"), 1.0f);
    EXPECT_EQ(plain(*processor, "EuclideanBeats_3"), 5.0f);
    EXPECT_EQ(editor->combo(Ctl::EuclideanBeats, 3).getSelectedId(), 5);
    EXPECT_EQ(editor->state().pad.currentX_i, c3.x);
    EXPECT_EQ(editor->state().pad.currentY_i, c3.y);
    EXPECT_FALSE(editor->toggle(Ctl::Animation).getToggleState());
    EXPECT_TRUE(editor->state().Gyrelle_Solo);
}

TEST_F(MorphEditorTest, RandomiseRingSetsTheLevelAfterward)
{
    frame();
    const auto c2 = corner(2);
    processor->instanceState().Randomisation_Level = 1;
    click(c2.x + 20, c2.y);
    EXPECT_EQ(editor->state().pad.Button_Armed, 32);
    EXPECT_EQ(processor->instanceState().Randomisation_Level, 1);
    click(c2.x + 20, c2.y);
    EXPECT_EQ(processor->instanceState().Randomisation_Level, 2);
    EXPECT_EQ(editor->state().pad.Button_Armed, 0);
}

// Dragging the indicator morphs; the morph position is one gesture from grab to release, and an
// editor closed during a drag ends it.
TEST_F(MorphEditorTest, DragMorphsInsideOneGesture)
{
    frame();
    giveDistinctStates(*processor);
    instance().Gyrelle_Solo = false;
    HostLog log;
    processor->addListener(&log);
    const auto start = morph::sliderToPixel(morph::padGeometry(), 50, 30);
    processor->instanceState().morph.moveTo(50, 30, processor->morphDriver());
    frame();
    log = {};
    editor->mouseDown(mouseAt(start.x, start.y));
    EXPECT_TRUE(editor->state().pad.Hitted_1);
    editor->mouseDrag(mouseAt(438, 180));
    editor->mouseDrag(mouseAt(438, 202));
    EXPECT_EQ(log.ends[gyrelles::param::morphY], 0);
    editor->mouseUp(mouseAt(438, 202)); // slider (50, 50.3): the indicator at (438, 201)
    EXPECT_EQ(log.begins[gyrelles::param::morphY], 1);
    EXPECT_EQ(log.ends[gyrelles::param::morphY], 1);
    EXPECT_NEAR(plain(*processor, "Sequencer_Morph_Y"), 50.3f, 1e-3f);
    EXPECT_EQ(plain(*processor, "midiControl3"), 2000.0f); // Aa 50: 3000 - 2000 * 50 / 100
    EXPECT_EQ(plain(*processor, "midiSequencer3"), 1.0f);
    frame();
    EXPECT_EQ(editor->state().pad.currentY_i, 201.0f);
    EXPECT_FALSE(editor->state().Gyrelle_Solo);

    editor->mouseDown(mouseAt(438, 201));
    editor->mouseDrag(mouseAt(438, 220));
    close();
    EXPECT_EQ(log.begins[gyrelles::param::morphY], 2);
    EXPECT_EQ(log.ends[gyrelles::param::morphY], 2);
    processor->removeListener(&log);
}

// A user's move of a morph slider morphs; so does the host's automation while the editor is closed,
// and the reopened editor shows the indicator where it went.
TEST_F(MorphEditorTest, SlidersAndAutomationMorph)
{
    frame();
    giveDistinctStates(*processor);
    editor->slider(Ctl::MorphYSlider).setValue(40.0, juce::sendNotificationSync);
    pump();
    frame();
    EXPECT_EQ(editor->state().pad.currentY_i, 170.0f); // 51 + 120, truncated as it lands just below
    EXPECT_FALSE(editor->state().Gyrelle_Solo);
    EXPECT_EQ(plain(*processor, "midiControl3"), 2221.0f); // Aa 109 / 280

    close();
    setPlain(*processor, "Sequencer_Morph_Y", 50.1f); // (438, 201): Aa 50
    waitForMorph();
    EXPECT_EQ(plain(*processor, "midiControl3"), 2000.0f);
    open();
    frame();
    EXPECT_EQ(editor->state().pad.currentY_i, 201.0f);
}

// Opening an editor, its frames, reopening it and recalling a project with another morph position
// change no parameter, even where a morph would.
TEST_F(MorphEditorTest, OpeningAndRecallingNeverMorph)
{
    giveDistinctStates(*processor);
    setPlain(*processor, "Sequencer_Morph_X", 20);
    setPlain(*processor, "Sequencer_Morph_Y", 70);
    setPlain(*processor, "midiControl3", 7000);
    processor->morphDriver().stateRestored();
    instance().Gyrelle_Solo = false;
    const auto project = chunkOf(*processor);
    const auto before = parameterValues(*processor);

    for (int round = 0; round < 2; ++round)
    {
        close();
        open();
        for (int i = 0; i < 3; ++i)
            editor->timerTick();
        pump();
        EXPECT_EQ(parameterValues(*processor), before) << "round " << round;
    }

    setPlain(*processor, "Sequencer_Morph_X", 50);
    setPlain(*processor, "Sequencer_Morph_Y", 50);
    waitForMorph();
    frame();
    EXPECT_NE(parameterValues(*processor), before); // a move morphs
    processor->setStateInformation(project.getData(), static_cast<int>(project.getSize()));
    pump();
    for (int i = 0; i < 3; ++i)
        editor->timerTick();
    pump();
    EXPECT_EQ(parameterValues(*processor), before);
}

// The first frame of a fresh instance generates its states and shows state 1; a restored instance's
// first frame generates, loads and writes nothing.
TEST(MorphEditorFirstRun, OnlyAFreshInstanceGeneratesAndLoads)
{
    for (const bool restored : {false, true})
    {
        TolvaneProcessor p;
        if (restored)
        {
            setPlain(p, "midiControl3", 5000);
            const auto chunk = chunkOf(p);
            p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        }
        giveDistinctStates(p);
        const auto before = parameterValues(p);
        const auto& m = p.instanceState().morph;
        const auto state2 = m.storedState(2);
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
        editor->frameUpdate();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        if (restored)
        {
            EXPECT_EQ(parameterValues(p), before);
            EXPECT_EQ(m.storedState(2), state2);
        }
        else
        {
            EXPECT_NE(m.storedState(2), state2);
            const auto& specs = morph::itemSpecs();
            const auto items = morph::toItems(m.storedState(1));
            for (std::size_t i = 0; i < specs.size(); ++i)
                EXPECT_EQ(plain(p, specs[i].parameterId.c_str()), morph::parameterValue(specs[i], items[i]))
                    << specs[i].parameterId;
        }
        p.editorBeingDeleted(editor.get());
    }
}

// "Animate" on at full speed moves the indicator every tick, as one gesture; off, it stops and the
// gesture ends. Even from a corner of slider space it keeps moving.
TEST_F(MorphEditorTest, AnimationMovesOnTheTimer)
{
    frame();
    setPlain(*processor, "AnimationSpeed", -33);
    editor->Adjust_Auto_FrameRate();
    EXPECT_EQ(editor->label(Ctl::AnimationSpeedLabel).getText(), "34 cycles per second");
    setPlain(*processor, "Sequencer_Morph_X", 50);
    setPlain(*processor, "Sequencer_Morph_Y", 0);
    waitForMorph();
    HostLog log;
    processor->addListener(&log);
    editor->toggle(Ctl::Animation).setToggleState(true, juce::sendNotificationSync);
    std::vector<float> ys;
    for (int i = 0; i < 30; ++i)
    {
        editor->timerTick();
        ys.push_back(editor->state().pad.currentY_i);
    }
    EXPECT_NE(ys.front(), ys.back());
    EXPECT_EQ(log.begins[gyrelles::param::morphX], 1);
    EXPECT_EQ(log.ends[gyrelles::param::morphX], 0);
    editor->toggle(Ctl::Animation).setToggleState(false, juce::sendNotificationSync);
    editor->timerTick();
    EXPECT_EQ(log.ends[gyrelles::param::morphX], 1);
    processor->removeListener(&log);

    setPlain(*processor, "AnimationSpeed", 33);
    editor->Adjust_Auto_FrameRate();
    EXPECT_EQ(editor->label(Ctl::AnimationSpeedLabel).getText(), "34 seconds per cycle");
}

// The morph toggles are the instance's: a new editor shows what the user set, a recalled project
// brings its own, and "Morph Mode" off stops the morph.
TEST_F(MorphEditorTest, MorphTogglesBelongToTheInstance)
{
    frame();
    pump(); // the first frame's own settings
    giveDistinctStates(*processor);
    editor->toggle(Ctl::MorphMode).setToggleState(false, juce::sendNotificationSync);
    editor->toggle(Ctl::OverrideToggle, Override::Swing).setToggleState(true, juce::sendNotificationSync);
    frame();
    EXPECT_FALSE(instance().options.morphMode);
    EXPECT_TRUE(instance().options.overrides[morph::Override::Swing]);
    const auto project = chunkOf(*processor);

    const auto before = parameterValues(*processor);
    setPlain(*processor, "Sequencer_Morph_Y", 40);
    waitForMorph();
    frame();
    const auto after = parameterValues(*processor);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i != static_cast<std::size_t>(gyrelles::param::morphY))
            EXPECT_EQ(after[i], before[i]) << gyrelles::parameterTable()[i].id;

    close();
    open();
    frame();
    EXPECT_FALSE(editor->toggle(Ctl::MorphMode).getToggleState());
    EXPECT_TRUE(editor->toggle(Ctl::OverrideToggle, Override::Swing).getToggleState());

    editor->toggle(Ctl::MorphMode).setToggleState(true, juce::sendNotificationSync);
    frame();
    EXPECT_TRUE(instance().options.morphMode);
    processor->setStateInformation(project.getData(), static_cast<int>(project.getSize()));
    frame();
    EXPECT_FALSE(editor->toggle(Ctl::MorphMode).getToggleState());
}

// The pad model the drawing reads: the geometry computed up front and the instance's indicator,
// also for the default morph position on the centre column.
TEST_F(MorphEditorTest, PadModelFollowsTheInstance)
{
    frame();
    const auto& pad = editor->state().pad;
    const auto& g = morph::padGeometry();
    EXPECT_EQ(pad.T1_x2, g.T1_x2);
    EXPECT_EQ(pad.currentX_i, g.T1_x1); // resting on corner 1
    EXPECT_EQ(pad.currentY_i, g.T1_y1);
    setPlain(*processor, "Sequencer_Morph_Y", 49);
    setPlain(*processor, "Sequencer_Morph_Y", 50.1f);
    waitForMorph();
    frame();
    EXPECT_EQ(pad.currentX_i, 438.0f);
    EXPECT_EQ(pad.currentY_i, 201.0f);
}

} // namespace

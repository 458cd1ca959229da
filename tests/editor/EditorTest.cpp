// The built editor: its controls by kind, bindings, combo items, bounds, pages and visibility.
#include "EditorFixture.h"

#include "editor/PageLogic.h"
#include "engine/ParameterTable.h"

#include <map>

using namespace gyrelles::editor;

namespace
{

using Items = std::vector<std::pair<int, std::string>>;

// Builds a run of consecutive items: ids go from firstId to lastId inclusive, and each text is the
// prefix followed by the item's offset from firstId plus firstText. For example, run(2, 5, 1)
// gives {2,"1"}, {3,"2"}, {4,"3"}, {5,"4"}, so ids and texts can be shifted against each other. If
// lastId is below firstId, the result is empty.
Items run(int firstId, int lastId, int firstText, const std::string& prefix = {})
{
    Items items;
    for (int id = firstId; id <= lastId; ++id)
        items.emplace_back(id, prefix + std::to_string(id - firstId + firstText));
    return items;
}

// Takes the first list by value, so the caller's list is left as it was. It then appends the
// second list in its own order, which matters because Items are compared by position.
Items join(Items a, const Items& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads a combo box's items in display order as (id, text) pairs. The result can then be compared
// with an expected Items list using ==, which checks ids, texts, order and count all at once.
Items itemsOf(const juce::ComboBox& box)
{
    Items items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.emplace_back(box.getItemId(i), box.getItemText(i).toStdString());
    return items;
}

using EditorTest = EditorFixture;

// Sorts every direct child of the content component into one of four kinds. The first successful
// dynamic_cast decides the kind, and anything that fits none of them counts as "other". That count
// must be zero, so the four counts together cover every child.
TEST_F(EditorTest, HoldsEveryControlAsAChildByKind)
{
    std::map<std::string, int> kinds;
    for (auto* child : editor->content().getChildren())
    {
        if (dynamic_cast<juce::Label*>(child) != nullptr)
            ++kinds["label"];
        else if (dynamic_cast<juce::ComboBox*>(child) != nullptr)
            ++kinds["combo"];
        else if (dynamic_cast<juce::Slider*>(child) != nullptr)
            ++kinds["slider"];
        else if (dynamic_cast<juce::ToggleButton*>(child) != nullptr)
            ++kinds["toggle"];
        else
            ++kinds["other"];
    }
    // These counts are for the whole editor at once, not for one page, so they hold whatever page
    // is on show.
    EXPECT_EQ(kinds["label"], 193);
    EXPECT_EQ(kinds["combo"], 31);
    EXPECT_EQ(kinds["slider"], 87);
    EXPECT_EQ(kinds["toggle"], 182);
    EXPECT_EQ(kinds["other"], 0);
    EXPECT_EQ(editor->getWidth(), 875);
    EXPECT_EQ(editor->getHeight(), 500);
    EXPECT_TRUE(editor->isResizable());
    // Integer division makes the expected timer interval 1000 / 34 = 29 ms. It is compared with
    // the value the fixture records when the editor opens.
    EXPECT_EQ(timerIntervalAtOpen, 1000 / 34);
    // Index 0 of the content's children belongs to page caption 0, which means that label is the
    // first child the content holds.
    EXPECT_EQ(editor->content().getChildComponent(0)->getComponentID(),
              editor->label(Ctl::PageCaption, 0).getComponentID());
}

// Every parameter has exactly one bound control, which follows a change of the parameter and
// writes the parameter when it is changed itself.
TEST_F(EditorTest, EveryParameterBoundOnceAndFollowed)
{
    // Counts the bound slots among all kNumControls control indices; only 191 of them carry a
    // parameter. The loop after this finds each parameter's control by its component id, which
    // must equal the parameter id.
    int bound = 0;
    for (int i = 0; i < kNumControls; ++i)
        bound += editor->isBound(i) ? 1 : 0;
    EXPECT_EQ(bound, 191);

    for (const auto& entry : gyrelles::parameterTable())
    {
        auto* child = editor->content().findChildWithID(entry.id);
        ASSERT_NE(child, nullptr) << entry.id;
        // For a switch, the value picked below flips the default between 0 and 1. Otherwise it is
        // minimum + 1, unless that equals the default, in which case it is the minimum. Example:
        // minimum 0 and default 1 give 0; minimum 0 and default 0 give 1.
        auto* parameter = processor->parameters.getParameter(entry.id);
        // A value away from the default that every kind of control can show.
        const float value =
            entry.isSwitch
                ? 1.0f - entry.defaultValue
                : (entry.defaultValue == entry.minimum + 1.0f ? entry.minimum : entry.minimum + 1.0f);
        // The step size handler keeps the step size below the pitch step count ("ARP 2" has set
        // it to 1 by now): give it room.
        if (entry.id == "stepSize")
        {
            // Raises "midiControl2" to 22 before "stepSize" is written. Without this, the step
            // size handler could clamp the written value, and the check below would see a
            // different number.
            auto* steps = processor->parameters.getParameter("midiControl2");
            steps->setValueNotifyingHost(steps->convertTo0to1(22.0f));
        }
        // "midiControl2" is always written as 22, the same room the "stepSize" branch gives. This
        // way, whatever the table's order, the pitch step count is never set back below a step
        // size that was already checked.
        const float shown = entry.id == "midiControl2" ? 22.0f : value;
        // The parameter is written as a plain value through convertTo0to1. The checks that follow
        // read the control straight after this call returns.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(shown));
        // Each control kind is checked its own way. A slider must match within 1e-3, a toggle must
        // be on exactly when the value is above 0.5, and a combo's selected id must equal the
        // value cut to an int, since ids stand for values.
        if (auto* s = dynamic_cast<juce::Slider*>(child))
            EXPECT_NEAR(s->getValue(), shown, 1.0e-3) << entry.id;
        else if (auto* t = dynamic_cast<juce::ToggleButton*>(child))
            EXPECT_EQ(t->getToggleState(), shown > 0.5f) << entry.id;
        else if (auto* c = dynamic_cast<juce::ComboBox*>(child))
            EXPECT_EQ(c->getSelectedId(), static_cast<int>(shown)) << entry.id;
        else
            ADD_FAILURE() << entry.id << " is bound to a control that cannot carry a value";
    }
}

TEST_F(EditorTest, NamedUnboundControlsCarryNoParameter)
{
    // Each name is the exact component id of an editor-only control, trailing underscore included
    // where shown.
    const std::vector<std::string> names = {"rangeValue",
                                            "randomizer",
                                            "cycleSequencer",
                                            "subSets",
                                            "Subset_Variance",
                                            "Parallel",
                                            "Legato",
                                            "Ratchet",
                                            "RealNoteName",
                                            "Octave_All",
                                            "Octave_1",
                                            "Octave_2",
                                            "MorphMode",
                                            "ExpertMode",
                                            "IncludePitch_LCM",
                                            "ExcludeRhythm",
                                            "Morph_Overider",
                                            "PitchSequencerLength_Overide",
                                            "PitchSequencerPath_Overide",
                                            "PitchSequencerRange_Overide",
                                            "PitchSequencerTranspose_Overide",
                                            "CompressInvert_Overide",
                                            "Humanise_Overide",
                                            "Swing_Overide",
                                            "GateLength_Overide",
                                            "VelocitySteps_Overide",
                                            "View_Sequencer",
                                            "Animation",
                                            "Subset_P",
                                            "Subset_I",
                                            "Subset_R",
                                            "Subset_RI",
                                            "Subset_Interval_",
                                            "Subset_Distribution_",
                                            "Subset_Hybrid_",
                                            "KMap_1_",
                                            "KMap_2_",
                                            "ActivateRandomizer",
                                            "ActivateViewer"};
    // Adds the six page toggles Page_0 to Page_5 and the 21 ids midiParallel_1 to midiParallel_21.
    // With the 39 names above, that makes 66.
    std::vector<std::string> all = names;
    for (int n = 0; n <= 5; ++n)
        all.push_back("Page_" + std::to_string(n));
    for (int n = 1; n <= 21; ++n)
        all.push_back("midiParallel_" + std::to_string(n));
    // Asserting the size first catches a slip in the list itself before any id is looked up.
    ASSERT_EQ(all.size(), 66u);
    for (const auto& name : all)
    {
        // Each id must exist as a child of the content, yet parameterIndex must give a negative
        // index, meaning no parameter of that id exists.
        EXPECT_NE(editor->content().findChildWithID(name), nullptr) << name;
        EXPECT_LT(gyrelles::parameterIndex(name), 0) << name;
    }
}

// Combo boxes store item ids, not item positions.
TEST_F(EditorTest, ComboBindingsStoreTheItemId)
{
    // Each case either picks an item in the box (select non-zero) or writes the parameter directly
    // (select 0). It then checks both the stored plain value and the id the box shows.
    const struct
    {
        const char* id;
        int select;   // item id chosen in the box (0: none, set the parameter instead)
        float stored; // parameter value
        int shown;    // selected id afterwards
    } cases[] = {
        {"addController", 65, 65.0f, 65}, // "Ctrl #64 [Sustain | on/off]"
        {"addController", 0, 75.0f, 75},     {"stepSize", 20, 20.0f, 20},
        {"stepSize", 0, 21.0f, 0}, // no item matches: nothing selected
        {"EuclideanBeats_3", 34, 34.0f, 34}, {"masterLoop", 0, 17.0f, 17},
    };
    // The step size handler keeps the step size below the pitch step count: give it room.
    auto* pitchSteps = processor->parameters.getParameter("midiControl2");
    // Gives the "stepSize" cases room. With the pitch step count at 22, the step size handler
    // keeps the stored 20 and 21 rather than lowering them.
    pitchSteps->setValueNotifyingHost(pitchSteps->convertTo0to1(22.0f));
    for (const auto& c : cases)
    {
        // The box is found by its component id, which is the same string as the parameter id.
        auto* box = dynamic_cast<juce::ComboBox*>(editor->content().findChildWithID(c.id));
        auto* parameter = processor->parameters.getParameter(c.id);
        ASSERT_NE(box, nullptr);
        // A non-zero select goes through setSelectedId with a synchronous notification, so the
        // box's own change path writes the parameter. A zero select writes the parameter and tests
        // the opposite direction.
        if (c.select != 0)
            box->setSelectedId(c.select, juce::sendNotificationSync);
        else
            parameter->setValueNotifyingHost(parameter->convertTo0to1(c.stored));
        // Worked cases: "masterLoop" 17 selects id 17, whose text is "16" because its items are
        // "Off" followed by run(2, 97, 1). "stepSize" 21 selects nothing, because that box only
        // holds ids 1 to 20.
        EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValue()), c.stored) << c.id;
        EXPECT_EQ(box->getSelectedId(), c.shown) << c.id;
    }
    // "stepSize" was last set to 21 by its second case, and no later case touches it. The box
    // therefore has no selected item and shows empty text.
    auto* stepSize = dynamic_cast<juce::ComboBox*>(editor->content().findChildWithID("stepSize"));
    EXPECT_EQ(stepSize->getText(), "");
}

TEST_F(EditorTest, BoundSliderTakesTheParameterSteps)
{
    // Pitch slider 2 is bound to "midiPitch2". Setting 60.5 with a synchronous notification must
    // store 60.5 in the parameter, so the slider's 0.01 interval lets a fractional value through.
    auto& pitch = editor->slider(Ctl::PitchSlider, 2);
    pitch.setValue(60.5, juce::sendNotificationSync);
    auto* parameter = processor->parameters.getParameter("midiPitch2");
    EXPECT_NEAR(parameter->convertFrom0to1(parameter->getValue()), 60.5f, 1.0e-3);
    EXPECT_NEAR(pitch.getInterval(), 0.01, 1.0e-6);
    // The double-click value is checked after 60.5 was set, so it must stay at 48 regardless of
    // the current value.
    EXPECT_DOUBLE_EQ(pitch.getDoubleClickReturnValue(), 48.0);
}

TEST_F(EditorTest, ComboItemsAndFirstSelections)
{
    // Several texts appear twice under different ids; the comparison by id and text keeps them
    // apart.
    const Items subSets = {{1, "Komplex [static]"},
                           {2, "Subsets [static]"},
                           {3, "Komplex [progressive]"},
                           {4, "Subsets [progressive]"},
                           {5, "Generate Auto Komplex"},
                           {6, "Play Auto Komplex"},
                           {7, "A  [4]"},
                           {8, "AB [8]"},
                           {9, "AB [8]"},
                           {10, "AB [6]"},
                           {11, "ABA [12]"},
                           {12, "ABA [12]"},
                           {13, "ABA [9]"},
                           {14, "ABBA [16]"},
                           {15, "ABBA [16]"},
                           {16, "ABBA [12]"}};
    // Some texts end with a space. == compares the strings exactly, so those spaces are part of
    // what is expected.
    const Items cycle = {{1, "Steps"},           {2, "<- [+1] "},         {3, "<- [+2] "},
                         {4, "<- [+3]"},         {5, "<- [+4]"},          {6, "-> [+1] "},
                         {7, "-> [+2] "},        {8, "-> [+3]"},          {9, "-> [+4]"},
                         {10, "Half Speed"},     {11, "Fix Sequence"},    {12, "Undo"},
                         {13, "Reset Controls"}, {14, "Reset E.Rhythms"}, {15, "Set All To C60"}};
    const Items randomizer = {
        {1, "Randomise Parameters"},     {2, "Pitch Row (Chromatic)"},     {3, "Pitch Row (Diatonic)"},
        {4, "Pitch Row (Pentatonic)"},   {5, "Pitch Row (Blues)"},         {6, "Pitch Row (Whole Tone)"},
        {7, "Pitch Row (Octatonic)"},    {8, "Scale [C] (Chromatic)"},     {9, "Scale [C] (Diatonic)"},
        {10, "Scale [C] (Pentatonic)"},  {11, "Scale [C] (Blues)"},        {12, "Scale [C] (Whole Tone)"},
        {13, "Scale [C] (Octatonic)"},   {14, "Sequencer Settings"},       {15, "Velocity Settings"},
        {16, "Euclidean Rhythms"},       {17, "Randomise ALL Parameters"}, {18, "Auto Generate ALL Gyrelles"},
        {19, "Auto Generate 2 Gyrelles"}};
    // After the three fixed items, each controller number cc from 3 to 31 gets id cc + 1 and the
    // text "Ctrl #cc". For example, cc 3 becomes {4, "Ctrl #3"}.
    Items controllers = {{1, "Add MIDI CC ..."}, {2, "Ctrl #1 [Mod Wheel]"}, {3, "Ctrl #2 [Breath Control]"}};
    for (int cc = 3; cc <= 31; ++cc)
        controllers.emplace_back(cc + 1, "Ctrl #" + std::to_string(cc));
    // Because index 0 holds "Add MIDI CC ..." and each id is cc + 1, the list index equals the
    // controller number. controllers[7] is therefore {8, "Ctrl #7"}.
    controllers[7].second = "Ctrl #7 [Volume]";
    controllers[10].second = "Ctrl #10 [Pan]";
    controllers[11].second = "Ctrl #11 [Expression]";
    // The appended items skip ids 67 and 68, so the ids jump from 66 to 69.
    controllers = join(controllers, {{65, "Ctrl #64 [Sustain | on/off]"},
                                     {66, "Ctrl #65 [Portamento | on/off] "},
                                     {69, "Ctrl #68 [Legato]"},
                                     {70, "Ctrl #69 [Hold 2]"},
                                     {71, "Ctrl #70 [SC1]"},
                                     {72, "Ctrl #71 [SC2 - VCF Res]"},
                                     {73, "Ctrl #72 [SC3 - Release]"},
                                     {74, "Ctrl #73 [SC4 - Attack]"},
                                     {75, "Ctrl #74 [SC5 - VCF Cut Off]"}});
    // The total is 3 fixed items + 29 from the loop + 9 appended = 41.
    ASSERT_EQ(controllers.size(), 41u);

    // The selected value is the item id a fresh editor shows with default parameters. For
    // RangeValue, run(1, 11, 0) makes id 6 the item whose text is "5".
    const struct
    {
        Ctl box;
        int number;
        Items items;
        int selected; // in a new editor with default parameters
    } cases[] = {
        {Ctl::RatchetValue,
         0,
         {{1, "-"},
          {2, "16/2"},
          {3, "16/3"},
          {4, "16/4 "},
          {5, "16/5 "},
          {6, "16/6"},
          {7, "16/7"},
          {8, "16/8"}},
         1},
        {Ctl::RangeValue, 0, run(1, 11, 0), 6},
        {Ctl::Randomizer, 0, randomizer, 1},
        {Ctl::ViewerSelector, 0, {{1, "OFF"}, {2, "Auto"}}, 2},
        {Ctl::StepSize, 0, run(1, 20, 1), 1},
        {Ctl::LegatoLoop, 0, join({{1, "Off"}}, run(2, 22, 1)), 1},
        {Ctl::RatchetLoop, 0, join({{1, "Off"}}, run(2, 22, 1)), 1},
        {Ctl::MasterLoop, 0, join({{1, "Off"}}, run(2, 97, 1)), 1},
        {Ctl::CycleSequencer, 0, cycle, 1},
        {Ctl::AddController, 0, controllers, 1},
        {Ctl::SubSets, 0, subSets, 3},
    };
    // Each box is named by family and number. The component id is streamed into failure messages
    // so a failing case can be found.
    for (const auto& c : cases)
    {
        const auto& box = editor->combo(c.box, c.number);
        EXPECT_EQ(itemsOf(box), c.items) << box.getComponentID();
        EXPECT_EQ(box.getSelectedId(), c.selected) << box.getComponentID();
    }
    // All four instances of each Euclidean family carry the same items. Only the type selection
    // differs: instance 1 starts at id 4 and the others start at id 1.
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_EQ(itemsOf(editor->combo(Ctl::EuclideanType, n)),
                  (Items{{1, "Not Active"}, {2, "Pitch Only"}, {3, "Rhythm Only"}, {4, "Pitch and Rhythm"}}));
        EXPECT_EQ(editor->combo(Ctl::EuclideanType, n).getSelectedId(), n == 1 ? 4 : 1);
        // Beats ids and texts are both 2 to 34. Offset ids 2 to 34 show 1 to 33, behind "No
        // Offset" at id 1.
        EXPECT_EQ(itemsOf(editor->combo(Ctl::EuclideanBeats, n)), run(2, 34, 2));
        EXPECT_EQ(itemsOf(editor->combo(Ctl::EuclideanSteps, n)), run(1, 34, 1));
        EXPECT_EQ(itemsOf(editor->combo(Ctl::EuclideanOffset, n)), join({{1, "No Offset"}}, run(2, 34, 1)));
        EXPECT_EQ(itemsOf(editor->combo(Ctl::EuclideanSpeed, n)), run(1, 16, 1, "Trigger X "));
    }
}

TEST_F(EditorTest, TextsRangesAndFirstStates)
{
    // Button and label texts are compared exactly, so tabs, double spaces and trailing spaces must
    // all match.
    EXPECT_EQ(editor->toggle(Ctl::InputMode, Mode::FxOnly).getButtonText(), "FX Only");
    EXPECT_EQ(editor->toggle(Ctl::IncludePitch).getButtonText(), "Include Pitch");
    EXPECT_EQ(editor->toggle(Ctl::AuxSelector, Aux::Legato).getButtonText(), "\t");
    EXPECT_EQ(editor->toggle(Ctl::PageToggle, 0).getButtonText(), "");
    EXPECT_EQ(editor->label(Ctl::IntervalMapLabel, 2).getText(), "[ Rhythm | Vectors ]  ( Interval.Map )");
    EXPECT_EQ(editor->label(Ctl::HelpText, 7).getText(),
              "Use the sequencer to add a CC layer to an external MIDI (thru) pitch source ");
    EXPECT_EQ(editor->label(Ctl::GroupBLabel).getText(), "Set as Groupd B");
    EXPECT_EQ(editor->slider(Ctl::VelocitySlider, 9).getTextValueSuffix(), "  Velocity Compress");

    // The variance slider must have its own range of 70 to 100 and start at 80.
    const auto& variance = editor->slider(Ctl::SubsetVarianceSlider);
    EXPECT_DOUBLE_EQ(variance.getMinimum(), 70.0);
    EXPECT_DOUBLE_EQ(variance.getMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(variance.getValue(), 80.0);
    EXPECT_DOUBLE_EQ(editor->slider(Ctl::OctaveHighSlider, 4).getMaximum(), 24.0);
    EXPECT_EQ(editor->slider(Ctl::BarSlider, Bar::Gate).getSliderStyle(), juce::Slider::LinearBar);

    // A radio group id of 0 means the button is in no group. Buttons that share a non-zero id,
    // such as the page toggles in group 1, turn each other off.
    const struct
    {
        Ctl family;
        int number;
        bool on;
        int radioGroup;
    } toggles[] = {
        {Ctl::AuxSelector, Aux::Legato, true, 72},
        {Ctl::AuxSelector, Aux::Parallel, false, 72},
        {Ctl::OctaveSelector, Octave::All, true, 73},
        {Ctl::OctaveSelector, Octave::Two, false, 73},
        {Ctl::MorphMode, 0, true, 0},
        {Ctl::ExpertMode, 0, false, 0},
        {Ctl::PageToggle, 0, true, 1},
        {Ctl::PageToggle, 5, false, 1},
        {Ctl::InputMode, Mode::Internal, true, 0},
        {Ctl::InputMode, Mode::Arp2, false, 0},
    };
    for (const auto& t : toggles)
    {
        // Each row checks both the start state and the group id of one toggle, named by family and
        // number.
        const auto& button = editor->toggle(t.family, t.number);
        EXPECT_EQ(button.getToggleState(), t.on) << button.getComponentID();
        EXPECT_EQ(button.getRadioGroupId(), t.radioGroup) << button.getComponentID();
    }
}

// Counts the controls whose change callback is set: onValueChange for sliders, onChange for combos
// and onStateChange for toggles. An empty std::function tests false. Labels are not counted.
TEST_F(EditorTest, HandlersInstalledOnTheirControls)
{
    int handlers = 0;
    for (auto* child : editor->content().getChildren())
    {
        if (auto* s = dynamic_cast<juce::Slider*>(child))
            handlers += s->onValueChange ? 1 : 0;
        else if (auto* c = dynamic_cast<juce::ComboBox*>(child))
            handlers += c->onChange ? 1 : 0;
        else if (auto* t = dynamic_cast<juce::ToggleButton*>(child))
            handlers += t->onStateChange ? 1 : 0;
    }
    EXPECT_EQ(handlers, 227);
    // Two specific controls must have no handler; they are among those left out of the total of
    // 227.
    EXPECT_FALSE(editor->slider(Ctl::VelocitySlider, 0).onValueChange);
    EXPECT_FALSE(editor->toggle(Ctl::LegatoStep, 4).onStateChange);
}

// One expected rectangle for one control, named by family and number.
struct Bounds
{
    Ctl family;
    int number;
    juce::Rectangle<int> expected;
};

// controlIndex turns the family and number into the index that control() looks up. Bounds are
// compared as whole rectangles relative to the parent, and the component id goes into each failure
// message.
void expectBounds(TolvaneProcessorEditor& editor, std::initializer_list<Bounds> cases)
{
    for (const auto& b : cases)
        EXPECT_EQ(editor.control(controlIndex(b.family, b.number)).getBounds(), b.expected)
            << editor.control(controlIndex(b.family, b.number)).getComponentID();
}

// Bounds as laid out when the editor opens on page 0. A control that is never placed keeps the
// empty rectangle 0, 0, 0, 0.
TEST_F(EditorTest, BoundsWithPage0OnShow)
{
    expectBounds(*editor, {
                              // Navigation: the CPU label moves with page 0, the captions with page 1.
                              {Ctl::CpuLabel, 0, {362, 1, 150, 20}},
                              {Ctl::PageCaption, 0, {785, 0, 75, 20}},
                              {Ctl::PageCaption, 2, {655, 30, 75, 20}},
                              {Ctl::PageCaption, 5, {655, 60, 75, 20}},
                              {Ctl::PageToggle, 4, {760, 60, 21, 20}},
                              {Ctl::Randomizer, 0, {680, 455, 150, 20}},
                              // Page 0.
                              {Ctl::AnimationSpeedLabel, 0, {362, 366, 150, 20}},
                              {Ctl::CornerLabel, 3, {280, 326, 30, 20}},
                              {Ctl::QuantiserToggle, 2, {580, 116, 25, 20}},
                              {Ctl::QuantiserToggle, 12, {800, 141, 25, 20}},
                              {Ctl::MorphXSlider, 0, {200, 440, 200, 10}},
                              // Page 1 and the bar rows.
                              {Ctl::OverrideToggle, Override::VelocitySteps, {20, 263, 25, 25}},
                              {Ctl::BarSlider, Bar::Transpose, {50, 141, 175, 20}},
                              {Ctl::BarReadout, Bar::Pivot, {225, 165, 50, 20}},
                              {Ctl::RatchetValue, 0, {680, 415, 70, 18}},
                              {Ctl::VelocitySlider, 8, {810, 210, 10, 90}},
                              // Page 2: step 10's label is wider and 5 px left of its slider.
                              {Ctl::StepNumberLabel, 9, {355, 90, 20, 20}},
                              {Ctl::PitchSlider, 9, {355, 110, 20, 200}},
                              {Ctl::StepNumberLabel, 10, {385, 90, 30, 20}},
                              {Ctl::PitchSlider, 10, {390, 110, 20, 200}},
                              {Ctl::OctaveHighSlider, 21, {775, 110, 20, 200}},
                              {Ctl::MuteToggle, 21, {772, 390, 23, 20}},
                              {Ctl::LegatoStep, 1, {72, 340, 23, 20}},
                              {Ctl::OctaveSelector, Octave::One, {820, 250, 21, 21}},
                              // Page 3.
                              {Ctl::EuclideanReversed, 4, {791, 255, 21, 21}},
                              {Ctl::EuclideanSpeed, 2, {261, 300, 120, 20}},
                              {Ctl::ViewerText, 3, {57, 50, 500, 20}},
                              // Page 4.
                              {Ctl::HelpText, 9, {200, 350, 600, 20}},
                              {Ctl::InputMode, Mode::Arp2, {50, 350, 75, 20}},
                              {Ctl::CreditText, 2, {200, 425, 500, 20}},
                              // Page 5.
                              {Ctl::SetLabel, 0, {237, 95, 400, 20}},
                              {Ctl::SubsetFilter, 6, {568, 315, 21, 20}},
                              {Ctl::KMapToggle, 2, {60, 370, 21, 20}},
                              {Ctl::FurtherMatrixLabel, 0, {80, 445, 150, 20}},
                              // Never placed.
                              {Ctl::InvertLabel, 0, {0, 0, 0, 0}},
                          });
}

// Compared with the page 0 case, some navigation controls shift by one pixel: the CPU label moves
// from y 1 to y 0, and the captions from y 0, 30 and 60 to y 1, 31 and 61.
TEST_F(EditorTest, BoundsWithPage1OnShowWhenTheLayoutRuns)
{
    // The layout places from the page on show when it runs: page 1 here.
    showPage(1);
    // The layout is run directly here, because showing a page alone is not relied on to place the
    // controls again.
    editor->content().resized();
    expectBounds(*editor, {
                              {Ctl::CpuLabel, 0, {362, 0, 150, 20}},
                              {Ctl::PageCaption, 0, {785, 1, 75, 20}},
                              {Ctl::PageCaption, 2, {655, 31, 75, 20}},
                              {Ctl::PageCaption, 4, {785, 61, 75, 20}},
                              {Ctl::OverrideToggle, 0, {20, 64, 25, 25}},
                              {Ctl::CycleSequencer, 0, {110, 391, 90, 18}},
                          });
}

// Which controls each page shows, as a bit per page.
TEST_F(EditorTest, PageVisibility)
{
    // Each mask holds one bit per page. For example, MasterLoop's 0b101011 means it is shown on
    // pages 0, 1, 3 and 5 and hidden on 2 and 4.
    const struct
    {
        Ctl family;
        int number;
        int pages; // bit p: shown on page p
    } cases[] = {
        {Ctl::PageToggle, 3, 0b111111},
        {Ctl::CpuLabel, 0, 0b111111},
        {Ctl::CornerLabel, 1, 0b000001},
        {Ctl::SensitivityHighLabel, 0, 0b000001},
        {Ctl::AnimationSpeedSlider, 0, 0b000001},
        {Ctl::ViewSequencer, 0, 0b000001},
        {Ctl::SwingSlider, 0, 0b000010}, // page 0 only with "View_Sequencer" on
        {Ctl::MasterLoop, 0, 0b101011},
        {Ctl::QuantiserLabel, 0, 0b000011},
        {Ctl::QuantiserToggle, 9, 0b000011},
        {Ctl::MorphOverrider, 0, 0b000011},
        {Ctl::CycleSequencer, 0, 0b000010},
        {Ctl::BarSlider, Bar::Path, 0b000010},
        {Ctl::VelocityMute, 8, 0b000010},
        {Ctl::OverrideToggle, Override::Swing, 0b000000}, // only with "Morph_Overider" on
        {Ctl::RatchetsLabel, 0, 0b000000},
        {Ctl::StepNumberLabel, 21, 0b000100},
        {Ctl::OctaveNumberLabel, 4, 0b000100},
        {Ctl::PitchSlider, 5, 0b000100},     // "Octave_All" on
        {Ctl::OctaveLowSlider, 5, 0b000000}, // "Octave_1" off
        {Ctl::LegatoStep, 3, 0b000100},      // "Legato" on
        {Ctl::ParallelStep, 3, 0b000000},    // "Parallel" off
        {Ctl::KillToggle, 1, 0b000100},
        {Ctl::RangeValue, 0, 0b000100},
        {Ctl::EuclideanType, 2, 0b001000},
        {Ctl::EuclideanInverted, 4, 0b001000},
        {Ctl::IntervalMapLabel, 1, 0b000000},
        {Ctl::ViewerText, 1, 0b001000},
        {Ctl::IncludePitch, 0, 0b001000},
        {Ctl::MorphMode, 0, 0b010000},
        {Ctl::HelpText, 3, 0b010000},
        {Ctl::AddController, 0, 0b000000}, // shown on page 4 only with "Add CC" on
        {Ctl::SubSets, 0, 0b100000},
        {Ctl::SubsetFilter, 0, 0b100000},
        {Ctl::SubsetVarianceSlider, 0, 0b100000},
        {Ctl::MorphXSlider, 0, 0b000000},
    };
    // All pages are visited in order on the same editor. Every page switch must therefore set
    // visibility fully, not build on the page before it.
    for (int page = 0; page < 6; ++page)
    {
        showPage(page);
        // Asserting the current page stops the test there if showPage did not switch, since every
        // check after it would then be against the wrong page.
        ASSERT_EQ(pages().current(), page);
        for (const auto& c : cases)
        {
            auto& component = control(c.family, c.number);
            // Shifting the mask right by the page number and masking with 1 picks out that page's
            // bit.
            EXPECT_EQ(component.isVisible(), ((c.pages >> page) & 1) != 0)
                << "page " << page << ": " << component.getComponentID();
        }
    }
}

// Reads a quantiser toggle's tick colour as a packed ARGB value, so the colours can be compared
// exactly.
TEST_F(EditorTest, QuantiserColoursFollowThePage)
{
    const auto tick = [this](int n) {
        return editor->toggle(Ctl::QuantiserToggle, n).findColour(juce::ToggleButton::tickColourId).getARGB();
    };
    // Toggle 1 takes a different tick colour on page 1 than on page 0, while toggles 9 and 10 show
    // one shared value. On page 0 the quantiser label's text colour matches toggle 1's tick.
    showPage(1);
    EXPECT_EQ(tick(1), 0xffff9933u);
    EXPECT_EQ(tick(9), 0xffffffffu);
    showPage(0);
    EXPECT_EQ(tick(1), 0xffff3300u);
    EXPECT_EQ(tick(10), 0xffffffffu);
    EXPECT_EQ(editor->label(Ctl::QuantiserLabel).findColour(juce::Label::textColourId).getARGB(),
              0xffff3300u);
}

// On page 1, picking loop id 2 in the ratchet loop box shows the ratchets label and the value box
// through the box's own handler. Picking id 1 ("Off") hides the value box again.
TEST_F(EditorTest, RatchetsShowWithALoopOrTheRatchetRow)
{
    showPage(1);
    auto& ratchets = control(Ctl::RatchetsLabel, 0);
    auto& value = editor->combo(Ctl::RatchetValue);
    EXPECT_FALSE(ratchets.isVisible());
    editor->combo(Ctl::RatchetLoop).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_TRUE(ratchets.isVisible());
    EXPECT_TRUE(value.isVisible());
    editor->combo(Ctl::RatchetLoop).setSelectedId(1, juce::sendNotificationSync);
    EXPECT_FALSE(value.isVisible());
    editor->toggle(Ctl::AuxSelector, Aux::Ratchet).setToggleState(true, juce::sendNotificationSync);
    // page_Visibility is called directly after the ratchet row toggle changes, so the check covers
    // the recomputed page.
    editor->page_Visibility();
    EXPECT_TRUE(ratchets.isVisible());
}

TEST_F(EditorTest, AddCcHidesTheOctaveNumbersOfPage2)
{
    showPage(2);
    EXPECT_TRUE(control(Ctl::OctaveNumberLabel, 7).isVisible());
    // With the AddCC input mode on, page 2 shows the note name labels in place of the octave
    // numbers for all 21 steps.
    editor->toggle(Ctl::InputMode, Mode::AddCC).setToggleState(true, juce::sendNotificationSync);
    editor->page_Visibility();
    for (int n = 1; n <= 21; ++n)
    {
        EXPECT_FALSE(control(Ctl::OctaveNumberLabel, n).isVisible());
        EXPECT_TRUE(control(Ctl::NoteNameLabel, n).isVisible());
    }
}

TEST_F(EditorTest, SubViewsOfPage2)
{
    // Page 2 opens with sub-views 2a and 2e set. Choosing octave row one and the parallel row,
    // then recomputing, switches to 2b: the low octave sliders and parallel steps show in place of
    // the pitch sliders and legato steps.
    showPage(2);
    EXPECT_TRUE(pages().page_2a);
    EXPECT_TRUE(pages().page_2e);
    editor->toggle(Ctl::OctaveSelector, Octave::One).setToggleState(true, juce::sendNotificationSync);
    editor->toggle(Ctl::AuxSelector, Aux::Parallel).setToggleState(true, juce::sendNotificationSync);
    editor->page_Visibility();
    EXPECT_TRUE(pages().page_2b);
    EXPECT_FALSE(pages().page_2a);
    EXPECT_TRUE(control(Ctl::OctaveLowSlider, 21).isVisible());
    EXPECT_FALSE(control(Ctl::PitchSlider, 21).isVisible());
    EXPECT_TRUE(control(Ctl::ParallelStep, 1).isVisible());
    EXPECT_FALSE(control(Ctl::LegatoStep, 1).isVisible());
    EXPECT_EQ(editor->label(Ctl::AuxRowLabel, Aux::Parallel).findColour(juce::Label::textColourId).getARGB(),
              0xffffffffu);

    // Leaving page 2 clears every sub-view flag and hides every step row.
    showPage(4);
    // Reads each flag after the switch to page 4. All six must be false, whichever of them page 2
    // had set.
    for (const bool flag : {pages().page_2a, pages().page_2b, pages().page_2c, pages().page_2d,
                            pages().page_2e, pages().page_2f})
        EXPECT_FALSE(flag);
    for (const auto family : {Ctl::PitchSlider, Ctl::OctaveLowSlider, Ctl::OctaveHighSlider,
                              Ctl::ParallelStep, Ctl::LegatoStep, Ctl::RatchetStep})
        EXPECT_FALSE(control(family, 11).isVisible());
}

TEST_F(EditorTest, AuxiliaryRowChangesNothingOffPage2)
{
    // Starts on page 0 with the legato row already selected. Calling the legato view change there
    // must show no legato step and leave the row caption's colour as it was.
    ASSERT_TRUE(pages().shows(0));
    auto& caption = editor->label(Ctl::AuxRowLabel, Aux::Legato);
    const auto colourBefore = caption.findColour(juce::Label::textColourId);
    ASSERT_TRUE(editor->toggle(Ctl::AuxSelector, Aux::Legato).getToggleState());
    editor->changeAUXView_L();
    EXPECT_FALSE(control(Ctl::LegatoStep, 2).isVisible());
    EXPECT_EQ(caption.findColour(juce::Label::textColourId), colourBefore);
}

// Editor-only controls keep their state in the instance: a new editor of the same instance shows
// them as the last one left them (on page 0), and the saved state holds them from the next frame
// on, without the page on show.
TEST_F(EditorTest, ReopeningShowsPage0AndTheEditorOnlyControlsAsLeft)
{
    // Sets three editor-only controls while page 3 is on show. frameUpdate is run before the state
    // is saved, because the saved state holds these controls only from the next frame on.
    showPage(3);
    editor->combo(Ctl::SubSets).setSelectedId(7, juce::sendNotificationSync);
    editor->toggle(Ctl::ExpertMode).setToggleState(true, juce::sendNotificationSync);
    editor->slider(Ctl::SubsetVarianceSlider).setValue(95.0, juce::sendNotificationSync);
    editor->frameUpdate();
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    // The saved block is read back as XML, and each control is looked for as an exact key and
    // value pair in its text.
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(xml, nullptr);
    const auto text = xml->toString();
    for (const char* control : {"key=\"subSets\" value=\"7\"", "key=\"ExpertMode\" value=\"1\"",
                                "key=\"Subset_Variance\" value=\"95\""})
        EXPECT_TRUE(text.contains(control)) << control;
    // The page on show is not part of the saved state, so no "Page_3" entry may appear.
    EXPECT_FALSE(text.contains("Page_3"));
    // Closing and opening again builds a new editor on the same processor. It must start on page 0
    // with page toggle 0 on, while the three controls keep the values set above.
    close();
    open();
    EXPECT_TRUE(pages().shows(0)); // each editor starts on page 0
    EXPECT_TRUE(editor->toggle(Ctl::PageToggle, 0).getToggleState());
    EXPECT_FALSE(editor->toggle(Ctl::PageToggle, 3).getToggleState());
    EXPECT_EQ(editor->combo(Ctl::SubSets).getSelectedId(), 7);
    EXPECT_TRUE(editor->toggle(Ctl::ExpertMode).getToggleState());
    EXPECT_DOUBLE_EQ(editor->slider(Ctl::SubsetVarianceSlider).getValue(), 95.0);
    // After one more frame, the restored selection must survive and page 0 must still be on show.
    frame();
    EXPECT_EQ(editor->combo(Ctl::SubSets).getSelectedId(), 7);
    EXPECT_TRUE(pages().shows(0));
    EXPECT_FALSE(pages().shows(3));
}

TEST_F(EditorTest, DisplayComponentsReachTheProcessorCells)
{
    // The editor's display components read the processor's cells: a pitch step cell of 5.7 shows
    // as 5, with the fraction cut off.
    processor->pitchStepCell = 5.7f;
    processor->clockMasterCell = 1.0f;
    EXPECT_EQ(editor->pitchStep.value(), 5);
    EXPECT_EQ(editor->clockMaster.value(), 1);
    // Publishing goes the other way, writing 300 from the editor into the processor's lcm cell.
    editor->lcm.publish(300);
    EXPECT_FLOAT_EQ(processor->lcmCell.load(), 300.0f);
    // The cpu display is never added to any component, so it has no parent.
    EXPECT_EQ(editor->cpu.getParentComponent(), nullptr);
}

} // namespace

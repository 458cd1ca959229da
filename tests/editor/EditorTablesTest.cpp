// The control and layout tables on their own, and the page logic that needs no control.
#include "editor/ControlTable.h"
#include "editor/LayoutTable.h"
#include "editor/PageLogic.h"
#include "engine/ParameterTable.h"
#include "instance/EditorControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace gyrelles::editor;

namespace
{

TEST(ControlTable, KindsCountAndEveryParameterNamedOnce)
{
    std::map<Kind, int> kinds;
    std::map<std::string, int> names;
    for (const auto& c : controlTable())
    {
        ++kinds[c.kind];
        if (!c.name.empty())
            ++names[c.name];
    }
    EXPECT_EQ(kinds[Kind::Label], 193);
    EXPECT_EQ(kinds[Kind::Combo], 31);
    EXPECT_EQ(kinds[Kind::Slider], 87);
    EXPECT_EQ(kinds[Kind::Toggle], 182);

    for (const auto& p : gyrelles::parameterTable())
        EXPECT_EQ(names[p.id], 1) << p.id;
    int unbound = 0;
    for (const auto& [name, count] : names)
    {
        EXPECT_EQ(count, 1) << name;
        unbound += gyrelles::parameterIndex(name) < 0 ? 1 : 0;
    }
    EXPECT_EQ(unbound, 67);
}

// The editor-only controls saved with the project: each names an unbound control whose ranges it
// shares (a switch 0 .. 1, a box its item ids, a slider its range); every other unbound control
// with a value is one that is left out on purpose.
TEST(ControlTable, SavedEditorControlsAreTheUnboundSettings)
{
    std::set<std::string> saved;
    for (const auto& spec : gyrelles::savedEditorControls())
    {
        saved.insert(spec.key);
        const auto found = std::find_if(controlTable().begin(), controlTable().end(),
                                        [&](const ControlSpec& c) { return c.key == spec.key; });
        ASSERT_NE(found, controlTable().end()) << spec.key;
        EXPECT_LT(gyrelles::parameterIndex(found->name), 0) << spec.key;
        EXPECT_LE(spec.minimum, spec.defaultValue) << spec.key;
        EXPECT_LE(spec.defaultValue, spec.maximum) << spec.key;
        switch (found->kind)
        {
        case Kind::Combo:
            EXPECT_EQ(spec.minimum, found->items->front().first) << spec.key;
            EXPECT_EQ(spec.maximum, found->items->back().first) << spec.key;
            EXPECT_EQ(spec.defaultValue, found->firstId) << spec.key;
            break;
        case Kind::Slider:
            EXPECT_EQ(spec.minimum, found->minimum) << spec.key;
            EXPECT_EQ(spec.maximum, found->maximum) << spec.key;
            EXPECT_EQ(spec.defaultValue, found->initialValue) << spec.key;
            break;
        case Kind::Toggle:
            EXPECT_EQ(spec.maximum, 1) << spec.key;
            EXPECT_EQ(spec.choice != 0, found->radioGroup != 0) << spec.key;
            break;
        case Kind::Label:
            ADD_FAILURE() << spec.key;
        }
    }
    // Left out: the morph options' toggles (saved with the stored states), "Animate" (it would set
    // the morph moving when a restored project opens its editor), the page on show, the command
    // boxes and the zoomed pitch views.
    const std::set<Ctl> leftOut = {Ctl::MorphMode,      Ctl::ExcludeRhythm,   Ctl::OverrideToggle,
                                   Ctl::Animation,      Ctl::PageToggle,      Ctl::Randomizer,
                                   Ctl::CycleSequencer, Ctl::OctaveLowSlider, Ctl::OctaveHighSlider};
    for (const auto& c : controlTable())
        if (c.kind != Kind::Label && gyrelles::parameterIndex(c.name) < 0 && leftOut.count(c.family) == 0)
            EXPECT_EQ(saved.count(c.key), 1u) << c.key;
}

TEST(LayoutTable, PlacesEveryControlOnceExceptTheInvertLabel)
{
    std::vector<int> placed(controlTable().size(), 0);
    for (const auto& p : layoutTable())
        for (int i = 0; i < p.count; ++i)
        {
            const int index = controlIndex(p.family, p.first + i);
            ASSERT_GE(index, 0) << static_cast<int>(p.family) << " #" << p.first + i;
            ++placed[static_cast<std::size_t>(index)];
        }
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const bool invert = controlTable()[i].family == Ctl::InvertLabel;
        EXPECT_EQ(placed[i], invert ? 0 : 1) << controlTable()[i].key;
    }
}

TEST(PageLogic, SwitchEndsOnTheHighestToggleOnAndCountsEachSwitch)
{
    struct Case
    {
        std::array<bool, 6> toggles;
        int startPage, endPage, switches;
    };
    const Case cases[] = {
        {{true, false, false, false, false, false}, 0, 0, 0}, // nothing to do
        {{false, false, false, true, false, false}, 0, 3, 1},
        {{false, false, true, false, true, false}, 0, 4, 2},  // "Page_2" and "Page_4" on together
        {{true, false, false, false, false, false}, 3, 0, 1}, // a new editor's "Page_0" brings page 0 back
    };
    for (const auto& c : cases)
    {
        PageFlags pages;
        pages.showOnly(c.startPage);
        int calls = 0;
        EXPECT_EQ(switchPages(pages, c.toggles, [&calls] { ++calls; }), c.switches);
        EXPECT_EQ(calls, c.switches);
        EXPECT_EQ(pages.current(), c.endPage);
        int set = 0;
        for (int p = 0; p < 6; ++p)
            set += pages.shows(p) ? 1 : 0;
        EXPECT_EQ(set, 1);
    }
}

TEST(PageLogic, SubViewFlagsFollowTheSelectorsOnPage2AndClearElsewhere)
{
    PageFlags pages;
    pages.showOnly(2);
    updateSubViewFlags(pages, {false, true, true}, {true, false, false}); // the last one found on wins
    EXPECT_FALSE(pages.page_2a);
    EXPECT_FALSE(pages.page_2b);
    EXPECT_TRUE(pages.page_2c);
    EXPECT_TRUE(pages.page_2d);
    EXPECT_FALSE(pages.page_2e);
    EXPECT_EQ(rowOffset(pages, RowFlag::Page2d), 1);
    EXPECT_EQ(rowOffset(pages, RowFlag::Page2e), 0);

    pages.showOnly(3);
    updateSubViewFlags(pages, {true, false, false}, {false, true, false});
    for (const bool flag :
         {pages.page_2a, pages.page_2b, pages.page_2c, pages.page_2d, pages.page_2e, pages.page_2f})
        EXPECT_FALSE(flag);
}

TEST(PageLogic, RatchetsShowWithTheRatchetRowOrALoop)
{
    EXPECT_FALSE(ratchetsVisible(false, 1));
    EXPECT_TRUE(ratchetsVisible(false, 2));
    EXPECT_TRUE(ratchetsVisible(true, 1));
}

} // namespace

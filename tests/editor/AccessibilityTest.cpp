// What a screen reader and the keyboard meet: every visible control of a page is titled (a bound
// one with its parameter's name), page 4's help lines describe their toggles, Tab walks the page
// on show in reading order and never reaches a hidden control, and none of it moves a parameter.
#include "EditorFixture.h"
#include "support/XErrors.h"

#include <algorithm>
#include <map>

using namespace gyrelles::editor;

namespace
{

using AccessibilityTest = EditorFixture;

std::map<juce::String, float> parameterValues(TolvaneProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

bool isControl(int index)
{
    return controlTable()[static_cast<std::size_t>(index)].kind != Kind::Label;
}

// Whether `title` is a text the editor shows: the control's own text or a label's, the latter
// optionally numbered, or the analysis-mode box's own name (it has no caption).
bool shownText(const juce::String& title, const ControlSpec& entry)
{
    if (title == juce::String(entry.text).trim() || title == "Analysis Mode")
        return true;
    const auto unnumbered = title.upToLastOccurrenceOf(" ", false, false);
    for (const auto& row : controlTable())
        if (row.kind == Kind::Label)
        {
            const auto text = juce::String(row.text).trim();
            if (text.isNotEmpty() &&
                (title == text || (title.endsWith(juce::String(entry.number)) && unnumbered == text)))
                return true;
        }
    return false;
}

bool readsBefore(const juce::Component* a, const juce::Component* b)
{
    return std::make_pair(a->getY(), a->getX()) < std::make_pair(b->getY(), b->getX());
}

} // namespace

TEST_F(AccessibilityTest, EveryVisibleControlOfEveryPageIsTitled)
{
    for (int page = 0; page < 6; ++page)
    {
        showPage(page);
        int visible = 0;
        for (int i = 0; i < kNumControls; ++i)
        {
            auto& c = editor->control(i);
            if (!isControl(i) || !c.isVisible())
                continue;
            ++visible;
            const auto& entry = controlTable()[static_cast<std::size_t>(i)];
            SCOPED_TRACE("page " + std::to_string(page) + " " + entry.key);
            EXPECT_TRUE(c.getTitle().trim().isNotEmpty());
            // An editor-only control is named by what the page shows, never by its internal key.
            if (auto* parameter = processor->parameters.getParameter(entry.name))
                EXPECT_EQ(c.getTitle(), parameter->getName(1024));
            else
                EXPECT_TRUE(shownText(c.getTitle(), entry)) << c.getTitle();
            EXPECT_TRUE(c.getWantsKeyboardFocus());
        }
        EXPECT_GT(visible, 0) << page;
    }
}

TEST_F(AccessibilityTest, HelpLinesOfPage4DescribeTheirToggles)
{
    const struct
    {
        Ctl family;
        int number;
        int line;
    } cases[] = {{Ctl::MorphMode, 0, 1},
                 {Ctl::ExpertMode, 0, 2},
                 {Ctl::InputMode, Mode::Internal, 4},
                 {Ctl::InputMode, Mode::FxOnly, 6},
                 {Ctl::InputMode, Mode::Arp2, 9}};
    showPage(4);
    for (const auto& c : cases)
    {
        auto& help = editor->label(Ctl::HelpText, c.line);
        ASSERT_TRUE(help.isVisible());
        auto& described = control(c.family, c.number);
        EXPECT_EQ(described.getDescription(), help.getText().trim());
        EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient&>(described).getTooltip(), help.getText().trim());
        // The line sits on the toggle's row.
        EXPECT_EQ(described.getY(), help.getY());
    }
    EXPECT_TRUE(control(Ctl::AddController, 0).getDescription().isEmpty());
}

// The traverser Tab uses, walked from the page's first control to its last.
TEST_F(AccessibilityTest, TabFollowsReadingOrderOverTheVisibleControlsOfThePage)
{
    for (int page = 0; page < 6; ++page)
    {
        showPage(page);
        SCOPED_TRACE("page " + std::to_string(page));
        std::vector<juce::Component*> expected;
        for (int i = 0; i < kNumControls; ++i)
            if (isControl(i) && editor->control(i).isVisible() && editor->control(i).isEnabled())
                expected.push_back(&editor->control(i));
        std::stable_sort(expected.begin(), expected.end(), readsBefore);

        auto traverser = editor->createKeyboardFocusTraverser();
        std::vector<juce::Component*> walked;
        for (auto* c = traverser->getDefaultComponent(editor.get()); c != nullptr && walked.size() <= 600;
             c = traverser->getNextComponent(c))
        {
            EXPECT_TRUE(c->isVisible());
            walked.push_back(c);
        }
        EXPECT_EQ(walked.size(), expected.size());
        EXPECT_TRUE(walked == expected);
        EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end(), readsBefore));
    }
}

// The real keys in a real window: Tab forward, Shift+Tab back, and no parameter moves.
TEST_F(AccessibilityTest, TabKeysMoveFocusInAWindowWithoutChangingAParameter)
{
    gyrelles::testing::ignoreXErrors();
    showPage(1);
    editor->setVisible(true);
    editor->addToDesktop(0);
    pump();
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto before = parameterValues(*processor);

    auto traverser = editor->createKeyboardFocusTraverser();
    auto* first = traverser->getDefaultComponent(editor.get());
    ASSERT_NE(first, nullptr);
    // In a window a screen reader reads the titles and help lines through the handlers.
    for (int i = 0; i < kNumControls; ++i)
        if (isControl(i) && editor->control(i).isVisible())
        {
            auto* handler = editor->control(i).getAccessibilityHandler();
            ASSERT_NE(handler, nullptr);
            EXPECT_EQ(handler->getTitle(), editor->control(i).getTitle());
            EXPECT_EQ(handler->getHelp(), editor->control(i).getDescription());
        }
    first->grabKeyboardFocus();
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), first);
    std::vector<juce::Component*> order{first};
    for (int i = 0; i < 30; ++i)
    {
        auto* next = traverser->getNextComponent(order.back());
        ASSERT_NE(next, nullptr);
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), next);
        order.push_back(next);
    }
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), order[order.size() - 2]);
    pump();
    frame();
    EXPECT_EQ(parameterValues(*processor), before);
    editor->removeFromDesktop();
}

TEST_F(AccessibilityTest, OpeningTheEditorWithNonDefaultSettingsChangesNoParameter)
{
    close();
    const std::pair<const char*, float> settings[] = {{"midiPitch3", 0.8f},        {"midiControl2", 0.6f},
                                                      {"midiSwing", 0.3f},         {"EuclideanType_2", 0.5f},
                                                      {"midiSequencer5", 1.0f},    {"midiVolume4", 0.25f},
                                                      {"Morph_Sensitivity", 0.9f}, {"AnimationSpeed", 0.7f}};
    for (const auto& [id, value] : settings)
    {
        auto* parameter = processor->parameters.getParameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        parameter->setValueNotifyingHost(value);
    }
    const auto before = parameterValues(*processor);
    open();
    for (int page = 0; page < 6; ++page)
        showPage(page);
    EXPECT_EQ(parameterValues(*processor), before);
}

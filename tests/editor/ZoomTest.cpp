// The editor's zoom inside the process: the background menu chooses a step, the window takes its
// size and the instance keeps it (the project is marked modified, no parameter moves), and the
// mouse, sent through the window as the windowing system sends it, reaches the same control and
// the same point of the morph pad at 200 % as at 100 %.
#include "EditorFixture.h"
#include "editor/BackgroundMenu.h"
#include "instance/EditorZoom.h"
#include "morph/PadGeometry.h"
#include "support/PluginRig.h"
#include "support/XErrors.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{

using gyrelles::testing::plain;

std::vector<float> parameterValues(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

struct ModifiedMarks : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        marks += details.nonParameterStateChanged ? 1 : 0;
    }
    int marks = 0;
};

using ZoomTest = EditorFixture;

TEST_F(ZoomTest, TheBackgroundMenuOffersTheFiveStepsAndChoosesOne)
{
    frame();
    gyrelles::testing::setPlain(*processor, "EuclideanBeats_1", 7);
    const auto before = parameterValues(*processor);
    const char* const texts[] = {"75 %", "100 %", "125 %", "150 %", "200 %"};
    for (std::size_t step = 0; step < gyrelles::zoom::kSteps.size(); ++step)
    {
        const float scale = gyrelles::zoom::kSteps[step];
        auto menu = gyrelles::editor::backgroundMenu(*editor);
        std::vector<juce::String> items;
        juce::PopupMenu::Item* choice = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            auto& item = it.getItem();
            // The menu's other entries (the MIDI export) follow the steps.
            if (item.isSectionHeader || !item.text.endsWith(" %"))
                continue;
            items.push_back(item.text);
            EXPECT_EQ(item.isTicked,
                      std::abs(editor->zoom() - gyrelles::zoom::kSteps[items.size() - 1]) < 1e-4f)
                << item.text;
            if (item.text == texts[step])
                choice = &item;
        }
        EXPECT_EQ(items, std::vector<juce::String>(std::begin(texts), std::end(texts)));
        ASSERT_NE(choice, nullptr);

        ModifiedMarks log;
        processor->addListener(&log);
        choice->action(); // as a click on the item
        processor->removeListener(&log);
        EXPECT_EQ(log.marks, 1) << texts[step]; // each step differs from the one before
        EXPECT_EQ(editor->zoom(), scale);
        EXPECT_EQ(processor->instanceState().editorZoom.load(), scale);
        EXPECT_EQ(editor->getWidth(), gyrelles::zoom::widthAt(scale)) << texts[step];
        EXPECT_EQ(editor->getHeight(), gyrelles::zoom::heightAt(scale)) << texts[step];
        EXPECT_EQ(editor->content().getWidth(), 875);
        EXPECT_EQ(editor->content().getTransform().mat00, scale);
        frame();
        EXPECT_EQ(parameterValues(*processor), before) << texts[step];
    }
    // A reopened editor shows the instance's zoom.
    close();
    open();
    EXPECT_EQ(editor->getWidth(), 1750);
    EXPECT_EQ(editor->zoom(), 2.0f);
    EXPECT_EQ(parameterValues(*processor), before);
}

// A right-click on the background opens the menu (and moves nothing), as one on a label does.
TEST_F(ZoomTest, ARightClickOnTheBackgroundOpensTheMenu)
{
    gyrelles::testing::ignoreXErrors();
    editor->chooseZoom(1.5f);
    editor->addToDesktop(0);
    editor->setVisible(true);
    frame();
    pump();
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto before = parameterValues(*processor);
    const auto corner = gyrelles::morph::sliderToPixel(gyrelles::morph::padGeometry(), 50, 30);
    const auto at = juce::Point<float>(corner.x, corner.y) * 1.5f;
    const auto time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, right, 0.0f, 0.0f, time);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, time + 20);
    pump();
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    pump();
    frame();
    EXPECT_EQ(parameterValues(*processor), before);

    // On a label too (the page caption "sequencer"), but not with the left button.
    const auto caption =
        editor->label(gyrelles::editor::Ctl::PageCaption, 1).getBounds().getCentre().toFloat() * 1.5f;
    ASSERT_EQ(editor->getComponentAt(caption.roundToInt()),
              &editor->label(gyrelles::editor::Ctl::PageCaption, 1));
    for (const auto button :
         {juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier})
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, caption,
                               juce::ModifierKeys(button), 0.0f, 0.0f, time + 40);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, caption, {}, 0.0f, 0.0f,
                               time + 60);
        pump();
        EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(),
                  button == juce::ModifierKeys::rightButtonModifier);
        pump();
    }
    editor->removeFromDesktop();
}

// Page 1 rendered at every step, as the screenshot tool renders it: the picture has the window's
// size and holds the page (many colours, the theme's among them), not an empty or one-colour frame.
TEST_F(ZoomTest, APictureOfPage1AtEveryStepHasTheScaledSize)
{
    showPage(1);
    for (const float scale : gyrelles::zoom::kSteps)
    {
        editor->chooseZoom(scale);
        frame();
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getWidth(), gyrelles::zoom::widthAt(scale)) << scale;
        EXPECT_EQ(image.getHeight(), gyrelles::zoom::heightAt(scale)) << scale;
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                colours.insert(image.getPixelAt(x, y).getARGB());
        EXPECT_GT(colours.size(), 50u) << scale;
        // The theme bar of page 1 down the navigation column, at its scaled place.
        EXPECT_EQ(image.getPixelAt(juce::roundToInt(757 * scale), juce::roundToInt(250 * scale)).getARGB(),
                  0xffff9933u)
            << scale;
    }
}

// The steepest step of brightness between neighbouring pixels of a row inside `area`.
int steepestEdge(const juce::Image& image, juce::Rectangle<int> area)
{
    int steepest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x + 1 < area.getRight(); ++x)
        {
            const auto a = image.getPixelAt(x, y), b = image.getPixelAt(x + 1, y);
            steepest = std::max(steepest, std::abs(static_cast<int>(a.getBrightness() * 255.0f) -
                                                   static_cast<int>(b.getBrightness() * 255.0f)));
        }
    return steepest;
}

// How many of the aligned 2 x 2 blocks of pixels inside `area` are not of one colour.
int detailedBlocks(const juce::Image& image, juce::Rectangle<int> area)
{
    int detailed = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
        {
            const auto p = image.getPixelAt(x, y);
            detailed += p != image.getPixelAt(x + 1, y) || p != image.getPixelAt(x, y + 1) ||
                                p != image.getPixelAt(x + 1, y + 1)
                            ? 1
                            : 0;
        }
    return detailed;
}

// Text is drawn at the final size, not enlarged from a smaller picture: at 200 % the row names of
// page 1 hold detail finer than two pixels (a picture enlarged by repeating pixels holds none), and
// their edges are as steep as at 100 % (a smoothly enlarged picture's are not). Both measures are
// first shown to tell such pictures of the 100 % window apart.
TEST_F(ZoomTest, TextAt200PercentIsDrawnAtThatSize)
{
    showPage(1);
    const juce::Rectangle<int> names(466, 105, 280, 300); // "Pitch Sequencer Length" ... "Pitch Invert"
    const auto atOne = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    const int steepAtOne = steepestEdge(atOne, names);
    const int blocks = names.getWidth() * names.getHeight();
    EXPECT_EQ(detailedBlocks(atOne.rescaled(1750, 1000, juce::Graphics::lowResamplingQuality), names * 2), 0);
    EXPECT_LT(steepestEdge(atOne.rescaled(1750, 1000, juce::Graphics::highResamplingQuality), names * 2),
              steepAtOne * 9 / 10);

    editor->chooseZoom(2.0f);
    frame();
    const auto atTwo = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    EXPECT_GT(detailedBlocks(atTwo, names * 2), blocks / 50);
    EXPECT_GE(steepestEdge(atTwo, names * 2), steepAtOne * 9 / 10);
}

struct Outcome
{
    int page = -1;
    float morphX = 0, morphY = 0;
    bool operator==(const Outcome& o) const
    {
        return page == o.page && morphX == o.morphX && morphY == o.morphY;
    }
};

// Through the window at `scale`: a click on page 3's tab, then, back on page 0, the indicator
// dragged from slider (50, 30) to the pad's point (438, 202).
Outcome clickAndDrag(float scale)
{
    gyrelles::testing::ignoreXErrors();
    TolvaneProcessor processor;
    std::unique_ptr<TolvaneProcessorEditor> editor(
        dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
    editor->stopTimer();
    editor->chooseZoom(scale);
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->frameUpdate();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    auto* peer = editor->getPeer();
    EXPECT_NE(peer, nullptr);
    Outcome outcome;
    if (peer == nullptr)
        return outcome;

    auto time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const auto send = [&](juce::Point<float> layoutPoint, juce::ModifierKeys mods)
    {
        time += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, layoutPoint * scale, mods,
                               0.0f, 0.0f, time);
    };

    auto& tab = editor->toggle(gyrelles::editor::Ctl::PageToggle, 3);
    const auto centre = tab.getBounds().getCentre().toFloat();
    EXPECT_EQ(editor->getComponentAt((centre * scale).roundToInt()), &tab);
    send(centre, {});
    send(centre, left);
    send(centre, {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    editor->frameUpdate();
    outcome.page = editor->state().pages.current();

    editor->toggle(gyrelles::editor::Ctl::PageToggle, 0).setToggleState(true, juce::sendNotificationSync);
    editor->frameUpdate();
    processor.instanceState().morph.Gyrelle_Solo = false;
    processor.instanceState().morph.moveTo(50, 30, processor.morphDriver());
    editor->frameUpdate();
    const auto start = gyrelles::morph::sliderToPixel(gyrelles::morph::padGeometry(), 50, 30);
    send({start.x, start.y}, {});
    send({start.x, start.y}, left);
    send({438.0f, 180.0f}, left);
    send({438.0f, 202.0f}, left);
    send({438.0f, 202.0f}, {});
    outcome.morphX = plain(processor, "Sequencer_Morph_X");
    outcome.morphY = plain(processor, "Sequencer_Morph_Y");

    editor->removeFromDesktop();
    processor.editorBeingDeleted(editor.get());
    return outcome;
}

TEST(ZoomMouse, AClickAt200PercentHitsWhatItHitsAt100Percent)
{
    const auto atOne = clickAndDrag(1.0f);
    EXPECT_EQ(atOne.page, 3);
    EXPECT_NEAR(atOne.morphY, 50.3f, 1e-3f); // the pad's point (438, 202)
    const auto atTwo = clickAndDrag(2.0f);
    EXPECT_EQ(atTwo.page, atOne.page);
    EXPECT_NEAR(atTwo.morphX, atOne.morphX, 1e-3f);
    EXPECT_NEAR(atTwo.morphY, atOne.morphY, 1e-3f);
}

} // namespace

// Drawing and the per-page adjustments of the frame update: paint() changes nothing, each page
// themes its captions and shows its own selectors, settings and loop master, and what is drawn
// lands where it should.
#include "EditorFixture.h"

#include "analysis/VectorGridColours.h"

#include "engine/ParameterTable.h"

#include <sstream>
#include <vector>

namespace
{

using namespace gyrelles::editor;

// ARGB theme colours indexed by page 0 to 5. The tests compare them with caption and
// viewer-caption text colours and with the theme-bar pixel that render() draws for each page.
constexpr std::uint32_t kThemes[6] = {0xffff3300, 0xffff9933, 0xffe0115f, 0xffbe18d6, 0xff317256, 0xffbe18d6};

// Everything paint() could disturb: parameters, every control's visibility, bounds and value or
// text, and the editor state the frame update leaves.
std::vector<std::string> describe(TolvaneProcessorEditor& e, TolvaneProcessor& p)
{
    std::vector<std::string> out;
    // Parameters come first, named by up to 64 characters with their normalised value, so a paint
    // that wrote any parameter would change one of these lines.
    for (auto* parameter : p.getParameters())
        out.push_back(parameter->getName(64).toStdString() + " " + std::to_string(parameter->getValue()));
    // One line per control index below kNumControls, holding its ID, visibility and bounds, plus a
    // value or text for the four kinds checked below.
    for (int i = 0; i < kNumControls; ++i)
    {
        auto& c = e.control(i);
        std::ostringstream line;
        line << c.getComponentID() << " " << c.isVisible() << " " << c.getBounds().toString();
        // Label, ComboBox, Slider and ToggleButton are separate kinds, so at most one branch adds
        // to a line. A control of any other kind is described only by its ID, visibility and
        // bounds.
        if (auto* l = dynamic_cast<juce::Label*>(&c))
            line << " " << l->getText() << " " << l->getFont().getHeight() << " "
                 << l->findColour(juce::Label::textColourId).getARGB();
        else if (auto* box = dynamic_cast<juce::ComboBox*>(&c))
            line << " " << box->getSelectedId();
        else if (auto* s = dynamic_cast<juce::Slider*>(&c))
            line << " " << s->getValue() << " " << s->getSliderStyle();
        else if (auto* t = dynamic_cast<juce::ToggleButton*>(&c))
            line << " " << t->getToggleState();
        out.push_back(line.str());
    }

    // All editor state goes into one last line: page flags as a run of 0/1 digits, then counters,
    // viewer texts and colours, and grid fills and outlines. Any change there shows as a mismatch
    // in that final element.
    const auto& s = e.state();
    std::ostringstream state;
    for (bool b : s.pages.page)
        state << b;
    const auto& f = s.flags;
    for (bool b :
         {s.pages.page_2a, s.pages.page_2b, s.pages.page_2c, s.pages.page_2d, s.pages.page_2e,
          s.pages.page_2f, f.viewerChanged_Active, f.sliderToMouse_Activate, f.SequencerLiveCheck_Active,
          f.VelocityLiveCheck_Active, f.updateQuantised_Active, f.GenerateSubsetLink_Active,
          f.StepViewChanged, f.Do_Update_Page_5, s.View_Sequencer_Settings, s.Gyrelle_Solo})
        state << b;
    state << " " << s.frames << " " << s.ER_Counter << " " << s.EuclideanViewer << " " << s.viewer.drawn
          << " " << s.viewer.cells << " " << s.viewer.cellWidth << " " << s.pad.currentX_i << " "
          << s.pad.currentY_i << " " << s.pad.Button_Armed << " " << s.Current_Vector_Beats << " "
          << s.Current_Vector_Steps << " " << s.Current_Vector_Selected;
    for (const auto& t : s.viewerTexts)
        state << " " << t;
    // Every viewer colour and every grid cell is written, so a paint that recolours a single cell
    // is caught, not only changes to the counters.
    for (const auto& row : s.viewer.colour)
        for (auto colour : row)
            state << " " << colour;
    for (const auto& row : s.grid.cell)
        for (const auto& cell : row)
            state << " " << cell.fill << "/" << cell.outline;
    out.push_back(state.str());
    // The count is the parameter count, plus kNumControls, plus one. It does not depend on state,
    // so the size check in PaintChangesNothing only guards the element-wise loop.
    return out;
}

// Adds two helpers to the editor fixture: one draws the editor into an off-screen image, the other
// reads one pixel back as a raw ARGB number.
class DrawingTest : public EditorFixture
{
protected:
    juce::Image render()
    {
        // The final true clears the image, so pixels that paintContent leaves untouched read as
        // transparent, not as leftover contents.
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        {
            // The Graphics lives in its own scope and is destroyed before the image is returned.
            juce::Graphics g(image);
            editor->paintContent(g);
        }
        return image;
    }
    // Gives a pixel as a 32-bit ARGB value, so it compares directly with the hex constants in the
    // tests.
    std::uint32_t pixel(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }
};

TEST_F(DrawingTest, PaintChangesNothing)
{
    // Starts on page 0 so the toggles below take effect before any page switch.
    showPage(0);
    // Away from the defaults, so that every drawing path runs.
    for (auto family : {Ctl::ExpertMode, Ctl::ViewSequencer, Ctl::MorphOverrider})
        editor->toggle(family).setToggleState(true, juce::sendNotificationSync);
    // Both octave views are set without notification, so only the toggle states change and no
    // handler reshapes the views before the comparison.
    for (int view : {Octave::One, Octave::Two})
        editor->toggle(Ctl::OctaveSelector, view).setToggleState(true, juce::dontSendNotification);
    editor->toggle(Ctl::KMapToggle, 1).setToggleState(true, juce::dontSendNotification);
    editor->combo(Ctl::ViewerSelector).setSelectedId(2, juce::dontSendNotification);
    // A pressed pointer over the vector grid and an armed pad value, so the drawing paths that
    // depend on mouse and pad state also run.
    auto& s = editor->state();
    s.Current_Vector_Mouse_X = 320;
    s.Current_Vector_Mouse_Y = 283;
    s.Current_Vector_Mouse_Down = true;
    s.pad.Button_Armed = 32;

    // Each page is described, painted three times and described again. Repeated paints catch
    // changes that would build up across frames.
    for (int page = 0; page < 6; ++page)
    {
        showPage(page);
        ASSERT_EQ(pages().current(), page);
        const auto before = describe(*editor, *processor);
        for (int i = 0; i < 3; ++i)
            render();
        const auto after = describe(*editor, *processor);
        // The size is asserted first so the index loop below stays within both vectors.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << "page " << page;
    }
}

TEST_F(DrawingTest, PageCaptionsAndSelectorsFollowThePage)
{
    // Selector visibility by page: the randomiser shows everywhere except page 4, and the viewer
    // selector only on pages 3 and 5.
    const struct
    {
        bool randomiser, viewer;
    } selectors[6] = {{true, false}, {true, false},  {true, false},
                      {true, true},  {false, false}, {true, true}};
    // Expert mode is on, because without it or a solo, page 0 hides its randomiser, as the next
    // test shows.
    editor->toggle(Ctl::ExpertMode).setToggleState(true, juce::dontSendNotification);
    // Page 0 comes last, so it is reached by switching away from another page, not from the
    // starting layout.
    for (int page : {1, 2, 3, 4, 5, 0})
    {
        showPage(page);
        // All six captions share one colour: the current page's theme, except on page 4, which
        // uses a fixed value outside kThemes.
        const auto caption = page == 4 ? 0xffd1d0d2 : kThemes[page];
        for (int p = 0; p < 6; ++p)
        {
            const auto& l = editor->label(Ctl::PageCaption, p);
            // The current page's caption is drawn at height 17, every other caption at 13.
            EXPECT_FLOAT_EQ(l.getFont().getHeight(), p == page ? 17.0f : 13.0f) << page << " " << p;
            EXPECT_EQ(l.findColour(juce::Label::textColourId).getARGB(), caption) << page << " " << p;
        }
        const auto& sel = selectors[page];
        EXPECT_EQ(editor->toggle(Ctl::ActivateRandomizer).isVisible(), sel.randomiser) << page;
        EXPECT_EQ(editor->label(Ctl::RandomizerCaption).isVisible(), sel.randomiser) << page;
        EXPECT_EQ(editor->toggle(Ctl::ActivateViewer).isVisible(), sel.viewer) << page;
        EXPECT_EQ(editor->label(Ctl::ViewerCaption).isVisible(), sel.viewer) << page;
        // The viewer caption follows kThemes even on pages where it is hidden, page 4 included.
        EXPECT_EQ(editor->label(Ctl::ViewerCaption).findColour(juce::Label::textColourId).getARGB(),
                  kThemes[page]);
    }
}

// Page 0 leads to the other pages only in expert mode or while the indicator rests on a Gyrelle.
TEST_F(DrawingTest, LandingPageLeadsElsewhereInExpertModeOrSolo)
{
    // Every combination of solo and expert. The other pages are shown when either flag is set.
    const struct
    {
        bool solo, expert, shown;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    showPage(0);
    for (const auto& c : cases)
    {
        // Solo is set on the processor's instance state, so frame() has to carry it to the editor
        // before the visibility checks.
        processor->instanceState().morph.Gyrelle_Solo = c.solo; // the instance's rest on a corner
        editor->toggle(Ctl::ExpertMode).setToggleState(c.expert, juce::dontSendNotification);
        frame();
        for (int p = 1; p < 6; ++p)
        {
            EXPECT_EQ(editor->toggle(Ctl::PageToggle, p).isVisible(), c.shown)
                << c.solo << c.expert << " " << p;
            EXPECT_EQ(editor->label(Ctl::PageCaption, p).isVisible(), c.shown)
                << c.solo << c.expert << " " << p;
        }
        EXPECT_EQ(editor->toggle(Ctl::ActivateRandomizer).isVisible(), c.shown) << c.solo << c.expert;
        EXPECT_EQ(editor->label(Ctl::RandomizerCaption).isVisible(), c.shown) << c.solo << c.expert;
        // The viewer selector stays hidden on page 0 whatever the flags, while the page 0 toggle
        // below stays visible.
        EXPECT_FALSE(editor->toggle(Ctl::ActivateViewer).isVisible());
        EXPECT_TRUE(editor->toggle(Ctl::PageToggle, 0).isVisible());
    }
}

TEST_F(DrawingTest, LoopMasterSitsWithEachPage)
{
    // Expected loop-master bounds per page. Page 0 sits one pixel lower than pages 3 and 5, page 1
    // moves it to the left, and pages 2 and 4 hide it.
    const struct
    {
        int page;
        bool shown;
        juce::Rectangle<int> box, label;
    } cases[] = {
        {0, true, {407, 451, 60, 18}, {477, 451, 90, 20}},
        {1, true, {50, 290, 60, 18}, {115, 290, 90, 20}},
        {3, true, {407, 450, 60, 18}, {477, 450, 90, 20}},
        {5, true, {407, 450, 60, 18}, {477, 450, 90, 20}},
        {2, false, {}, {}},
        {4, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        showPage(c.page);
        const auto& box = editor->combo(Ctl::MasterLoop);
        const auto& label = editor->label(Ctl::LoopMasterLabel);
        EXPECT_EQ(box.isVisible(), c.shown) << c.page;
        EXPECT_EQ(label.isVisible(), c.shown) << c.page;
        // Bounds are checked only where the controls are shown; hidden cases carry empty
        // rectangles.
        if (c.shown)
        {
            EXPECT_EQ(box.getBounds(), c.box) << c.page;
            EXPECT_EQ(label.getBounds(), c.label) << c.page;
        }
    }
}

// The pitch-sequencer settings: beside the pad with short captions while "Sequencer Settings" is
// on, on page 1 with long captions; their overrides only with "Override Selected" on.
TEST_F(DrawingTest, SequencerSettingRows)
{
    // On page 0 the rows follow Sequencer Settings; page 1 shows them regardless; pages 2 and 3
    // hide them. Overrides need both the rows and Override Selected; the velocity override appears
    // only on page 1. A null caption skips the text check.
    const struct
    {
        int page;
        bool viewSettings, overriding;
        bool settings, overrides, velocityOverride, lengthSlider;
        const char* lengthCaption;
    } cases[] = {
        {0, false, true, false, false, false, false, nullptr},
        {0, true, false, true, false, false, true, "Length"},
        {0, true, true, true, true, false, true, "Length"},
        {1, false, false, true, false, false, true, "Pitch Sequencer Length"},
        {1, false, true, true, true, true, true, "Pitch Sequencer Length"},
        {2, true, true, false, false, false, true, nullptr},
        {3, true, true, false, false, false, false, nullptr},
    };
    for (const auto& c : cases)
    {
        showPage(c.page);
        editor->toggle(Ctl::ViewSequencer).setToggleState(c.viewSettings, juce::dontSendNotification);
        editor->toggle(Ctl::MorphOverrider).setToggleState(c.overriding, juce::dontSendNotification);
        // The toggles were set without notification, so this frame is what applies them.
        frame();
        const auto where = "page " + std::to_string(c.page) + " " + std::to_string(c.viewSettings) +
                           std::to_string(c.overriding);
        EXPECT_EQ(editor->slider(Ctl::BarSlider, Bar::Path).isVisible(), c.settings) << where;
        EXPECT_EQ(editor->label(Ctl::BarCaption, Bar::Gate).isVisible(), c.settings) << where;
        EXPECT_EQ(editor->slider(Ctl::SwingSlider).isVisible(), c.settings) << where;
        EXPECT_EQ(editor->label(Ctl::SwingLabel).isVisible(), c.settings) << where;
        EXPECT_EQ(editor->label(Ctl::SwingReadout).isVisible(), c.settings) << where;
        EXPECT_EQ(editor->toggle(Ctl::OverrideToggle, Override::Swing).isVisible(), c.overrides) << where;
        EXPECT_EQ(editor->toggle(Ctl::OverrideToggle, Override::PitchSequencerLength).isVisible(),
                  c.overrides)
            << where;
        EXPECT_EQ(editor->toggle(Ctl::OverrideToggle, Override::VelocitySteps).isVisible(),
                  c.velocityOverride)
            << where;
        // On page 2 the length slider stays visible with the other rows hidden, because it serves
        // as the ruler there.
        EXPECT_EQ(editor->slider(Ctl::BarSlider, Bar::PitchSteps).isVisible(), c.lengthSlider) << where;
        if (c.lengthCaption != nullptr)
            EXPECT_EQ(editor->label(Ctl::BarCaption, Bar::PitchSteps).getText(), c.lengthCaption) << where;
    }
    showPage(0);
    // Page 0's short captions use a 45-wide label at the same origin where page 1 uses 200.
    EXPECT_EQ(editor->label(Ctl::BarCaption, Bar::Gate).getBounds(), juce::Rectangle<int>(275, 241, 45, 20));
    EXPECT_EQ(editor->label(Ctl::BarCaption, Bar::Pivot).getText(), "C&I Pivot");
    showPage(1);
    EXPECT_EQ(editor->label(Ctl::BarCaption, Bar::Gate).getBounds(), juce::Rectangle<int>(275, 241, 200, 20));
    EXPECT_EQ(editor->label(Ctl::BarCaption, Bar::Gate).getText(), "Gate Length ");
}

// On page 2 the length slider becomes a ruler over the step columns, orange from 19.3 on; its
// parameter keeps a value the ruler cannot show, and page 1 has the bar back.
TEST_F(DrawingTest, PitchStepsRulerOnPage2KeepsTheParameter)
{
    // midiControl2 is the parameter behind the PitchSteps slider, as the raw-value check at the
    // end reads back.
    auto* parameter = processor->parameters.getParameter("midiControl2");
    const struct
    {
        float value;
        std::uint32_t thumb;
    } cases[] = {{8.0f, 0xffe0115f}, {21.6f, 0xffff9933}, {12.4f, 0xffe0115f}};
    for (const auto& c : cases)
    {
        showPage(1);
        // The value is set on page 1 through convertTo0to1, so it reaches the parameter in its own
        // units before page 2 restyles the slider.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(c.value));
        pump();
        showPage(2);
        auto& steps = editor->slider(Ctl::BarSlider, Bar::PitchSteps);
        EXPECT_EQ(steps.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ(steps.getBounds(), juce::Rectangle<int>(78, 71, 712, 15));
        EXPECT_EQ(steps.findColour(juce::Slider::thumbColourId).getARGB(), c.thumb) << c.value;
        showPage(1);
        EXPECT_EQ(steps.getSliderStyle(), juce::Slider::LinearBar);
        EXPECT_EQ(steps.getBounds(), juce::Rectangle<int>(50, 65, 175, 20));
        // The bar's maximum of 22 is restored on page 1 after the ruler.
        EXPECT_DOUBLE_EQ(steps.getMaximum(), 22.0);
        // A tolerance of 1e-4 absorbs the normalised round trip. The fractional 21.6 and 12.4 must
        // survive both restyles, so the ruler does not snap the parameter.
        EXPECT_NEAR(processor->parameters.getRawParameterValue("midiControl2")->load(), c.value, 1e-4)
            << c.value;
    }
}

// The input-mode toggles of page 4 stand on the page's red disc: all six are drawn in white.
TEST_F(DrawingTest, InputModeTogglesAreVisibleOnTheirPage)
{
    // Relies on the modes from FxOnly to Arp2 being consecutive values.
    for (int mode = Mode::FxOnly; mode <= Mode::Arp2; ++mode)
    {
        const auto& t = editor->toggle(Ctl::InputMode, mode);
        EXPECT_EQ(t.findColour(juce::ToggleButton::tickColourId).getARGB(), 0xffffffffu) << mode;
        EXPECT_EQ(t.findColour(juce::ToggleButton::tickDisabledColourId).getARGB(), 0xffffffffu) << mode;
    }
}

TEST_F(DrawingTest, RenderedPixels)
{
    // The theme bar down the navigation column.
    for (int page = 0; page < 6; ++page)
    {
        showPage(page);
        // (757, 10) lies on the theme bar on every page.
        EXPECT_EQ(pixel(render(), 757, 10), kThemes[page]) << page;
    }

    // Page 3: the current step's cell is solid grey in an idle row, the next one translucent.
    showPage(3);
    // Set without notification, so the following frame picks up the selector.
    editor->combo(Ctl::ViewerSelector).setSelectedId(2, juce::dontSendNotification); // "Auto"
    editor->state().ER_Counter = 2;
    frame();
    const int w = editor->state().viewer.cellWidth;
    // The x positions below depend on this width: with ER_Counter 2, the current cell starts at 61
    // + 2 × 47 = 155, so 156 lies just inside it.
    ASSERT_EQ(w, 47);
    auto image = render();
    EXPECT_EQ(pixel(image, 61 + 2 * w + 1, 344), 0xffccccccu);
    // The pitch row is idle while the pitch sequence is not counted.
    editor->toggle(Ctl::IncludePitch).setToggleState(false, juce::dontSendNotification);
    frame();
    EXPECT_EQ(pixel(render(), 61 + 2 * w + 1, 395), 0xffccccccu);
    // 61 + 3 × 47 + 1 = 203 is inside the next cell, which is translucent and not solid.
    EXPECT_NE(pixel(image, 61 + 3 * w + 1, 344), 0xffccccccu);
    // 61 + 2 × 47 + 46 = 201 is the last column of the current cell's slot, which lies in the gap.
    EXPECT_NE(pixel(image, 61 + 2 * w + w - 1, 344), 0xffccccccu); // the gap between cells

    // Page 0: the indicator on corner 1, and the store ring of corner 1 lit while armed.
    showPage(0);
    editor->state().pad.Button_Armed = 41;
    image = render();
    EXPECT_EQ(pixel(image, 438, 51), 0xff22477eu);
    EXPECT_EQ(pixel(image, 474, 51), 0xffffffffu);
    EXPECT_EQ(pixel(image, 402, 51), 0xffffffffu);
    EXPECT_EQ(pixel(image, 611 + 36, 351), 0xff22477eu); // corner 2's store ring unlit

    // Page 5: sequencer 1's rhythm is the playing cell; a press on (20, 5) fills it white and
    // outlines it.
    editor->combo(Ctl::EuclideanBeats, 1).setSelectedId(16, juce::sendNotificationSync);
    editor->combo(Ctl::EuclideanSteps, 1).setSelectedId(4, juce::sendNotificationSync);
    showPage(5);
    auto& s = editor->state();
    // The press lands at (321, 284), inside the cell of (20, 5), while (16, 4) sits at offsets 40
    // and 160 from the same origin.
    s.Current_Vector_Mouse_X = 267 + 50 + 4;
    s.Current_Vector_Mouse_Y = 80 + 200 + 4;
    s.Current_Vector_Mouse_Down = true;
    frame();
    image = render();
    EXPECT_EQ(pixel(image, 267 + 40 + 4, 80 + 160 + 4), 0xff00cc00u);
    EXPECT_EQ(pixel(image, 267 + 50 + 4, 80 + 200 + 4), 0xffffffffu);
    // (320, 277) lies three pixels above and to the left of the pressed cell's origin, on its
    // outline, which reads the same colour as the playing cell.
    EXPECT_EQ(pixel(image, 264 + 50 + 6, 77 + 200), 0xff00cc00u);
    // What a release there loads is the cell under the pointer, not a pick the drawing recorded.
    const auto picked =
        gyrelles::analysis::vectorGridCellAt(s.Current_Vector_Mouse_X, s.Current_Vector_Mouse_Y);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->beats, 20);
    EXPECT_EQ(picked->steps, 5);
}

} // namespace

// Per-page component adjustments of the frame update: page captions and selectors in the page's
// theme, where the sequencer settings and the loop master sit on each page, which of them show,
// and the colours of the page-5 grid. Only bounds, fonts, colours, texts and visibility are set
// here, never a control's value, so no handler runs and no parameter changes.

#include "analysis/VectorGridColours.h"
#include "editor/AnalysisModel.h"
#include "editor/Background.h"
#include "editor/LabelText.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;

namespace
{

constexpr std::uint32_t kLightGrey = 0xffd1d0d2;

// The pitch-sequencer setting captions: short texts beside the pad's settings on page 0, long
// texts on page 1.
struct SettingCaption
{
    Ctl family;
    int number;
    const char* shortText;
    juce::Rectangle<int> page0;
    const char* longText;
    int page1Y;
};
const SettingCaption kSettingCaptions[] = {
    {Ctl::BarCaption, Bar::PitchSteps, "Length", {275, 66, 100, 20}, "Pitch Sequencer Length", 66},
    {Ctl::BarCaption, Bar::Path, "Path", {275, 91, 80, 20}, "Pitch Sequencer Path", 91},
    {Ctl::BarCaption, Bar::Range, "Range", {275, 116, 80, 20}, "Pitch Sequencer Range", 116},
    {Ctl::BarCaption, Bar::Transpose, "Transpose", {275, 141, 80, 20}, "Pitch Sequencer Transpose", 141},
    {Ctl::BarCaption, Bar::Pivot, "C&I Pivot", {275, 165, 80, 20}, "Compress & Invert Pivot", 166},
    {Ctl::BarCaption, Bar::Gate, "Gate", {275, 241, 45, 20}, "Gate Length ", 241},
};
// Two more captions keep their texts and only change size: page 0 bounds, then page 1 bounds.
struct SettingBounds
{
    Ctl family;
    int number;
    juce::Rectangle<int> page0, page1;
};
const SettingBounds kFurtherSettings[] = {
    {Ctl::BarCaption, Bar::Humanise, {275, 191, 75, 20}, {275, 191, 200, 20}},
    {Ctl::SwingLabel, 0, {275, 216, 55, 20}, {275, 216, 200, 20}},
};

// The sequencer settings pages 0 and 1 show, with the override toggle of each.
const std::pair<int, int> kSettingBars[] = {
    {Bar::PitchSteps, Override::PitchSequencerLength},
    {Bar::Path, Override::PitchSequencerPath},
    {Bar::Range, Override::PitchSequencerRange},
    {Bar::Transpose, Override::PitchSequencerTranspose},
    {Bar::Pivot, Override::CompressInvert},
    {Bar::Humanise, Override::Humanise},
    {Bar::Gate, Override::GateLength},
};

} // namespace

void TolvaneProcessorEditor::pageBlocks()
{
    const int page = st.pages.current();
    const juce::Colour theme(pageTheme(page).colour);

    // Page captions in the theme (light grey on page 4's green), the page on show larger.
    for (int p = 0; p < 6; ++p)
    {
        auto& caption = label(Ctl::PageCaption, p);
        caption.setColour(juce::Label::textColourId, page == 4 ? juce::Colour(kLightGrey) : theme);
        caption.setFont(juce::Font(p == page ? 17.0f : 13.0f));
    }

    // The landing page leads elsewhere only in expert mode or while the indicator rests on one
    // Gyrelle: elsewhere the page toggles would lead out of a morph in progress.
    const bool mayLeave = page != 0 || st.Gyrelle_Solo || toggle(Ctl::ExpertMode).getToggleState();
    for (int p = 1; p < 6; ++p)
    {
        toggle(Ctl::PageToggle, p).setVisible(mayLeave);
        label(Ctl::PageCaption, p).setVisible(mayLeave);
    }

    const bool randomiserPair = page == 0 ? mayLeave : page != 4;
    const bool viewerPair = page == 3 || page == 5;
    toggle(Ctl::ActivateRandomizer).setVisible(randomiserPair);
    label(Ctl::RandomizerCaption).setVisible(randomiserPair);
    toggle(Ctl::ActivateViewer).setVisible(viewerPair);
    label(Ctl::ViewerCaption).setVisible(viewerPair);
    label(Ctl::RandomizerCaption).setColour(juce::Label::textColourId, theme);
    label(Ctl::ViewerCaption).setColour(juce::Label::textColourId, theme);

    // The sequencer-setting captions: short beside the pad, long on the settings page (and, hidden,
    // on the other pages, so that what they hold depends on the page alone).
    {
        for (const auto& c : kSettingCaptions)
        {
            auto& caption = label(c.family, c.number);
            showText(caption, page == 0 ? c.shortText : c.longText);
            caption.setBounds(page == 0 ? c.page0 : juce::Rectangle<int>(275, c.page1Y, 200, 20));
        }
        for (const auto& c : kFurtherSettings)
            label(c.family, c.number).setBounds(page == 0 ? c.page0 : c.page1);
    }

    // The loop master: in the pad's row on page 0, with the settings on page 1, under the
    // viewer and the grid on pages 3 and 5; page 2 leaves it hidden, page 4 hides it.
    const int mid = contentComponent.getWidth() / 2;
    auto& loopBox = combo(Ctl::MasterLoop);
    auto& loopLabel = label(Ctl::LoopMasterLabel);
    if (page == 0 || page == 3 || page == 5)
    {
        const int y = page == 0 ? 451 : 450;
        loopBox.setBounds(mid - 30, y, 60, 18);
        loopLabel.setBounds(mid + 40, y, 90, 20);
    }
    else if (page == 1)
    {
        loopBox.setBounds(50, 290, 60, 18);
        loopLabel.setBounds(115, 290, 90, 20);
    }
    if (page != 2)
    {
        loopBox.setVisible(page != 4);
        loopLabel.setVisible(page != 4);
    }

    // "Pitch Sequencer Steps": on page 2 a ruler over the 21 step columns, turning orange near the
    // end; elsewhere a bar like the other settings, over the parameter's full range.
    auto& steps = slider(Ctl::BarSlider, Bar::PitchSteps);
    if (page == 2)
    {
        steps.setSliderStyle(juce::Slider::LinearHorizontal);
        steps.setBounds(78, 71, 712, 15);
        if (steps.getMinimum() != 1.0 || steps.getMaximum() != 21.0 || steps.getInterval() != 1.0)
            steps.setRange(1.0, 21.0, 1.0);
        steps.setColour(juce::Slider::thumbColourId,
                        steps.getValue() < 19.3 ? theme : juce::Colour(0xffff9933));
        steps.setColour(juce::Slider::trackColourId, juce::Colour(0x10ffffff));
        steps.setColour(juce::Slider::backgroundColourId, juce::Colour(0x20ffffff));
    }
    else
    {
        steps.setSliderStyle(juce::Slider::LinearBar);
        steps.setBounds(50, 65, 175, 20);
        steps.setColour(juce::Slider::trackColourId, juce::Colour(0xff888888));
        const auto index = controlIndex(Ctl::BarSlider, Bar::PitchSteps);
        if (auto* parameter =
                valueTreeState.getParameter(controlTable()[static_cast<std::size_t>(index)].name))
        {
            const auto range = parameter->getNormalisableRange();
            if (steps.getMinimum() != range.start || steps.getMaximum() != range.end ||
                steps.getInterval() != range.interval)
                steps.setNormalisableRange({range.start, range.end, range.interval});
        }
    }
}

// The pitch-sequencer settings show on page 1, and on page 0 while "Sequencer Settings" is on;
// their override toggles only while "Override Selected" is on. The length slider also shows on
// page 2.
void TolvaneProcessorEditor::sequencerSettingVisibility()
{
    const bool page1 = st.pages.shows(1);
    const bool settings = page1 || st.View_Sequencer_Settings;
    const bool overriding = toggle(Ctl::MorphOverrider).getToggleState();
    for (const auto& [bar, overrideToggle] : kSettingBars)
    {
        slider(Ctl::BarSlider, bar).setVisible(settings);
        label(Ctl::BarCaption, bar).setVisible(settings);
        toggle(Ctl::OverrideToggle, overrideToggle).setVisible(settings && overriding);
    }
    slider(Ctl::SwingSlider).setVisible(settings);
    label(Ctl::SwingLabel).setVisible(settings);
    // Its read-out goes with it: alone beside the pad it would be a stray number.
    label(Ctl::SwingReadout).setVisible(settings);
    toggle(Ctl::OverrideToggle, Override::Swing).setVisible(settings && overriding);
    toggle(Ctl::OverrideToggle, Override::VelocitySteps).setVisible(page1 && overriding);

    slider(Ctl::BarSlider, Bar::PitchSteps).setVisible(st.pages.shows(2) || settings);
}

// The page-5 grid's colours and the cell a click picks, from the rhythm analysis: the listing's
// marks and strengths, and the playing, base and group vectors.
void TolvaneProcessorEditor::updateGrid()
{
    gyrelles::analysis::VectorGridInput in;
    fillGridInput(view().analysis, in);
    in.mode = combo(Ctl::SubSets).getSelectedId();
    in.KMap_A_Selected = st.KMap_A_Selected;
    in.KMap_B_Selected = st.KMap_B_Selected;
    in.kMap1On = toggle(Ctl::KMapToggle, 1).getToggleState();
    in.kMap2On = toggle(Ctl::KMapToggle, 2).getToggleState();
    in.mouseX = st.Current_Vector_Mouse_X;
    in.mouseY = st.Current_Vector_Mouse_Y;
    in.mouseDown = st.Current_Vector_Mouse_Down;

    static_assert(kGridRows == gyrelles::analysis::kVectorGridSize);
    // The cell under a pressed button shows white; what a click loads is decided where the
    // button comes up (Mouse.cpp), not by the drawing.
    const auto result = gyrelles::analysis::vectorGridColours(in);
    for (std::size_t r = 0; r < kGridRows; ++r)
        for (std::size_t c = 0; c < kGridRows; ++c)
            st.grid.cell[r][c] = {result.cell[r][c].fill, result.cell[r][c].outline};
}

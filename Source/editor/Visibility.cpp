// Which controls each page shows, and which per-step row page 2 shows.

#include "editor/PageLogic.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;

namespace
{

// The visibility rule of a page-bound family.
enum class Show
{
    // Never hides the family on every page; MorphXSlider, MorphYSlider and IntervalMapLabel use
    // it.
    Never,
    Page0,
    Page0Or1, // also the loop master, which page 1 shows as well
    Page1,
    Page2,
    Page3,
    Page4,
    Page5,
    SubView2a,
    SubView2b,
    SubView2c,
    SubView2d,
    SubView2e,
    SubView2f
};

// Maps a rule to the page flags. Each PageN rule asks whether page N shows, and Page0Or1 is true
// when either page 0 or page 1 does. The SubView rules read the page-2 sub-view flags directly, so
// those flags must be current before this is called.
bool shown(const PageFlags& pages, Show rule)
{
    switch (rule)
    {
    case Show::Never:
        return false;
    case Show::Page0:
        return pages.shows(0);
    case Show::Page0Or1:
        return pages.shows(0) || pages.shows(1);
    case Show::Page1:
        return pages.shows(1);
    case Show::Page2:
        return pages.shows(2);
    case Show::Page3:
        return pages.shows(3);
    case Show::Page4:
        return pages.shows(4);
    case Show::Page5:
        return pages.shows(5);
    case Show::SubView2a:
        return pages.page_2a;
    case Show::SubView2b:
        return pages.page_2b;
    case Show::SubView2c:
        return pages.page_2c;
    case Show::SubView2d:
        return pages.page_2d;
    case Show::SubView2e:
        return pages.page_2e;
    case Show::SubView2f:
        return pages.page_2f;
    }
    // Reached only for a value outside the listed enumerators, which then counts as hidden.
    return false;
}

// Every page-bound family (all its members) with its rule. The quantiser group, the ratchet value
// pair and the octave-number labels have rules of their own below.
const std::pair<Ctl, Show> kVisibility[] = {
    {Ctl::MorphXSlider, Show::Never},
    {Ctl::MorphYSlider, Show::Never},
    {Ctl::SensitivityLowLabel, Show::Page0},
    {Ctl::SensitivityHighLabel, Show::Page0},
    // Page 0, some shared with page 1.
    {Ctl::SwingLabel, Show::Page0Or1},
    {Ctl::SwingReadout, Show::Page0Or1},
    {Ctl::SwingSlider, Show::Page0Or1},
    {Ctl::ViewSequencer, Show::Page0},
    {Ctl::MorphOverrider, Show::Page0Or1},
    {Ctl::ExcludeRhythm, Show::Page0Or1},
    {Ctl::CornerLabel, Show::Page0},
    {Ctl::LoopMasterLabel, Show::Page0Or1},
    {Ctl::MasterLoop, Show::Page0Or1},
    {Ctl::Animation, Show::Page0},
    {Ctl::AnimateLabel, Show::Page0},
    {Ctl::AnimationSpeedLabel, Show::Page0},
    {Ctl::AnimationSpeedSlider, Show::Page0},
    // Page 1.
    {Ctl::CycleSequenceLabel, Show::Page1},
    {Ctl::CycleSequencer, Show::Page1},
    {Ctl::StepSizeLabel, Show::Page1},
    {Ctl::StepSize, Show::Page1},
    {Ctl::LoopLegatoLabel, Show::Page1},
    {Ctl::LegatoLoop, Show::Page1},
    {Ctl::LoopRatchetsLabel, Show::Page1},
    {Ctl::RatchetLoop, Show::Page1},
    {Ctl::VelocityLabel, Show::Page1},
    {Ctl::VelocitySlider, Show::Page1},
    {Ctl::VelocityMute, Show::Page1},
    {Ctl::MasterLabel, Show::Page1},
    {Ctl::CompressLabel, Show::Page1},
    {Ctl::BarReadout, Show::Page1},
    {Ctl::BarCaption, Show::Page1},
    {Ctl::BarSlider, Show::Page1},
    {Ctl::PivotOctaveReadout, Show::Page1},
    {Ctl::OverrideToggle, Show::Page1},
    {Ctl::PitchInvertLabel, Show::Page1},
    {Ctl::PitchInvert, Show::Page1},
    // Page 2.
    {Ctl::StepInputLabel, Show::Page2},
    {Ctl::RecordSequencer, Show::Page2},
    {Ctl::StepNumberLabel, Show::Page2},
    {Ctl::NoteNameLabel, Show::Page2},
    {Ctl::PitchSlider, Show::SubView2a},
    {Ctl::OctaveLowSlider, Show::SubView2b},
    {Ctl::OctaveHighSlider, Show::SubView2c},
    {Ctl::LegatoStep, Show::SubView2e},
    {Ctl::RatchetStep, Show::SubView2f},
    {Ctl::ParallelStep, Show::SubView2d},
    {Ctl::KillToggle, Show::Page2},
    {Ctl::MuteToggle, Show::Page2},
    {Ctl::AuxSelector, Show::Page2},
    {Ctl::AuxRowLabel, Show::Page2},
    {Ctl::RealNoteName, Show::Page2},
    {Ctl::RealNoteNameLabel, Show::Page2},
    {Ctl::OctaveSelector, Show::Page2},
    {Ctl::OctaveViewLabel, Show::Page2},
    {Ctl::RangeLabel, Show::Page2},
    {Ctl::RangeValue, Show::Page2},
    // Page 3.
    {Ctl::SequencerCaption, Show::Page3},
    {Ctl::EuclideanType, Show::Page3},
    {Ctl::LengthCaption, Show::Page3},
    {Ctl::EuclideanBeats, Show::Page3},
    {Ctl::TriggersCaption, Show::Page3},
    {Ctl::EuclideanSteps, Show::Page3},
    {Ctl::OffsetCaption, Show::Page3},
    {Ctl::EuclideanOffset, Show::Page3},
    {Ctl::SpeedCaption, Show::Page3},
    {Ctl::EuclideanSpeed, Show::Page3},
    {Ctl::InvLabel, Show::Page3},
    {Ctl::EuclideanInverted, Show::Page3},
    {Ctl::RevLabel, Show::Page3},
    {Ctl::EuclideanReversed, Show::Page3},
    {Ctl::IntervalMapLabel, Show::Never},
    {Ctl::IncludePitch, Show::Page3},
    {Ctl::ViewerText, Show::Page3},
    // Page 4.
    {Ctl::MorphMode, Show::Page4},
    {Ctl::ExpertMode, Show::Page4},
    {Ctl::InputMode, Show::Page4},
    {Ctl::AddController, Show::Page4},
    {Ctl::HelpText, Show::Page4},
    {Ctl::CreditText, Show::Page4},
    // Page 5.
    {Ctl::SubsetFilter, Show::Page5},
    {Ctl::RelationLabel, Show::Page5},
    {Ctl::SubsetVarianceLabel, Show::Page5},
    {Ctl::SubsetVarianceSlider, Show::Page5},
    {Ctl::SubSets, Show::Page5},
    {Ctl::SetLabel, Show::Page5},
    {Ctl::VectorLabel, Show::Page5},
    // The matrix groups A and B of page 5, with their captions.
    {Ctl::KMapToggle, Show::Page5},
    {Ctl::GroupLetterLabel, Show::Page5},
    {Ctl::GroupALabel, Show::Page5},
    {Ctl::GroupBLabel, Show::Page5},
    {Ctl::SharedLabel, Show::Page5},
    {Ctl::KMatrixLabel, Show::Page5},
    {Ctl::FurtherMatrixLabel, Show::Page5},
};

// The quantiser group's colours on pages 0 and 1: label text, tick of the on switch and of most
// pitch classes, tick of the highlighted pitch classes 8, 9 and 10, and every disabled tick.
struct QuantiserTheme
{
    // Each field is a 32-bit ARGB value passed straight to juce::Colour.
    std::uint32_t label, tick, highlight, disabled;
};
constexpr QuantiserTheme kQuantiserPage0{0xffff3300, 0xffff3300, 0xffffffff, 0xff888888};
constexpr QuantiserTheme kQuantiserPage1{0xffff9933, 0xffff9933, 0xffffffff, 0xffffffff};

} // namespace

// Recomputes visibility for every page-bound control from st.pages and a few toggles. It only sets
// visibility and colours, so calling it again with nothing changed leaves the controls as they
// are.
void TolvaneProcessorEditor::page_Visibility()
{
    // Sub-view flags of page 2, from the selector toggles.
    std::array<bool, 3> octaveOn{}, auxOn{};
    for (int i = 0; i < 3; ++i)
    {
        octaveOn[static_cast<std::size_t>(i)] = toggle(Ctl::OctaveSelector, i).getToggleState();
        auxOn[static_cast<std::size_t>(i)] = toggle(Ctl::AuxSelector, i).getToggleState();
    }
    // Runs before the family loop below, whose SubView2a to SubView2f rules read the sub-view
    // flags in st.pages.
    updateSubViewFlags(st.pages, octaveOn, auxOn);

    // Quantiser group: page-0 colours and visibility, then page-1 colours when page 1 shows.
    const auto themeQuantiser = [this](const QuantiserTheme& theme)
    {
        label(Ctl::QuantiserLabel).setColour(juce::Label::textColourId, juce::Colour(theme.label));
        auto& on = toggle(Ctl::QuantiserOn);
        on.setColour(juce::ToggleButton::tickColourId, juce::Colour(theme.tick));
        on.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour(theme.disabled));
        for (int n = 1; n <= 12; ++n)
        {
            auto& t = toggle(Ctl::QuantiserToggle, n);
            const bool highlighted = n >= 8 && n <= 10;
            t.setColour(juce::ToggleButton::tickColourId,
                        juce::Colour(highlighted ? theme.highlight : theme.tick));
            t.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour(theme.disabled));
        }
    };
    const auto showQuantiser = [this](bool visible)
    {
        label(Ctl::QuantiserLabel).setVisible(visible);
        toggle(Ctl::QuantiserOn).setVisible(visible);
        for (int n = 1; n <= 12; ++n)
            toggle(Ctl::QuantiserToggle, n).setVisible(visible);
    };
    // Order matters when pages 0 and 1 both show: the page-0 theme is applied, then overwritten by
    // the page-1 theme. With only page 1 showing, the group is first hidden and then shown again,
    // so it ends visible with the page-1 colours.
    if (st.pages.shows(0))
        themeQuantiser(kQuantiserPage0);
    showQuantiser(st.pages.shows(0));
    if (st.pages.shows(1))
    {
        themeQuantiser(kQuantiserPage1);
        showQuantiser(true);
    }

    // Sets every member of each listed family, numbered from firstNumber up to one less than
    // firstNumber plus memberCount; a family starting at 1 with 21 members sets 1 to 21.
    // ParallelStep, LegatoStep and RatchetStep get their visibility here from the sub-view flags,
    // and changeAUXView sets them again by row.
    for (const auto& [family, rule] : kVisibility)
    {
        const bool visible = shown(st.pages, rule);
        const int first = firstNumber(family);
        for (int n = first; n < first + memberCount(family); ++n)
            control(controlIndex(family, n)).setVisible(visible);
    }

    // The ratchet value pair shows only on page 1, and then only when ratchetsVisible accepts the
    // Ratchet selector's state and the chosen RatchetLoop id.
    const bool ratchets =
        st.pages.shows(1) && ratchetsVisible(toggle(Ctl::AuxSelector, Aux::Ratchet).getToggleState(),
                                             combo(Ctl::RatchetLoop).getSelectedId());
    label(Ctl::RatchetsLabel).setVisible(ratchets);
    combo(Ctl::RatchetValue).setVisible(ratchets);

    // With "Add CC" on, page 2 shows the note names without their octave numbers.
    const bool octaveNumbers = st.pages.shows(2) && !toggle(Ctl::InputMode, Mode::AddCC).getToggleState();
    // All 21 labels are set together on every call, so leaving page 2 hides them all.
    for (int n = 1; n <= 21; ++n)
        label(Ctl::OctaveNumberLabel, n).setVisible(octaveNumbers);
}

// Makes the given aux row the only one selected and visible. It does nothing when that row's
// selector is off or page 2 is hidden, so switching a selector off leaves the rows as they are.
void TolvaneProcessorEditor::changeAUXView(int row)
{
    if (!toggle(Ctl::AuxSelector, row).getToggleState() || !st.pages.shows(2))
        return;
    // The other selectors are switched off with synchronous notification, so their handlers run
    // before the rows below are set. If such a handler leads back here, the check above returns,
    // because that toggle is now off.
    for (int other = 0; other < 3; ++other)
        if (other != row)
            toggle(Ctl::AuxSelector, other).setToggleState(false, juce::sendNotificationSync);
    // The array is indexed by row, so Aux::Parallel, Aux::Legato and Aux::Ratchet must match this
    // order for the chosen row's toggles to be the ones shown. The 21 toggles of each other row
    // are hidden.
    const Ctl rows[3] = {Ctl::ParallelStep, Ctl::LegatoStep, Ctl::RatchetStep};
    for (int r = 0; r < 3; ++r)
        for (int n = 1; n <= 21; ++n)
            toggle(rows[r], n).setVisible(r == row);
    // The selected row's label takes one text colour and the other two labels take another,
    // marking which row is shown.
    for (int r = 0; r < 3; ++r)
        label(Ctl::AuxRowLabel, r)
            .setColour(juce::Label::textColourId, juce::Colour(r == row ? 0xffffffff : 0xffeeeeee));
}

// Entry points for the three selectors, each passing its own row.
void TolvaneProcessorEditor::changeAUXView_P()
{
    changeAUXView(Aux::Parallel);
}

void TolvaneProcessorEditor::changeAUXView_L()
{
    changeAUXView(Aux::Legato);
}

void TolvaneProcessorEditor::changeAUXView_R()
{
    changeAUXView(Aux::Ratchet);
}

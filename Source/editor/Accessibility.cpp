// What a screen reader announces for each control, and how the keyboard reaches it. Walks the
// control table once, from the constructor: a bound control is titled with its parameter's name,
// an editor-only control with its own text or the caption placed beside it, and the toggles that
// page 4 explains carry that help line as their description. None of this writes a value or
// changes what is drawn.

#include "editor/ControlTable.h"
#include "plugin/PluginEditor.h"

#include <iterator>

using namespace gyrelles::editor;

namespace
{

// Editor-only controls without a text of their own, and the label that names them on the page.
// With `sameNumber` each member takes the caption of its own number; otherwise the members share
// the caption, followed by the member's number when the family has several. A row for one
// `member` only names that member. The analysis-mode box has no caption on its page, so it names
// itself.
constexpr int kAllMembers = -1;

struct Caption
{
    Ctl family;
    Ctl caption;
    bool sameNumber;
    int member = kAllMembers;
    const char* fixed = nullptr; // used instead of a caption label
};

const Caption captions[] = {
    {Ctl::PageToggle, Ctl::PageCaption, true},
    {Ctl::Randomizer, Ctl::RandomizerCaption, false},
    {Ctl::ActivateRandomizer, Ctl::RandomizerCaption, false},
    {Ctl::ViewerSelector, Ctl::ViewerCaption, false},
    {Ctl::ActivateViewer, Ctl::ViewerCaption, false},
    {Ctl::AuxSelector, Ctl::AuxRowLabel, true},
    {Ctl::RealNoteName, Ctl::RealNoteNameLabel, false},
    {Ctl::OctaveSelector, Ctl::OctaveViewLabel, true},
    {Ctl::OctaveLowSlider, Ctl::RangeLabel, false},
    {Ctl::OctaveHighSlider, Ctl::RangeLabel, false},
    {Ctl::SubsetFilter, Ctl::RelationLabel, true},
    {Ctl::SubsetVarianceSlider, Ctl::SubsetVarianceLabel, false},
    {Ctl::KMapToggle, Ctl::GroupALabel, false, 1},
    {Ctl::KMapToggle, Ctl::GroupBLabel, false, 2},
    {Ctl::SubSets, Ctl::SetLabel, false, kAllMembers, "Analysis Mode"},
    {Ctl::AnimationSpeedSlider, Ctl::AnimationSpeedLabel, false},
    {Ctl::MorphSensitivitySlider, Ctl::MorphSensitivityLabel, false},
    {Ctl::SwingSlider, Ctl::SwingLabel, false},
    {Ctl::StepSize, Ctl::StepSizeLabel, false},
    {Ctl::LegatoLoop, Ctl::LoopLegatoLabel, false},
    {Ctl::RatchetLoop, Ctl::LoopRatchetsLabel, false},
    {Ctl::RatchetValue, Ctl::RatchetsLabel, false},
    {Ctl::MasterLoop, Ctl::LoopMasterLabel, false},
    {Ctl::CycleSequencer, Ctl::CycleSequenceLabel, false},
    {Ctl::PitchInvert, Ctl::PitchInvertLabel, false},
    {Ctl::QuantiserOn, Ctl::QuantiserLabel, false},
    {Ctl::RecordSequencer, Ctl::StepInputLabel, false},
    {Ctl::RangeValue, Ctl::RangeLabel, false},
};

// The help lines of page 4, each beside the toggle it explains.
struct Help
{
    Ctl family;
    int number; // 0 for a single control
    int line;   // member of Ctl::HelpText
};

const Help helps[] = {
    {Ctl::MorphMode, 0, 1},
    {Ctl::ExpertMode, 0, 2},
    {Ctl::InputMode, Mode::Internal, 4},
    {Ctl::InputMode, Mode::External, 5},
    {Ctl::InputMode, Mode::FxOnly, 6},
    {Ctl::InputMode, Mode::AddCC, 7},
    {Ctl::InputMode, Mode::Arp1, 8},
    {Ctl::InputMode, Mode::Arp2, 9},
};

std::string textOf(Ctl family, int number)
{
    const int index = controlIndex(family, number);
    return index < 0 ? std::string{} : controlTable()[static_cast<std::size_t>(index)].text;
}

juce::String captionTitle(const ControlSpec& entry)
{
    for (const auto& c : captions)
    {
        if (c.family != entry.family || (c.member != kAllMembers && c.member != entry.number))
            continue;
        if (c.fixed != nullptr)
            return c.fixed;
        if (c.sameNumber)
            return juce::String(textOf(c.caption, entry.number)).trim();
        juce::String title = juce::String(textOf(c.caption, firstNumber(c.caption))).trim();
        if (c.member == kAllMembers && memberCount(entry.family) > 1)
            title << " " << entry.number;
        return title;
    }
    return {};
}

} // namespace

juce::String TolvaneProcessorEditor::accessibleTitle(int index) const
{
    const auto& entry = controlTable()[static_cast<std::size_t>(index)];
    if (namesParameter(entry))
        return valueTreeState.getParameter(entry.name)->getName(1024);
    const auto own = juce::String(entry.text).trim();
    if (own.isNotEmpty())
        return own;
    if (const auto caption = captionTitle(entry); caption.isNotEmpty())
        return caption;
    return juce::String(entry.key); // every control is announced by something
}

void TolvaneProcessorEditor::applyAccessibility()
{
    const auto& table = controlTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        if (entry.kind == Kind::Label)
            continue; // a label is read by its text
        auto& c = control(static_cast<int>(i));
        c.setTitle(accessibleTitle(static_cast<int>(i)));
        // Sliders do not take the keyboard by default; every control does here, so Tab reaches it.
        c.setWantsKeyboardFocus(true);
    }
    for (const auto& h : helps)
    {
        auto& c = control(controlIndex(h.family, h.number));
        const auto line = juce::String(textOf(Ctl::HelpText, h.line)).trim();
        // JUCE's handlers read a control's help from its tooltip; the editor has no tooltip window,
        // so nothing new is drawn.
        c.setDescription(line);
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&c))
            tip->setTooltip(line);
    }
    // Tab stays among the editor's controls, which JUCE's traverser takes top to bottom, then left
    // to right, by their current bounds, skipping the hidden ones: the reading order of the page on
    // show, whatever page flag moved a row.
    setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
}

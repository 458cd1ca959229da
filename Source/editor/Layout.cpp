// The layout pass: walks the control table (styles, ranges, items, radio groups, texts), the layout
// table (bounds, colours, fonts) and the first states of the editor-only controls. The constructor
// runs it once, before binding and before the change handlers exist; resized() only places.

#include "editor/LayoutTable.h"
#include "editor/PageLogic.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;

namespace
{

// Maps the table's slider style to JUCE's; both LinearVertical and None fall through to the
// vertical default.
juce::Slider::SliderStyle sliderStyle(SliderStyle style)
{
    switch (style)
    {
    case SliderStyle::LinearHorizontal:
        return juce::Slider::LinearHorizontal;
    case SliderStyle::LinearBar:
        return juce::Slider::LinearBar;
    case SliderStyle::LinearVertical:
    case SliderStyle::None:
        break;
    }
    return juce::Slider::LinearVertical;
}

// Centred and Default both give centred text, though applyLook only calls this for a justification
// other than Default.
juce::Justification justification(Justify j)
{
    switch (j)
    {
    case Justify::Left:
        return juce::Justification::left;
    case Justify::Right:
        return juce::Justification::right;
    case Justify::Centred:
    case Justify::Default:
        break;
    }
    return juce::Justification::centred;
}

// Each role has one bit in the look's roles mask. A role number must stay below the mask's bit
// width, or the shift is undefined.
bool has(const Look& look, Role role)
{
    return (look.roles & (1u << role)) != 0;
}

// Reads the colour slot for the role without checking it is set, so each caller tests has() first.
juce::Colour colourOf(const Look& look, Role role)
{
    return juce::Colour(look.colour[role]);
}

// Only colours whose role bit is set are written; every other colour keeps the look-and-feel
// default. A label's font changes only for a positive height, and its justification only when it
// is not Default.
void applyLook(juce::Component& c, Kind kind, const Look& look)
{
    switch (kind)
    {
    case Kind::Label:
    {
        auto& l = static_cast<juce::Label&>(c);
        if (look.fontHeight > 0)
            l.setFont(juce::Font(look.fontHeight, look.bold ? juce::Font::bold : juce::Font::plain));
        if (look.justify != Justify::Default)
            l.setJustificationType(justification(look.justify));
        if (has(look, TextRole))
            l.setColour(juce::Label::textColourId, colourOf(look, TextRole));
        break;
    }
    case Kind::Slider:
    {
        const std::pair<Role, int> roles[] = {{ThumbRole, juce::Slider::thumbColourId},
                                              {TrackRole, juce::Slider::trackColourId},
                                              {BackgroundRole, juce::Slider::backgroundColourId}};
        for (const auto& [role, colourId] : roles)
            if (has(look, role))
                c.setColour(colourId, colourOf(look, role));
        break;
    }
    case Kind::Toggle:
    {
        const std::pair<Role, int> roles[] = {{TextRole, juce::ToggleButton::textColourId},
                                              {TickRole, juce::ToggleButton::tickColourId},
                                              {TickDisabledRole, juce::ToggleButton::tickDisabledColourId}};
        for (const auto& [role, colourId] : roles)
            if (has(look, role))
                c.setColour(colourId, colourOf(look, role));
        break;
    }
    case Kind::Combo:
        if (has(look, BackgroundRole))
            c.setColour(juce::ComboBox::backgroundColourId, colourOf(look, BackgroundRole));
        break;
    }
}

} // namespace

// Each layout entry places a run of count members, starting at member first and stepping by dx and
// dy. For example, with w = 800, xFromCentre set, x = -40, dx = 20 and i = 2, the third member's
// left edge is 400 - 40 + 40 = 400. The y position also adds rowOffset for the current pages and
// the entry's flag, so rows move when pages change.
void TolvaneProcessorEditor::placeControls()
{
    const int w = contentComponent.getWidth();
    const int h = contentComponent.getHeight();
    for (const auto& place : layoutTable())
        for (int i = 0; i < place.count; ++i)
        {
            const int x = (place.xFromCentre ? w / 2 : 0) + place.x + place.dx * i;
            const int y =
                (place.yFromBottom ? h : 0) + place.y + place.dy * i + rowOffset(st.pages, place.flag);
            control(controlIndex(place.family, place.first + i)).setBounds(x, y, place.w, place.h);
        }
}

void TolvaneProcessorEditor::applyControlProperties()
{
    const auto& table = controlTable();
    // The table's position is used directly as the control index, so table order must match
    // control order.
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        auto& c = control(static_cast<int>(i));
        switch (entry.kind)
        {
        case Kind::Label:
            if (entry.textWhen == When::Layout)
                static_cast<juce::Label&>(c).setText(entry.text, juce::dontSendNotification);
            break;
        case Kind::Slider:
        {
            auto& s = static_cast<juce::Slider&>(c);
            s.setSliderStyle(sliderStyle(entry.style));
            s.setTextBoxStyle(juce::Slider::NoTextBox, false, 90, 0);
            // The value popup is drawn on the content component and stays for 2000 ms after a drag
            // ends.
            s.setPopupDisplayEnabled(entry.popup, false, &contentComponent, 2000);
            // A control flagged rangeFromParameter gets its range elsewhere, so the table's
            // minimum, maximum and interval are ignored for it.
            if (!entry.rangeFromParameter)
                s.setRange(entry.minimum, entry.maximum, entry.interval);
            if (!entry.suffix.empty())
                s.setTextValueSuffix(entry.suffix);
            break;
        }
        case Kind::Combo:
        {
            auto& box = static_cast<juce::ComboBox&>(c);
            // Clearing first keeps a second pass from adding the items twice. The items pointer is
            // dereferenced unchecked, so every combo entry needs a list.
            box.clear(juce::dontSendNotification);
            for (const auto& [id, text] : *entry.items)
                box.addItem(text, id);
            break;
        }
        case Kind::Toggle:
        {
            auto& t = static_cast<juce::ToggleButton&>(c);
            // A radio group of 0 means the toggle joins no group.
            if (entry.radioGroup != 0)
                t.setRadioGroupId(entry.radioGroup);
            if (entry.textWhen == When::Layout)
                t.setButtonText(entry.text);
            break;
        }
        }
    }
}

// Layout entries are split by their byConstructor flag, and each call applies only the half that
// matches its argument, so two calls are needed to cover every entry.
void TolvaneProcessorEditor::applyLooks(bool constructorLooks)
{
    for (const auto& place : layoutTable())
    {
        if (constructorLooks != place.byConstructor)
            continue;
        for (int i = 0; i < place.count; ++i)
        {
            const int index = controlIndex(place.family, place.first + i);
            applyLook(control(index), controlTable()[static_cast<std::size_t>(index)].kind, place.look);
        }
    }
}

// First states of the editor-only controls. A bound control shows its parameter's value instead
// (its attachment sets it next), so it is left alone: a first selection written into a bound
// control would reach the parameter. No handler is installed yet, so none runs here.
void TolvaneProcessorEditor::applyInitialStates()
{
    const auto& table = controlTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        if (namesParameter(entry))
            continue;
        auto& c = control(static_cast<int>(i));
        switch (entry.kind)
        {
        case Kind::Combo:
            static_cast<juce::ComboBox&>(c).setSelectedId(entry.firstId, juce::dontSendNotification);
            break;
        case Kind::Slider:
            if (entry.hasInitialValue)
                static_cast<juce::Slider&>(c).setValue(entry.initialValue, juce::dontSendNotification);
            break;
        case Kind::Toggle:
            // The Sync and Silent variants are handled alike here: both set the state without
            // notification. OffSync and OffSilent switch the toggle off, and any other Initial
            // value leaves it as it is.
            if (entry.initial == Initial::OnSync || entry.initial == Initial::OnSilent)
                static_cast<juce::ToggleButton&>(c).setToggleState(true, juce::dontSendNotification);
            else if (entry.initial == Initial::OffSync || entry.initial == Initial::OffSilent)
                static_cast<juce::ToggleButton&>(c).setToggleState(false, juce::dontSendNotification);
            break;
        case Kind::Label:
            break;
        }
    }
}

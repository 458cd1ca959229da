// The morph pad in the editor: the stored states' load and store calls, the mouse on the pad, the
// animation's timer tick and pace, and the pad model the drawing reads. Everything that outlives
// the editor (the states, the indicator, the morph options, the animation) is the instance's; the
// editor keeps only the mouse state and what it last showed.

#include "editor/MorphPad.h"

#include "morph/PadGeometry.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

using namespace gyrelles::editor;
namespace morph = gyrelles::morph;
using gyrelles::MorphDriver;

namespace
{

gyrelles::MorphInstance& morphOf(TolvaneProcessorEditor& e)
{
    return e.processor().instanceState().morph;
}

morph::MorphOptions optionsOfToggles(TolvaneProcessorEditor& e)
{
    morph::MorphOptions o;
    o.morphMode = e.toggle(Ctl::MorphMode).getToggleState();
    o.excludeRhythm = e.toggle(Ctl::ExcludeRhythm).getToggleState();
    for (int i = 0; i < morph::Override::Count; ++i)
        o.overrides[static_cast<std::size_t>(i)] = e.toggle(Ctl::OverrideToggle, i).getToggleState();
    return o;
}

void showOptions(TolvaneProcessorEditor& e, const morph::MorphOptions& o)
{
    e.toggle(Ctl::MorphMode).setToggleState(o.morphMode, juce::dontSendNotification);
    e.toggle(Ctl::ExcludeRhythm).setToggleState(o.excludeRhythm, juce::dontSendNotification);
    for (int i = 0; i < morph::Override::Count; ++i)
        e.toggle(Ctl::OverrideToggle, i)
            .setToggleState(o.overrides[static_cast<std::size_t>(i)], juce::dontSendNotification);
}

// A toggle the user switched since the last frame goes to the instance; otherwise the toggles show
// the instance's options (a new editor, a restored project).
void syncOptions(TolvaneProcessorEditor& e)
{
    auto& st = e.state();
    auto& m = morphOf(e);
    const auto shown = optionsOfToggles(e);
    const bool changed = shown != st.morphOptionsShown;
    morph::MorphOptions options;
    {
        const auto lock = e.processor().morphDriver().lockData();
        if (changed)
            m.options = shown;
        options = m.options;
    }
    if (changed)
        e.processor().savedStatesChanged();
    else if (options != shown)
        showOptions(e, options);
    st.morphOptionsShown = options;
}

// The pad as the instance has it. The rest on a corner is the instance's alone: it leaves the
// corner when the morph parameters move (whoever moves them), never because a slider of this
// editor echoed a value the instance already has (a restore with the editor open).
void updatePadModel(TolvaneProcessorEditor& e)
{
    auto& st = e.state();
    auto& m = morphOf(e);
    const auto lock = e.processor().morphDriver().lockData();
    const auto& g = morph::padGeometry();
    auto& pad = st.pad;
    pad.centreX = g.centreX;
    pad.centreY = g.centreY;
    pad.radi = g.radi;
    pad.T1_x1 = g.T1_x1;
    pad.T1_y1 = g.T1_y1;
    pad.T1_x2 = g.T1_x2;
    pad.T1_y2 = g.T1_y2;
    pad.T1_x3 = g.T1_x3;
    pad.T1_y3 = g.T1_y3;
    pad.currentX_i = m.currentX_i;
    pad.currentY_i = m.currentY_i;
    if (pad.Hitted_1)
        pad.Button_Armed = 0;
    st.Gyrelle_Solo = st.soloShown = m.Gyrelle_Solo;
    st.Adjust_Blend_Percentage = m.Adjust_Blend_Percentage;
    st.Adjust_Blend_Total = m.Adjust_Blend_Total;
}

juce::Point<float> toFloat(juce::Point<int> p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

} // namespace

namespace gyrelles::editor
{

void syncMorph(TolvaneProcessorEditor& e)
{
    syncOptions(e);
    e.processor().morphDriver().followNow();
    updatePadModel(e);
}

void animationTick(TolvaneProcessorEditor& e)
{
    auto& driver = e.processor().morphDriver();
    auto& m = morphOf(e);
    if (!e.state().Auto_Moving_On)
    {
        m.stopAnimation();
        driver.holdGesture(MorphDriver::Holder::Animation, false);
        return;
    }
    syncOptions(e);
    driver.holdGesture(MorphDriver::Holder::Animation, true);
    bool moved = false;
    {
        MorphDriver::Batch batch(driver);
        moved = m.animate(batch);
    }
    if (moved)
        updatePadModel(e);
}

// A press arms, fires or disarms a ring button, and grabs the indicator when it is within 8 px.
void padMouseDown(TolvaneProcessorEditor& e, juce::Point<int> position)
{
    auto& pad = e.state().pad;
    auto& m = morphOf(e);
    const auto p = toFloat(position);
    float toIndicator = 0;
    {
        const auto lock = e.processor().morphDriver().lockData();
        toIndicator = std::hypot(p.x - m.currentX_i, p.y - m.currentY_i);
    }
    pad.Hitted_1 = false;

    morph::PadButtons buttons{pad.Button_Armed, 0};
    morph::pressButtons(buttons, morph::padGeometry(), p.x, p.y);
    pad.Button_Armed = buttons.Button_Armed;
    const int corner = buttons.Button_Selection % 10;
    switch (buttons.Button_Selection / 10)
    {
    case 2:
        e.LoadValuesForPatch(corner);
        pad.Hitted_1 = true;
        break;
    case 3:
        // The level chosen here applies to the next randomisation.
        e.Randomizer(17);
        {
            const auto lock = e.processor().morphDriver().lockData();
            e.processor().instanceState().Randomisation_Level = corner;
        }
        e.processor().savedStatesChanged();
        break;
    case 4:
        e.StoreValuesForPatch(corner);
        break;
    default:
        break;
    }
    if (buttons.Button_Selection != 0)
        pad.Button_Armed = 0;
    if (toIndicator <= 8.0f)
        pad.Hitted_1 = true;
    if (pad.Hitted_1)
        e.processor().morphDriver().holdGesture(MorphDriver::Holder::Drag, true);
    updatePadModel(e);
    e.markChangedRegions();
}

// A grabbed indicator follows the mouse through the morph parameters.
void padMouseDrag(TolvaneProcessorEditor& e, juce::Point<int> position)
{
    if (!e.state().pad.Hitted_1)
        return;
    const auto p = toFloat(position);
    const auto slider = morph::pixelToSlider(morph::padGeometry(), p.x, p.y);
    syncOptions(e);
    {
        MorphDriver::Batch batch(e.processor().morphDriver());
        morphOf(e).moveTo(slider.x, slider.y, batch);
    }
    updatePadModel(e);
    e.markChangedRegions();
}

// A grabbed indicator is let go where the mouse is; a release on a load disc puts the indicator on
// that corner and loads its state (a single click on a load disc loads it).
void padMouseUp(TolvaneProcessorEditor& e, juce::Point<int> position)
{
    auto& pad = e.state().pad;
    auto& m = morphOf(e);
    auto& driver = e.processor().morphDriver();
    const auto p = toFloat(position);
    const int corner = morph::cornerWithin(morph::padGeometry(), p.x, p.y, 16.0f);
    if (pad.Hitted_1)
    {
        const auto slider = morph::pixelToSlider(morph::padGeometry(), p.x, p.y);
        syncOptions(e);
        MorphDriver::Batch batch(driver);
        m.moveTo(slider.x, slider.y, batch);
    }
    if (corner != 0)
    {
        pad.Button_Armed = 0;
        e.toggle(Ctl::Animation).setToggleState(false, juce::sendNotificationSync);
        MorphDriver::Batch batch(driver);
        m.resetOntoCorner(corner, batch);
    }
    pad.Hitted_1 = false;
    driver.holdGesture(MorphDriver::Holder::Drag, false);
    updatePadModel(e);
    e.markChangedRegions();
}

void releasePad(TolvaneProcessorEditor& e)
{
    auto& driver = e.processor().morphDriver();
    driver.holdGesture(MorphDriver::Holder::Drag, false);
    driver.holdGesture(MorphDriver::Holder::Animation, false);
    e.state().pad.Hitted_1 = false;
}

} // namespace gyrelles::editor

void TolvaneProcessorEditor::LoadValuesForPatch(int state)
{
    MorphDriver::Batch batch(owner.morphDriver());
    morphOf(*this).load(state, batch);
}

void TolvaneProcessorEditor::StoreValuesForPatch(int state)
{
    {
        MorphDriver::Batch batch(owner.morphDriver());
        morphOf(*this).store(state, batch);
    }
    owner.savedStatesChanged();
}

// The instance has already moved the indicator and morphed when the morph parameters changed;
// the frame makes sure that has happened before it draws.
void TolvaneProcessorEditor::Indicator_Moving(int, int)
{
    syncMorph(*this);
}

void TolvaneProcessorEditor::Adjust_Auto_FrameRate()
{
    auto& driver = owner.morphDriver();
    const auto caption = morphOf(*this).setAnimationSpeed(driver.value(gyrelles::param::animationSpeed));
    label(Ctl::AnimationSpeedLabel)
        .setText(caption.empty() ? juce::String("Animation Speed") : juce::String(caption),
                 juce::dontSendNotification);
}

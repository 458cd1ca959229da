#include "instance/MorphDriver.h"

namespace gyrelles
{
namespace
{

const char* const kFollowed[] = {"Sequencer_Morph_X", "Sequencer_Morph_Y", "Morph_Sensitivity"};

} // namespace

MorphDriver::MorphDriver(juce::AudioProcessorValueTreeState& s, MorphInstance& m) : state(s), morph(m)
{
    const auto& table = parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        parameters[i] = state.getParameter(table[i].id);
        raw[i] = state.getRawParameterValue(table[i].id);
        jassert(parameters[i] != nullptr && raw[i] != nullptr);
    }
    morph.fillStatesFrom(*this);
    morph.positionApplied(*this);
    for (const auto* id : kFollowed)
        state.addParameterListener(id, this);
}

MorphDriver::~MorphDriver()
{
    for (const auto* id : kFollowed)
        state.removeParameterListener(id, this);
    holdGesture(Holder::Drag, false);
    holdGesture(Holder::Animation, false);
    cancelPendingUpdate();
}

float MorphDriver::value(int index) const
{
    return raw[static_cast<std::size_t>(index)]->load(std::memory_order_relaxed);
}

void MorphDriver::write(int index, float plainValue)
{
    auto* p = parameters[static_cast<std::size_t>(index)];
    const float normalised = p->convertTo0to1(plainValue);
    if (gestureHeld() && (index == param::morphX || index == param::morphY))
    {
        p->setValueNotifyingHost(normalised);
        return;
    }
    p->beginChangeGesture();
    p->setValueNotifyingHost(normalised);
    p->endChangeGesture();
}

void MorphDriver::followNow()
{
    cancelPendingUpdate();
    morph.followParameters(*this);
}

void MorphDriver::stateRestored()
{
    cancelPendingUpdate();
    morph.positionApplied(*this);
}

void MorphDriver::holdGesture(Holder holder, bool held)
{
    const bool before = gestureHeld();
    (holder == Holder::Drag ? dragHeld : animationHeld) = held;
    if (before == gestureHeld())
        return;
    for (int index : {param::morphX, param::morphY})
    {
        auto* p = parameters[static_cast<std::size_t>(index)];
        if (held)
            p->beginChangeGesture();
        else
            p->endChangeGesture();
    }
}

// May run on the audio thread (host automation) or inside a parameter write on the message
// thread; the morph itself always runs later, on the message thread.
void MorphDriver::parameterChanged(const juce::String&, float)
{
    triggerAsyncUpdate();
}

void MorphDriver::handleAsyncUpdate()
{
    morph.followParameters(*this);
}

} // namespace gyrelles

#pragma once

// Connects an instance's morph (MorphInstance) to its parameters. It is the morph's parameter
// port: reads are the parameters' plain values, writes are changes the host can record. It
// listens to the morph position and sensitivity parameters and, on the message thread, lets the
// morph follow them, so host automation morphs also while no editor is open. A change arriving
// from the audio thread is handed over asynchronously; several changes before the message thread
// gets to them make one morph step.
//
// The pad's drag and the animation hold a change gesture on the two morph position parameters for
// as long as they move them, so a host records the movement as one touch and suspends its own
// automation of them meanwhile.

#include "engine/ParameterTable.h"
#include "instance/MorphInstance.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace gyrelles
{

class MorphDriver : public ParameterPort,
                    private juce::AudioProcessorValueTreeState::Listener,
                    private juce::AsyncUpdater
{
public:
    // Fills the instance's three states from the parameters' current values and counts the
    // current morph position as applied.
    MorphDriver(juce::AudioProcessorValueTreeState&, MorphInstance&);
    ~MorphDriver() override;

    float value(int index) const override;
    void write(int index, float plainValue) override;

    MorphInstance& instance() { return morph; }

    // Lets the morph follow a pending change of its parameters now (message thread).
    void followNow();
    // A restored project: its morph position counts as applied, nothing pending is followed.
    void stateRestored();

    // Who holds the change gesture on the morph position parameters.
    enum class Holder
    {
        Drag,
        Animation
    };
    void holdGesture(Holder, bool held);
    bool gestureHeld() const { return dragHeld || animationHeld; }

private:
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& state;
    MorphInstance& morph;
    std::array<juce::RangedAudioParameter*, kNumParameters> parameters{};
    std::array<std::atomic<float>*, kNumParameters> raw{};
    bool dragHeld = false;
    bool animationHeld = false;

    JUCE_DECLARE_NON_COPYABLE(MorphDriver)
};

} // namespace gyrelles

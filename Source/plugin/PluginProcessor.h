#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/ParameterTable.h"
#include "engine/Sequencer.h"
#include "instance/InstanceState.h"
#include "instance/MorphDriver.h"
#include "plugin/MidiHandOver.h"
#include "render/MidiFileWriter.h"

// The plug-in's audio processor: a MIDI effect that follows the host transport and emits the
// sequencer's notes. It owns the parameter state, the engine and the display cells the editor reads.
class TolvaneProcessor : public juce::AudioProcessor, public gyrelles::ParameterWriter
{
public:
    TolvaneProcessor();
    ~TolvaneProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Display cells, written by the engine (and lcmCell by the editor), read by the editor.
    std::atomic<float> clockMasterCell{0.0f};
    std::atomic<float> loopMasterCell{0.0f};
    std::atomic<float> pitchStepCell{0.0f};
    std::atomic<float> velocityStepCell{0.0f};
    std::atomic<float> bpmCell{0.0f};
    std::atomic<float> lcmCell{0.0f};
    std::atomic<float> cpuCell{0.0f};

    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, gyrelles::kNumParameters> rawParameters{};

    // What this instance keeps for its editors beside the parameters (what is saved of it under
    // the morph driver's data lock).
    gyrelles::InstanceState& instanceState() { return instance; }
    // The stored states' and the morph's way to the parameters.
    gyrelles::MorphDriver& morphDriver() { return *morph; }
    // The user changed what is saved beside the parameters (a store, a generation, a morph option,
    // the randomisation level): the states count as set, a kept states element gives way to the
    // instance's own, and the host marks the project modified. Message thread.
    void savedStatesChanged();
    // The editor's scale changed: chosen in its menu (the host marks the project modified), or
    // following a window the host resized (the host knows of that already). Never a parameter.
    void setEditorZoom(float scale, bool chosenByUser);
    // The user changed a saved setting of the editor's own controls (InstanceState::editorControls):
    // the host marks the project modified. Message thread.
    void editorControlsChanged();
    // Whether every parameter still holds its default value.
    bool parametersAtDefaults() const;

    // The tempo and time signature the host gave last (120 BPM in 4/4 until it gives one), which a
    // MIDI export of this setting renders at. Written by processBlock, read from any thread.
    double lastHostBpm() const { return hostBpm.load(std::memory_order_relaxed); }
    gyrelles::render::TimeSignature lastHostTimeSignature() const;

    // The engine, exposed for tests and tools that inspect its working fields.
    gyrelles::Sequencer& engine() { return *sequencer; }

    // Parameter writes made by the engine (recording, held chords), recorded by the host as
    // gestures. The value is converted with the parameter's own range so it reads back exactly.
    void writeParameter(int index, float plainValue) override;

private:
    std::array<juce::RangedAudioParameter*, gyrelles::kNumParameters> parameterObjects{};
    std::unique_ptr<gyrelles::Sequencer> sequencer;
    std::unique_ptr<gyrelles::BlockOutput> blockOutput;

    gyrelles::HostPosition readHost(int numSamples);
    std::atomic<double> hostBpm{120.0};
    std::atomic<std::uint32_t> hostSignature{(4u << 16) | 4u}; // numerator, denominator
    static_assert(std::atomic<double>::is_always_lock_free &&
                  std::atomic<std::uint32_t>::is_always_lock_free);
    // The block's MIDI output goes to the host through buffers reserved off the audio thread.
    gyrelles::MidiHandOver midiOut;
    gyrelles::InstanceState instance;
    // A restored states element this build does not read completely, written back unchanged
    // (instance/SavedStates.h); under the morph driver's data lock.
    std::unique_ptr<juce::XmlElement> keptStates;
    std::mutex restoring;
    std::unique_ptr<gyrelles::MorphDriver> morph; // after the state it drives, so it goes first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TolvaneProcessor)
};

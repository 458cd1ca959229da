// The floor of the block and editor benchmarks: a JUCE MIDI effect that does nothing, with as many
// parameters and the same buses as the plug-in, so that what it costs per block is the wrapper and
// the host; its editor is an empty window of the plug-in's size.
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int kParameters = 191;

// An editor with nothing in it, the plug-in's size: what opening any editor costs.
class FloorEditor : public juce::AudioProcessorEditor
{
public:
    explicit FloorEditor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p)
    {
        setOpaque(true);
        setSize(875, 500);
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

class FloorProcessor : public juce::AudioProcessor
{
public:
    FloorProcessor()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < kParameters; ++i)
            addParameter(new juce::AudioParameterFloat(juce::ParameterID("p" + juce::String(i), 1),
                                                       "Parameter " + juce::String(i), 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "GyrellesFloor"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new FloorEditor(*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FloorProcessor();
}

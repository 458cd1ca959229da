#include "PluginProcessor.h"

#include "PluginEditor.h"

TolvaneProcessor::TolvaneProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, juce::Identifier("APVTSTutorial"), createParameterLayout())
{
    const auto& table = gyrelles::parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        rawParameters[i] = parameters.getRawParameterValue(table[i].id);
}

TolvaneProcessor::~TolvaneProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TolvaneProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : gyrelles::parameterTable())
    {
        const juce::ParameterID id{spec.id, 0};
        if (spec.isSwitch)
            layout.add(std::make_unique<juce::AudioParameterBool>(id, spec.name, spec.defaultValue != 0.0f));
        else
            layout.add(std::make_unique<juce::AudioParameterFloat>(id, spec.name, spec.minimum, spec.maximum,
                                                                   spec.defaultValue));
    }
    return layout;
}

const juce::String TolvaneProcessor::getName() const
{
    return "APVTS Tutorial";
}

void TolvaneProcessor::prepareToPlay(double, int) {}

void TolvaneProcessor::releaseResources() {}

void TolvaneProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

double TolvaneProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool TolvaneProcessor::acceptsMidi() const
{
    return true;
}
bool TolvaneProcessor::producesMidi() const
{
    return true;
}
bool TolvaneProcessor::isMidiEffect() const
{
    return true;
}

juce::AudioProcessorEditor* TolvaneProcessor::createEditor()
{
    return new TolvaneProcessorEditor(*this, parameters);
}
bool TolvaneProcessor::hasEditor() const
{
    return true;
}

int TolvaneProcessor::getNumPrograms()
{
    return 1;
}
int TolvaneProcessor::getCurrentProgram()
{
    return 0;
}
void TolvaneProcessor::setCurrentProgram(int) {}

// VST3 hosts and the SDK validator reject a program without a name.
const juce::String TolvaneProcessor::getProgramName(int)
{
    return "Default";
}
void TolvaneProcessor::changeProgramName(int, const juce::String&) {}

void TolvaneProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void TolvaneProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml != nullptr && xml->hasTagName(parameters.state.getType()))
        parameters.replaceState(juce::ValueTree::fromXml(*xml));
}

bool TolvaneProcessor::isBusesLayoutSupported(const BusesLayout&) const
{
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TolvaneProcessor();
}

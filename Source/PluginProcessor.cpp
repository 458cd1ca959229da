/*
 * Connects the host to the gyrelles sequencer. The constructor builds the parameter tree from
 * gyrelles::parameterTable, caches a raw value pointer and a parameter object for each table
 * index, and hands the raw values and the display cells to a new Sequencer. Each processBlock
 * gathers the transport into a HostPosition and runs the sequencer in a fixed order: beginBlock,
 * then handleIncoming for each MIDI event, then endBlock. It then rewrites the MIDI buffer from
 * BlockOutput. State is saved and restored as the tree's XML, and writeParameter sets a parameter
 * by table index as a gesture the host is notified of.
 */
#include "PluginProcessor.h"

#include "PluginEditor.h"

TolvaneProcessor::TolvaneProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, juce::Identifier("APVTSTutorial"), createParameterLayout())
{
    // Entry i of both arrays is filled from table entry i, so a table index is also an index into
    // rawParameters and parameterObjects.
    const auto& table = gyrelles::parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        rawParameters[i] = parameters.getRawParameterValue(table[i].id);
        parameterObjects[i] = parameters.getParameter(table[i].id);
    }
    // The sequencer gets pointers to the processor's own cell members, so the cells live exactly
    // as long as the processor.
    gyrelles::DisplayCells cells;
    cells.clockMaster = &clockMasterCell;
    cells.loopMaster = &loopMasterCell;
    cells.pitchStep = &pitchStepCell;
    cells.velocityStep = &velocityStepCell;
    cells.bpm = &bpmCell;
    cells.lcm = &lcmCell;
    // Created after the loop, so the raw value pointers it receives are already filled in.
    sequencer = std::make_unique<gyrelles::Sequencer>(rawParameters.data(), cells);
    blockOutput = std::make_unique<gyrelles::BlockOutput>();
}

TolvaneProcessor::~TolvaneProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TolvaneProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& entry : gyrelles::parameterTable())
    {
        // Every parameter uses version hint 0. A switch becomes a bool that starts on for any
        // nonzero default; any other entry becomes a float over minimum .. maximum.
        const juce::ParameterID id{entry.id, 0};
        if (entry.isSwitch)
            layout.add(
                std::make_unique<juce::AudioParameterBool>(id, entry.name, entry.defaultValue != 0.0f));
        else
            layout.add(std::make_unique<juce::AudioParameterFloat>(id, entry.name, entry.minimum,
                                                                   entry.maximum, entry.defaultValue));
    }
    return layout;
}

const juce::String TolvaneProcessor::getName() const
{
    return "APVTS Tutorial";
}

void TolvaneProcessor::prepareToPlay(double, int) {}

// A host that releases its resources may never call processBlock again with this transport:
// the next block ends whatever still sounds.
void TolvaneProcessor::releaseResources()
{
    sequencer->requestRelease();
}

void TolvaneProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    // The audio is always silenced; only MIDI is produced.
    buffer.clear();

    // Fields keep HostPosition's defaults when there is no play head or position. Tempo and ppq
    // are flagged separately, since a host may report either one alone.
    gyrelles::HostPosition host;
    host.sampleRate = getSampleRate();
    host.numSamples = numSamples;
    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            host.playing = position->getIsPlaying();
            if (const auto bpm = position->getBpm())
            {
                host.hasTempo = true;
                host.bpm = *bpm;
            }
            if (const auto ppq = position->getPpqPosition())
            {
                host.hasPpq = true;
                host.ppq = *ppq;
            }
        }
    }

    auto& out = *blockOutput;
    // The order matters: beginBlock with the transport, then one handleIncoming per incoming event
    // in buffer order, then endBlock, which fills out.
    sequencer->beginBlock(host, out);
    for (const auto metadata : midi)
    {
        gyrelles::MidiIn in;
        in.offset = metadata.samplePosition;
        // Only channel messages of 1 .. 3 bytes (status 0x80 .. 0xEF) fill status and data, and
        // missing data bytes become 0; a 2-byte program change, for example, gets data2 0. Other
        // events are still passed on, with only their offset set.
        if (metadata.numBytes >= 1 && metadata.numBytes <= 3 && metadata.data[0] >= 0x80 &&
            metadata.data[0] < 0xf0)
        {
            in.status = metadata.data[0];
            in.data1 = metadata.numBytes > 1 ? metadata.data[1] : 0;
            in.data2 = metadata.numBytes > 2 ? metadata.data[2] : 0;
        }
        sequencer->handleIncoming(in);
    }
    sequencer->endBlock(out, this);

    // Unless the sequencer asks for pass-through, the incoming events are dropped and only the
    // generated ones remain. With pass-through, the generated events are added alongside the
    // input.
    if (!out.passThrough)
        midi.clear();
    // Each generated event is written as three bytes at its sample offset.
    for (int i = 0; i < out.count; ++i)
        midi.addEvent(out.events[i].bytes, 3, out.events[i].offset);
}

// Converts a plain value to the parameter's 0 .. 1 range and sets it between begin and end gesture
// calls, so the host records one change. An index out of range or a missing parameter is ignored.
void TolvaneProcessor::writeParameter(int index, float plainValue)
{
    if (index < 0 || index >= static_cast<int>(parameterObjects.size()))
        return;
    auto* p = parameterObjects[static_cast<std::size_t>(index)];
    if (p == nullptr)
        return;
    p->beginChangeGesture();
    p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    p->endChangeGesture();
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
    // Saves the whole parameter tree as binary XML; nothing is written when the tree yields no
    // XML.
    const auto state = parameters.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void TolvaneProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    // Only XML whose root tag matches the tree's type is restored; other or unreadable data leaves
    // the parameters as they were. instance is notified only after a successful replace.
    if (xml != nullptr && xml->hasTagName(parameters.state.getType()))
    {
        parameters.replaceState(juce::ValueTree::fromXml(*xml));
        instance.noteStateRestored();
    }
}

bool TolvaneProcessor::parametersAtDefaults() const
{
    // True when every parameter's normalised value lies within 1e-6 of its normalised default.
    // Null entries are skipped.
    for (const auto* p : parameterObjects)
        if (p != nullptr && std::abs(p->getValue() - p->getDefaultValue()) > 1.0e-6f)
            return false;
    return true;
}

bool TolvaneProcessor::isBusesLayoutSupported(const BusesLayout&) const
{
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TolvaneProcessor();
}

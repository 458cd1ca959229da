#include "plugin/PluginProcessor.h"

#include "instance/SavedStates.h"
#include "instance/StateChunkCheck.h"
#include "plugin/PluginEditor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

// Stereo buses on a MIDI effect, because some hosts load only plug-ins that have audio buses; the
// audio comes back silent.
TolvaneProcessor::TolvaneProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, juce::Identifier("APVTSTutorial"), createParameterLayout())
{
    const auto& table = gyrelles::parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        rawParameters[i] = parameters.getRawParameterValue(table[i].id);
        parameterObjects[i] = parameters.getParameter(table[i].id);
    }
    gyrelles::DisplayCells cells;
    cells.clockMaster = &clockMasterCell;
    cells.loopMaster = &loopMasterCell;
    cells.pitchStep = &pitchStepCell;
    cells.velocityStep = &velocityStepCell;
    cells.bpm = &bpmCell;
    cells.lcm = &lcmCell;
    sequencer = std::make_unique<gyrelles::Sequencer>(rawParameters.data(), cells);
    blockOutput = std::make_unique<gyrelles::BlockOutput>();
    midiOut.reserve();
    morph = std::make_unique<gyrelles::MorphDriver>(parameters, instance.morph);
}

TolvaneProcessor::~TolvaneProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout TolvaneProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& entry : gyrelles::parameterTable())
    {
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

void TolvaneProcessor::prepareToPlay(double, int)
{
    midiOut.reserve();
}

// A host that releases its resources may never call processBlock again with this transport:
// the next block ends whatever still sounds.
void TolvaneProcessor::releaseResources()
{
    sequencer->requestRelease();
}

namespace
{

// The block's incoming events as the engine reads them: channel messages with their bytes, anything
// else (system exclusive, meta) as an event without a status.
class IncomingMidi
{
public:
    explicit IncomingMidi(const juce::MidiBuffer& b) : buffer(b) {}

    struct Iterator
    {
        juce::MidiBufferIterator position;
        gyrelles::MidiIn operator*() const
        {
            const auto m = *position;
            gyrelles::MidiIn in;
            in.offset = m.samplePosition;
            if (m.numBytes >= 1 && m.numBytes <= 3 && m.data[0] >= 0x80 && m.data[0] < 0xf0)
            {
                in.status = m.data[0];
                in.data1 = m.numBytes > 1 ? m.data[1] : 0;
                in.data2 = m.numBytes > 2 ? m.data[2] : 0;
            }
            return in;
        }
        Iterator& operator++()
        {
            ++position;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return position != other.position; }
    };
    Iterator begin() const { return {buffer.cbegin()}; }
    Iterator end() const { return {buffer.cend()}; }

private:
    const juce::MidiBuffer& buffer;
};

} // namespace

gyrelles::HostPosition TolvaneProcessor::readHost(int numSamples)
{
    gyrelles::HostPosition host;
    host.sampleRate = getSampleRate();
    host.numSamples = numSamples;
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            host.playing = position->getIsPlaying();
            if (const auto bpm = position->getBpm())
            {
                host.hasTempo = true;
                host.bpm = *bpm;
                if (gyrelles::tempoUsable(*bpm))
                    hostBpm.store(*bpm, std::memory_order_relaxed);
            }
            if (const auto signature = position->getTimeSignature())
                if (const gyrelles::render::TimeSignature s{signature->numerator, signature->denominator};
                    s.isValid())
                    hostSignature.store(static_cast<std::uint32_t>(s.numerator << 16 | s.denominator),
                                        std::memory_order_relaxed);
            if (const auto ppq = position->getPpqPosition())
            {
                host.hasPpq = true;
                host.ppq = *ppq;
            }
        }
    }
    return host;
}

void TolvaneProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    auto& out = *blockOutput;
    sequencer->processBlock(readHost(buffer.getNumSamples()), IncomingMidi(midi), out, this);
    midiOut.handOver(out, midi);
}

// While the host bypasses the plug-in its incoming MIDI and audio pass unchanged; the first bypassed
// block ends every note the engine still sounds, so that none hangs until bypass is released.
void TolvaneProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto& out = *blockOutput;
    sequencer->bypassBlock(buffer.getNumSamples(), IncomingMidi(midi), out);
    midiOut.handOver(out, midi);
}

gyrelles::render::TimeSignature TolvaneProcessor::lastHostTimeSignature() const
{
    const auto packed = hostSignature.load(std::memory_order_relaxed);
    return {static_cast<int>(packed >> 16), static_cast<int>(packed & 0xffff)};
}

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

namespace
{

constexpr juce::uint32 kXmlChunkMagic = 0x21324356; // the header AudioProcessor::copyXmlToBinary writes

// The XML text of a chunk in copyXmlToBinary's format: as many bytes as its header says (no more
// than the chunk holds), up to the first zero byte. Empty when the chunk has another format.
std::string_view xmlTextOfChunk(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kXmlChunkMagic)
        return {};
    const auto length = std::min<std::size_t>(juce::ByteOrder::littleEndianInt(bytes + 4),
                                              static_cast<std::size_t>(sizeInBytes) - 8);
    const std::string_view text(bytes + 8, length);
    return text.substr(0, text.find('\0'));
}

// The value every parameter takes from a state (normalised): the one its PARAM child gives (the
// first readable one per id), or its default when there is none, so that the state alone decides
// the result. Switches land exactly on 0 or 1, numbers on their range and step.
std::array<float, gyrelles::kNumParameters>
restoredValues(const juce::XmlElement& state,
               const std::array<juce::RangedAudioParameter*, gyrelles::kNumParameters>& parameters)
{
    std::array<std::optional<double>, gyrelles::kNumParameters> saved{};
    for (const auto* child : state.getChildWithTagNameIterator("PARAM"))
    {
        const int index = gyrelles::parameterIndex(child->getStringAttribute("id").toStdString());
        if (index >= 0 && !saved[static_cast<std::size_t>(index)])
            saved[static_cast<std::size_t>(index)] =
                gyrelles::parseStateValue(child->getStringAttribute("value").toStdString());
    }
    std::array<float, gyrelles::kNumParameters> targets{};
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];
        if (parameter == nullptr)
            continue;
        targets[i] = parameter->getDefaultValue();
        if (const auto plain = saved[i])
        {
            const auto& range = parameter->getNormalisableRange();
            const auto inRange = std::clamp(*plain, double(range.start), double(range.end));
            targets[i] = range.convertTo0to1(range.snapToLegalValue(static_cast<float>(inRange)));
        }
    }
    return targets;
}

// A parameter is written whenever its raw value differs from the target; the framework's
// replaceState would skip a switch whose raw value rounds the same (a host may leave one at 0.67),
// so a restore would not reproduce the saved values.
void writeValues(const std::array<float, gyrelles::kNumParameters>& targets,
                 const std::array<juce::RangedAudioParameter*, gyrelles::kNumParameters>& parameters)
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (auto* parameter = parameters[i]; parameter != nullptr && parameter->getValue() != targets[i])
            parameter->setValueNotifyingHost(targets[i]);
}

} // namespace

// The framework's layout of the parameter state: the root "APVTSTutorial" with one PARAM child
// (id, value) per parameter, then the instance's stored states and the editor's zoom and own
// controls (instance/SavedStates.h). No value
// is saved that a restore would not accept.
// A host may call getState and setState from any thread, also while its UI thread waits for that
// call, and under Linux its UI thread is not the plug-in's message thread until an editor attaches
// the host's run loop. So neither call waits for the plug-in's messages or for the morph: they
// take the instance's data lock for pure data work only, and a restore orders itself with a morph
// step under way through the driver's restore epoch (instance/MorphDriver.h).
void TolvaneProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    const auto xml = state.createXml();
    if (xml == nullptr)
        return;
    for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
    {
        const int index = gyrelles::parameterIndex(child->getStringAttribute("id").toStdString());
        if (index >= 0 && !gyrelles::parseStateValue(child->getStringAttribute("value").toStdString()))
            child->setAttribute("value",
                                gyrelles::parameterTable()[static_cast<std::size_t>(index)].defaultValue);
    }
    gyrelles::EditorControlValues controls;
    {
        const auto lock = morph->lockData();
        gyrelles::writeInstanceStates(*xml, instance, keptStates.get());
        controls = instance.editorControls.values;
    }
    gyrelles::writeEditorSettings(*xml, instance.editorZoom.load(), controls);
    copyXmlToBinary(*xml, destData);
}

// A chunk is checked before it is parsed (gyrelles::checkStateText) and refused whole, without
// changing any parameter, when it fails or is not a state of this plug-in. Of an accepted state
// the PARAM children of known parameters and the stored states are read (one pass each); other
// elements are not kept, so they are never saved again.
void TolvaneProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto text = xmlTextOfChunk(data, sizeInBytes);
    if (text.empty() || gyrelles::checkStateText(text) != gyrelles::StateTextVerdict::ok)
        return;
    const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    if (xml == nullptr || !xml->hasTagName(parameters.state.getType()))
        return;
    const auto targets = restoredValues(*xml, parameterObjects);
    auto chunk = gyrelles::findInstanceStates(*xml);
    auto editor = gyrelles::findEditorSettings(*xml);

    // Two restores at once (two host threads) follow one another; a restore never waits on
    // anything that may wait on the host.
    const std::lock_guard<std::mutex> oneRestore(restoring);
    morph->beginRestore(targets);
    writeValues(targets, parameterObjects);
    morph->endRestore(
        [&]
        {
            if (gyrelles::restoreInstanceStates(instance, *morph, chunk))
                keptStates = std::move(chunk.kept);
        });
    // An open editor follows at its next frame.
    {
        const auto lock = morph->lockData();
        instance.editorControls.values = std::move(editor.controls);
        ++instance.editorControls.restores;
    }
    instance.editorZoom.store(editor.zoom);
}

void TolvaneProcessor::savedStatesChanged()
{
    {
        const auto lock = morph->lockData();
        instance.noteStatesSet();
        keptStates.reset();
    }
    updateHostDisplay(ChangeDetails().withNonParameterStateChanged(true));
}

void TolvaneProcessor::editorControlsChanged()
{
    updateHostDisplay(ChangeDetails().withNonParameterStateChanged(true));
}

void TolvaneProcessor::setEditorZoom(float scale, bool chosenByUser)
{
    const float previous = instance.editorZoom.exchange(scale);
    if (chosenByUser && previous != scale)
        updateHostDisplay(ChangeDetails().withNonParameterStateChanged(true));
}

bool TolvaneProcessor::parametersAtDefaults() const
{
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

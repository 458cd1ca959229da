#include "instance/ViewModel.h"

#include "analysis/ControlTexts.h"
#include "analysis/NoteNaming.h"
#include "analysis/RealNote.h"
#include "engine/ParameterTable.h"

#include <algorithm>

namespace gyrelles
{

namespace
{

int truncated(float value)
{
    return static_cast<int>(value);
}

bool on(const ParameterPort& port, int index)
{
    return port.value(index) >= 0.5f;
}

// The parameter behind each read-out bar, in the editor's bar order.
constexpr std::array<int, ViewModel::kBars> kBarParameters{
    param::midiControl1, param::midiControl2, param::midiControl3, param::midiControl4,
    param::midiControl5, param::midiControl6, param::midiControl8, param::midiControl10};
enum Bar
{
    VelocitySteps,
    PitchSteps,
    Gate,
    Path,
    Range,
    Transpose,
    Humanise,
    Pivot
};

} // namespace

std::array<bool, 13> ViewModel::quantiserActive(const ParameterPort& port)
{
    std::array<bool, 13> active{};
    for (int k = 1; k <= 12; ++k)
        active[static_cast<std::size_t>(k)] = on(port, param::midiQuantiser(k));
    return active;
}

bool ViewModel::sequencerActive(const ParameterPort& port, int n)
{
    return truncated(port.value(param::euclideanType(n))) >= 2;
}

bool ViewModel::StepInputs::operator==(const StepInputs& o) const
{
    return steps == o.steps && quantiser == o.quantiser && pivot == o.pivot && range == o.range &&
           transpose == o.transpose && invert == o.invert && quantiserOn == o.quantiserOn &&
           addCC == o.addCC && realNoteName == o.realNoteName;
}

const ViewModel::StepTexts& ViewModel::stepTexts(const ParameterPort& port, bool realNoteName)
{
    StepInputs in;
    for (int n = 1; n <= kSteps; ++n)
        in.steps[static_cast<std::size_t>(n)] = truncated(port.value(param::midiPitch(n)));
    in.quantiser = quantiserActive(port);
    in.pivot = truncated(port.value(param::midiControl10));
    in.range = truncated(port.value(param::midiControl5));
    in.transpose = truncated(port.value(param::midiControl6));
    in.invert = on(port, param::midiControl7);
    in.quantiserOn = on(port, param::midiControl9);
    in.addCC = on(port, param::midiControl17);
    in.realNoteName = realNoteName;
    if (stepInputs && *stepInputs == in)
        return steps;
    stepInputs = in;

    analysis::NoteShapingControls controls;
    controls.pivot = in.pivot;
    controls.range = in.range;
    controls.transpose = in.transpose;
    controls.invert = in.invert;
    controls.quantiserOn = in.quantiserOn;
    controls.quantiserActive = in.quantiser;
    controls.addCC = in.addCC;
    for (int n = 1; n <= kSteps; ++n)
    {
        const auto i = static_cast<std::size_t>(n);
        const int shown = realNoteName ? analysis::realNoteValue(controls, in.steps[i]) : in.steps[i];
        steps.shown[i] = shown;
        steps.name[i] = analysis::NumberToNote(shown, in.addCC);
        steps.octave[i] = std::to_string(analysis::octaveNumber(shown));
    }
    return steps;
}

const ViewModel::Readouts& ViewModel::readouts(const ParameterPort& port, int subsetVariance)
{
    std::array<float, kBars + 3> in{};
    for (std::size_t b = 0; b < kBars; ++b)
        in[b] = port.value(kBarParameters[b]);
    in[kBars] = port.value(param::midiSwing);
    in[kBars + 1] = port.value(param::midiControl17);
    in[kBars + 2] = static_cast<float>(subsetVariance);
    if (readoutInputs && *readoutInputs == in)
        return texts;
    readoutInputs = in;

    const auto whole = [&in](int bar) { return truncated(in[static_cast<std::size_t>(bar)]); };
    for (int bar = 0; bar < kBars; ++bar)
        texts.bar[static_cast<std::size_t>(bar)] = std::to_string(whole(bar));
    // "Velocity Sequencer Steps" reaches 9, which plays as 8.
    texts.bar[VelocitySteps] = std::to_string(std::min(whole(VelocitySteps), 8));
    texts.bar[PitchSteps] = std::to_string(std::min(whole(PitchSteps), kSteps));
    texts.bar[Path] = analysis::SequencerPathway(in[Path]);
    texts.bar[Range] = analysis::NumberToNumber_P(whole(Range));
    texts.bar[Pivot] = analysis::NumberToNote(whole(Pivot), in[kBars + 1] >= 0.5f);
    texts.pivotOctave = std::to_string(analysis::octaveNumber(whole(Pivot)));
    texts.swing = std::to_string(truncated(in[kBars])) + "%";
    texts.subsetVariance = "Subset Variance : " + std::to_string(100 - subsetVariance) + "%";
    return texts;
}

} // namespace gyrelles

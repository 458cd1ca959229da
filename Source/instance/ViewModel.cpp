/*
 * Derives what the editor shows from the parameters read through a ParameterPort: step note names,
 * read-out texts and cycle figures. Each of stepTexts, readouts and cycles first gathers its
 * inputs into a small struct or array and compares it with the last call's inputs. On a match it
 * returns its cached member by reference; otherwise it stores the new inputs, recomputes and
 * overwrites that member. viewerTexts calls cycles, so it shares that cache. The static helpers
 * read the port directly and keep no state.
 */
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

// Cuts toward zero, giving the whole number a box or count uses: 2.9 gives 2, and -0.5 gives 0.
int truncated(float value)
{
    return static_cast<int>(value);
}

// A switch parameter counts as on from 0.5 up: 0.49 is off and 0.5 is on.
bool on(const ParameterPort& port, int index)
{
    return port.value(index) >= 0.5f;
}

// The parameter behind each read-out bar, in the editor's bar order.
constexpr std::array<int, ViewModel::kBars> kBarParameters{
    param::midiControl1, param::midiControl2, param::midiControl3, param::midiControl4,
    param::midiControl5, param::midiControl6, param::midiControl8, param::midiControl10};
// Indices into kBarParameters and Readouts::bar, in the same order as that array: Path is 3
// (midiControl4), Range 4 (midiControl5) and Pivot 7 (midiControl10).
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

// A sequencer's settings as the engine plays them: each parameter truncated into its box's items.
analysis::EuclidSettings sequencerSettings(const ParameterPort& port, int n)
{
    // Each parameter is mapped into its own box's item range by analysis::settingValue, so the
    // settings compare equal whenever the engine would play them alike.
    const auto setting = [&port](int index, analysis::ItemRange items)
    { return analysis::settingValue(0, port.value(index), items); };
    analysis::EuclidSettings s;
    s.type = setting(param::euclideanType(n), analysis::kTypeItems);
    s.beats = setting(param::euclideanBeats(n), analysis::kBeatsItems);
    s.steps = setting(param::euclideanSteps(n), analysis::kStepsItems);
    s.offsetId = setting(param::euclideanOffset(n), analysis::kOffsetItems);
    s.speed = setting(param::euclideanSpeed(n), analysis::kSpeedItems);
    s.inverted = on(port, param::euclideanInverted(n));
    s.reversed = on(port, param::euclideanReversed(n));
    return s;
}

// Sets bit `step` for each switch 1 .. count that is on and leaves bit 0 clear: with steps 1 and 3
// on, the mask is 0b1010, which is 10.
analysis::StepMask switchMask(const ParameterPort& port, int (*index)(int), int count)
{
    analysis::StepMask mask = 0;
    for (int step = 1; step <= count; ++step)
        if (on(port, index(step)))
            mask |= analysis::StepMask{1} << step;
    return mask;
}

} // namespace

std::array<bool, 13> ViewModel::quantiserActive(const ParameterPort& port)
{
    std::array<bool, 13> active{};
    // Entry 0 stays false, and pitch classes fill entries 1 .. 12.
    for (int k = 1; k <= 12; ++k)
        active[static_cast<std::size_t>(k)] = on(port, param::midiQuantiser(k));
    return active;
}

bool ViewModel::sequencerActive(const ParameterPort& port, int n)
{
    // Types are compared after truncation, so 1.99 counts as 1 and that sequencer is inactive.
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
    // Returns the cached texts only when every input matches the last call's, including the
    // realNoteName flag.
    if (stepInputs && *stepInputs == in)
        return steps;
    // The inputs are stored before recomputing, so the next identical call takes the cached path.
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
        // With realNoteName set, the step is passed through the same pivot, range, transpose,
        // invert and quantiser controls the engine applies; otherwise the raw step value is named.
        const int shown = realNoteName ? analysis::realNoteValue(controls, in.steps[i]) : in.steps[i];
        steps.shown[i] = shown;
        steps.name[i] = analysis::NumberToNote(shown, in.addCC);
        steps.octave[i] = std::to_string(analysis::octaveNumber(shown));
    }
    return steps;
}

const ViewModel::Readouts& ViewModel::readouts(const ParameterPort& port, int subsetVariance)
{
    // The eight bar parameters come first, then swing, the add-CC switch and the subset variance
    // at kBars, kBars + 1 and kBars + 2. Keeping them all as floats lets one array comparison
    // detect any change.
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
    // The displayed pitch-step count never exceeds kSteps (21), even if the parameter reads
    // higher.
    texts.bar[PitchSteps] = std::to_string(std::min(whole(PitchSteps), kSteps));
    texts.bar[Path] = analysis::SequencerPathway(in[Path]);
    texts.bar[Range] = analysis::NumberToNumber_P(whole(Range));
    texts.bar[Pivot] = analysis::NumberToNote(whole(Pivot), in[kBars + 1] >= 0.5f);
    texts.pivotOctave = std::to_string(analysis::octaveNumber(whole(Pivot)));
    texts.swing = std::to_string(truncated(in[kBars])) + "%";
    // The text shows 100 minus the slider value, so a slider at 85 reads "Subset Variance : 15%".
    texts.subsetVariance = "Subset Variance : " + std::to_string(100 - subsetVariance) + "%";
    return texts;
}

bool ViewModel::CycleInputs::operator==(const CycleInputs& o) const
{
    return sequencers == o.sequencers && path == o.path && pitchSteps == o.pitchSteps &&
           velocitySteps == o.velocitySteps && stepSize == o.stepSize && kill == o.kill && mute == o.mute;
}

const ViewModel::Cycles& ViewModel::cycles(const ParameterPort& port)
{
    CycleInputs in;
    for (int n = 1; n <= 4; ++n)
        in.sequencers[static_cast<std::size_t>(n - 1)] = sequencerSettings(port, n);
    // Stores the simulated values the engine plays rather than the raw parameters, so parameter
    // values that play alike hit the cache.
    in.path = analysis::simulatedPath(port.value(param::midiControl4));
    in.pitchSteps = analysis::simulatedPitchSteps(port.value(param::midiControl2));
    in.velocitySteps = analysis::simulatedVelocitySteps(port.value(param::midiControl1));
    in.stepSize = analysis::simulatedStepSize(0, port.value(param::stepSize));
    // Kill switches span the pitch steps and mute switches span the velocity steps, each as a bit
    // mask from switchMask.
    in.kill = switchMask(port, param::midiSequencer, analysis::kPitchSteps);
    in.mute = switchMask(port, param::midiVelocityMute, analysis::kVelocitySteps);
    if (cycleInputs && *cycleInputs == in)
        return cycleFigures;
    cycleInputs = in;

    analysis::PitchSimulationInput simulation;
    simulation.path = in.path;
    simulation.pitchSteps = in.pitchSteps;
    simulation.velocitySteps = in.velocitySteps;
    simulation.stepSize = in.stepSize;
    simulation.kill = in.kill;
    simulation.mute = in.mute;
    std::array<int, 4> rhythmCycles{};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto& s = in.sequencers[i];
        auto& rhythm = simulation.rhythms[i];
        rhythm.type = s.type;
        // buildPattern fills the rhythm's pattern and returns its period, while rhythmCycle gives
        // the cycle length that feeds the common multiple below.
        rhythm.period = analysis::buildPattern(s, rhythm.pattern);
        rhythmCycles[i] = analysis::rhythmCycle(s.type, s.beats, s.speed);
    }
    cycleFigures.pitch = analysis::findPitchSequence(simulation);
    // The four rhythm cycles and the pitch figures are combined into cycleFigures.lengths, which
    // the viewer texts read.
    analysis::LowestCommonMultiple(rhythmCycles, cycleFigures.pitch, true, cycleFigures.lengths);
    return cycleFigures;
}

std::array<std::string, 3> ViewModel::viewerTexts(const ParameterPort& port, bool includePitch, int bpm)
{
    const auto& figures = cycles(port);
    const auto& l = figures.lengths;
    const auto& f = figures.pitch;
    std::array<std::string, 3> t{" Composite Rhythm repeat: " + std::to_string(l.BeatCount1) + "." +
                                     std::to_string(l.Remainder1) + " BEATS | " + std::to_string(l.LCM) +
                                     " x 16ths ",
                                 "\t", "\t"};
    // A bpm of 0 means the host gave no tempo, so the tempo is appended only when bpm is nonzero.
    if (bpm != 0)
        t[0] += " [ " + std::to_string(bpm) + " BPM ] ";
    // Without "Include Pitch", the second and third texts stay a single tab.
    if (!includePitch)
        return t;
    t[1] = "Composite Rhythm & Pitch repeat: " + std::to_string(l.BeatCount2) + "." +
           std::to_string(l.Remainder2) + " BEATS | " + std::to_string(l.LCM_PitchPlus) + " x 16ths ";
    // The pitch length is shown only when the simulation verified it. Otherwise a path value above
    // 8 is reported as random, and anything else as unverified.
    if (f.LCM_PP_verified && f.verified_rc == 1)
        t[2] = "Current Pitch Sequence [ " + std::to_string(f.stepsInSequence) + " notes ] Length is " +
               std::to_string(f.TotalPitchCountForLCM) + "  x 16ths ";
    else if (port.value(param::midiControl4) > 8.0f)
        t[2] = "Current Pitch Sequence Length [ RANDOM ] ..";
    else
        t[2] = "Current Pitch Sequence Length [ UNVERIFIED ] ..";
    return t;
}

} // namespace gyrelles

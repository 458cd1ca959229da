// The editor's rhythm analysis: the methods read the controls into values, call the analysis
// functions (Source/analysis/) and write the controls and the editor state. Each listing and the
// simulation keep their last inputs, so a frame that changes nothing costs a comparison.

#include "editor/Analysis.h"

#include "analysis/ViewRules.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "relations/RhythmRelationState.h"

using namespace gyrelles::editor;
namespace analysis = gyrelles::analysis;
namespace relations = gyrelles::relations;

namespace
{

// Gives the id range whose ids are the setting's value itself; a family without a range gets {1,
// 1}.
analysis::ItemRange itemsOf(Ctl family)
{
    const std::pair<Ctl, analysis::ItemRange> ranges[] = {{Ctl::EuclideanType, analysis::kTypeItems},
                                                          {Ctl::EuclideanBeats, analysis::kBeatsItems},
                                                          {Ctl::EuclideanSteps, analysis::kStepsItems},
                                                          {Ctl::EuclideanOffset, analysis::kOffsetItems},
                                                          {Ctl::EuclideanSpeed, analysis::kSpeedItems}};
    for (const auto& [f, range] : ranges)
        if (f == family)
            return range;
    return {1, 1};
}

// The value of the parameter a control is bound to (0 for an editor-only control).
double boundValue(TolvaneProcessorEditor& editor, Ctl family, int number)
{
    // An editor-only control has no table index, so 0 is returned; so is a parameter the tree does
    // not know.
    const int index = controlIndex(family, number);
    if (index < 0)
        return 0.0;
    const auto* raw = editor.processor().parameters.getRawParameterValue(
        controlTable()[static_cast<std::size_t>(index)].name);
    return raw != nullptr ? static_cast<double>(raw->load(std::memory_order_relaxed)) : 0.0;
}

// Beats and Steps go through sequencerSetting, so an id outside the box's item range still yields
// a value.
analysis::Vector sequencer1Vector(TolvaneProcessorEditor& editor)
{
    return {sequencerSetting(editor, Ctl::EuclideanBeats, 1),
            sequencerSetting(editor, Ctl::EuclideanSteps, 1),
            editor.toggle(Ctl::EuclideanInverted, 1).getToggleState(),
            editor.toggle(Ctl::EuclideanReversed, 1).getToggleState()};
}

// The relation tables take the form as one number, so the two switches are folded by formOf.
relations::RhythmVector tableVector(const analysis::Vector& v)
{
    return {v.beats, v.steps, v.form()};
}

analysis::GroupFreeze groupFreeze(TolvaneProcessorEditor& editor)
{
    const auto& st = editor.state();
    return {editor.toggle(Ctl::KMapToggle, 1).getToggleState(),
            editor.toggle(Ctl::KMapToggle, 2).getToggleState(), st.KMap_A_Selected, st.KMap_B_Selected};
}

// Bit `step` holds toggle `step`, for steps 1 .. count, so bit 0 stays clear: toggles 1 and 3 on
// give mask 10.
analysis::StepMask switchMask(TolvaneProcessorEditor& editor, Ctl family, int count)
{
    analysis::StepMask mask = 0;
    for (int step = 1; step <= count; ++step)
        if (editor.toggle(family, step).getToggleState())
            mask |= analysis::StepMask{1} << step;
    return mask;
}

void setText(juce::Label& label, const std::string& text)
{
    label.setText(juce::String(text), juce::dontSendNotification);
}

// Rebuilds sequencer n's pattern from its settings.
const analysis::EuclidSettings& buildSequencer(TolvaneProcessorEditor& editor, int n)
{
    // The pattern goes into EuclideanRhythm, which patternCell reads, and the settings it came
    // from are kept so that findPitchSequence can tell when a rebuild is due.
    auto& a = editor.view().analysis;
    const auto i = static_cast<std::size_t>(n);
    const analysis::EuclidSettings s = sequencerSettings(editor, n);
    a.period[i] = analysis::buildPattern(s, a.EuclideanRhythm[i]);
    a.builtFrom[i] = s;
    return *a.builtFrom[i];
}

// Puts a vector into sequencer 1's controls. The switches are set with notification, so that their
// attachments take the new states to the parameters the engine plays; the reloads their handlers
// ask for are left out, as this load is already under way. Equal Beats and Steps send no notice,
// so the regeneration of sequencer 1 is asked for here.
void writeSequencer1(TolvaneProcessorEditor& editor, const analysis::Vector& v, bool beatsAndSteps)
{
    auto& st = editor.state();
    // While the flag is up, Load_Base_Vector returns at once, so the switch handlers fired
    // synchronously below cannot start a second load.
    editor.view().analysis.writingSequencer1 = true;
    editor.toggle(Ctl::EuclideanInverted, 1).setToggleState(v.inverse, juce::sendNotificationSync);
    editor.toggle(Ctl::EuclideanReversed, 1).setToggleState(v.retrograde, juce::sendNotificationSync);
    if (beatsAndSteps)
    {
        // Beats and Steps notify asynchronously, so their handlers run after the flag is lowered
        // again.
        editor.combo(Ctl::EuclideanBeats, 1).setSelectedId(v.beats, juce::sendNotificationAsync);
        editor.combo(Ctl::EuclideanSteps, 1).setSelectedId(v.steps, juce::sendNotificationAsync);
    }
    editor.view().analysis.writingSequencer1 = false;
    // Euclidean_Changed[1] stays set until changeEuclid rebuilds sequencer 1 and clears it.
    st.flags.viewerChanged_Active = true;
    st.flags.Euclidean_Changed[1] = true;
}

// The shared membership of groups A and B, with its four labels ("Generate Auto Komplex").
void listSharedMembers(TolvaneProcessorEditor& editor)
{
    auto& a = editor.view().analysis;
    const analysis::SharedInput in{tableVector(a.vectors.groupA), tableVector(a.vectors.groupB),
                                   static_cast<int>(editor.slider(Ctl::SubsetVarianceSlider).getValue())};
    // The lists are recomputed only when this input changes; the labels below are skipped as well
    // when the shown input equals this one.
    a.shared.update(relations::rhythmRelations, in);
    if (editor.state().sharedTextsShown && *editor.state().sharedTextsShown == in)
        return;
    editor.state().sharedTextsShown = in;
    const auto texts = analysis::sharedTexts(in, a.shared.lists());
    setText(editor.label(Ctl::GroupALabel), texts.groupA);
    setText(editor.label(Ctl::GroupBLabel), texts.groupB);
    setText(editor.label(Ctl::SharedLabel), texts.shared);
    setText(editor.label(Ctl::KMatrixLabel), texts.kMatrix);
}

// Zoomed pitch views: the view's sliders of steps whose pitch lies in the window, and no others.
void showCroppedView(TolvaneProcessorEditor& editor, Ctl family, int span)
{
    auto& st = editor.state();
    // Nothing is shown or hidden while page 2 is off screen.
    if (!st.pages.shows(2))
        return;
    const int start = analysis::croppedWindowStart(editor.combo(Ctl::RangeValue).getSelectedId());
    for (int step = 1; step <= 21; ++step)
    {
        // All three views' sliders of the step are hidden first, so a step whose pitch lies
        // outside the window ends with none shown.
        editor.slider(Ctl::PitchSlider, step).setVisible(false);
        editor.slider(Ctl::OctaveLowSlider, step).setVisible(false);
        editor.slider(Ctl::OctaveHighSlider, step).setVisible(false);
        const double pitch = editor.slider(Ctl::PitchSlider, step).getValue();
        if (!analysis::inCroppedWindow(pitch, start, span))
            continue;
        auto& zoomed = editor.slider(family, step);
        // The range is set before the value, as a Slider clamps a value to its range; with range
        // id 4 and span 12 the window is 36 .. 48 and both ends show.
        zoomed.setRange(start, start + span, 0.0);
        zoomed.setValue(pitch, juce::sendNotificationAsync);
        zoomed.setVisible(true);
    }
    st.flags.viewerChanged_Active = true;
}

} // namespace

int gyrelles::editor::sequencerSetting(TolvaneProcessorEditor& editor, Ctl family, int sequencer)
{
    const int id = editor.combo(family, sequencer).getSelectedId();
    const analysis::ItemRange items = itemsOf(family);
    // An id inside the box's item range is the value itself; any other id, such as 0 when nothing
    // is selected, is turned into a value by settingValue with the bound parameter's value.
    if (id >= items.low && id <= items.high)
        return id;
    return analysis::settingValue(id, boundValue(editor, family, sequencer), items);
}

analysis::EuclidSettings gyrelles::editor::sequencerSettings(TolvaneProcessorEditor& editor, int sequencer)
{
    // The editor-side settings of one sequencer, which buildSequencer builds from and
    // findPitchSequence compares.
    analysis::EuclidSettings s;
    s.type = sequencerSetting(editor, Ctl::EuclideanType, sequencer);
    s.beats = sequencerSetting(editor, Ctl::EuclideanBeats, sequencer);
    s.steps = sequencerSetting(editor, Ctl::EuclideanSteps, sequencer);
    s.offsetId = sequencerSetting(editor, Ctl::EuclideanOffset, sequencer);
    s.speed = sequencerSetting(editor, Ctl::EuclideanSpeed, sequencer);
    s.inverted = editor.toggle(Ctl::EuclideanInverted, sequencer).getToggleState();
    s.reversed = editor.toggle(Ctl::EuclideanReversed, sequencer).getToggleState();
    return s;
}

void gyrelles::editor::fillGridInput(const AnalysisModel& model, analysis::VectorGridInput& in)
{
    const auto& r = model.listing.result();
    const auto& groupA = model.listing.groupA();
    const auto& groupB = model.listing.groupB();
    // Only the first kGridIndices rows and columns are copied; the vectors below keep Beats and
    // Steps only, as grid cells are [Beats][Steps], and their switches are dropped.
    for (std::size_t b = 0; b < analysis::kGridIndices; ++b)
        for (std::size_t s = 0; s < analysis::kGridIndices; ++s)
        {
            in.Subsets_Active[b][s] = r.Subsets_Active[b][s];
            in.Subsets_Active_Alpha[b][s] = r.Subsets_Active_Alpha[b][s];
            in.KMap_1_Active[b][s] = groupA.active[b][s];
            in.KMap_1_Active_Alpha[b][s] = groupA.alpha[b][s];
            in.KMap_2_Active[b][s] = groupB.active[b][s];
            in.KMap_2_Active_Alpha[b][s] = groupB.alpha[b][s];
        }
    const auto& v = model.vectors;
    in.playing = {v.playing.beats, v.playing.steps};
    in.base = {v.base.beats, v.base.steps};
    in.groupA = {v.groupA.beats, v.groupA.steps};
    in.groupB = {v.groupB.beats, v.groupB.steps};
}

// An editor's first frame: the data set is parsed (once per process), and, for the instance's
// first editor, the picked, base, playing and group vectors start at sequencer 1's. A later editor
// continues with the vectors the last one left.
void TolvaneProcessorEditor::Subsets_Internal(int)
{
    relations::Subsets_Internal(0);
    auto& a = view().analysis;
    if (a.vectorsStarted)
        return;
    a.vectorsStarted = true;
    const analysis::Vector v = sequencer1Vector(*this);
    auto& vectors = a.vectors;
    vectors.base = vectors.playing = vectors.groupA = vectors.groupB = v;
    // The primary switches start as sequencer 1's, so argument 0 names its form until another
    // load.
    vectors.baseInversePrimary = v.inverse;
    vectors.baseRetrogradePrimary = v.retrograde;
    // The current cell starts at sequencer 1's vector, which a kind-1 load reads back.
    st.Current_Vector_Beats = v.beats;
    st.Current_Vector_Steps = v.steps;
}

void TolvaneProcessorEditor::changeEuclid(int sequencer)
{
    // Sequencers are numbered 1 .. 4; any other number is ignored.
    if (sequencer < 1 || sequencer > 4)
        return;
    view().analysis.EuclideanSpeedMaster2 = buildSequencer(*this, sequencer).speed;
    // Clearing the flag after the rebuild marks this sequencer as built.
    st.flags.Euclidean_Changed[static_cast<std::size_t>(sequencer)] = false;
}

int TolvaneProcessorEditor::patternCell(int sequencer, int position) const
{
    // Out-of-range sequencers and positions read as 0. The instance's state is read directly, as
    // this method is const.
    if (sequencer < 1 || sequencer > 4 || position < 0 || position >= analysis::kPatternCells)
        return 0;
    return owner.instanceState().view.analysis.EuclideanRhythm[static_cast<std::size_t>(sequencer)]
                                                              [static_cast<std::size_t>(position)];
}

int TolvaneProcessorEditor::checkMute(int step)
{
    // The mute toggles are folded into a mask on each call, so checkMute sees their current
    // states.
    return analysis::checkMute(switchMask(*this, Ctl::VelocityMute, analysis::kVelocitySteps), step);
}

void TolvaneProcessorEditor::Load_Base_Vector(int kind)
{
    auto& a = view().analysis;
    // A load started by the editor's own writes to sequencer 1 is dropped here.
    if (a.writingSequencer1)
        return;
    const int mode = combo(Ctl::SubSets).getSelectedId();
    const analysis::GroupFreeze freeze = groupFreeze(*this);
    switch (kind)
    {
    case 2:
        analysis::followSequencer1(a.vectors, sequencer1Vector(*this), mode, freeze);
        // A vector loaded by the matrix does not rebuild the listing; the flag is lowered after
        // this one load.
        if (!a.Set_By_Matrix)
            AutoGenerateSubsetLinks();
        Update_Vector_Text(1);
        a.Set_By_Matrix = false;
        break;
    case 1:
    {
        const int beats = st.Current_Vector_Beats;
        const int steps = st.Current_Vector_Steps;
        // Only a cell sequencer 1's boxes can hold is loaded.
        if (beats < analysis::kBeatsItems.low || beats > analysis::kBeatsItems.high ||
            steps < analysis::kStepsItems.low || steps > analysis::kStepsItems.high)
            return;
        // Raised for this load; AutoGenerateSubsetLinks lowers it again.
        st.Load_Base_Vectors_Active = true;
        // The picked cell takes the form the last listing recorded for it, and both Beats and
        // Steps are written.
        const int form = a.listing.result().recordedForm(beats, steps);
        writeSequencer1(*this, analysis::pickFromGrid(a.vectors, beats, steps, form, mode, freeze), true);
        AutoGenerateSubsetLinks();
        Update_Vector_Text(1);
        break;
    }
    case 3:
    {
        // Only modes 1 and 2 reconcile; any other mode leaves everything as it is.
        if (!analysis::isStaticMode(mode))
            return;
        const auto& result = a.listing.result();
        const bool marked = result.marked(a.vectors.playing.beats, a.vectors.playing.steps);
        const int form = result.recordedForm(a.vectors.playing.beats, a.vectors.playing.steps);
        const analysis::Reconcile r = analysis::reconcileStatic(a.vectors, marked, form);
        if (r.needed)
        {
            st.Load_Base_Vectors_Active = true;
            // A kept playing vector gets only its switches written; a return to the base writes
            // Beats and Steps too.
            writeSequencer1(*this, r.controls, !r.keepsPlaying);
        }
        AutoGenerateSubsetLinks();
        Update_Vector_Text(1);
        break;
    }
    default:
        break;
    }
}

void TolvaneProcessorEditor::AutoGenerateSubsetLinks()
{
    auto& a = view().analysis;
    analysis::ListingInput in;
    in.mode = combo(Ctl::SubSets).getSelectedId();
    in.base = tableVector(a.vectors.base);
    in.threshold = static_cast<int>(slider(Ctl::SubsetVarianceSlider).getValue());
    // Filter toggles 0 .. 3 choose the forms; the class toggles are members 4 .. 6 of the same
    // family.
    for (int form = 0; form < 4; ++form)
        in.forms[static_cast<std::size_t>(form)] = toggle(Ctl::SubsetFilter, form).getToggleState();
    // The class toggles follow the form toggles: "Subset_Interval_", "Subset_Distribution_",
    // "Subset_Hybrid_".
    in.classes[static_cast<std::size_t>(analysis::RelationClass::Interval)] =
        toggle(Ctl::SubsetFilter, 4).getToggleState();
    in.classes[static_cast<std::size_t>(analysis::RelationClass::Distribution)] =
        toggle(Ctl::SubsetFilter, 5).getToggleState();
    in.classes[static_cast<std::size_t>(analysis::RelationClass::Hybrid)] =
        toggle(Ctl::SubsetFilter, 6).getToggleState();
    in.freezeA = toggle(Ctl::KMapToggle, 1).getToggleState();
    in.freezeB = toggle(Ctl::KMapToggle, 2).getToggleState();

    a.listing.update(relations::rhythmRelations, in);
    const auto& result = a.listing.result();
    // A group the listing let follow the base is no longer selected, which lets the base follow
    // again in mode 5.
    if (result.groupAFollowed)
        st.KMap_A_Selected = false;
    if (result.groupBFollowed)
        st.KMap_B_Selected = false;
    st.Load_Base_Vectors_Active = false;
    // Argument 1 names the base's current switches; 0, for a mode without Komplex slots, names in
    // modes 1, 2 and 5 its switches as last loaded.
    Update_Vector_Text(analysis::isKomplexMode(in.mode) && result.slots > 0 ? 1 : 0);
    // Only mode 5 shows the shared-membership labels.
    if (in.mode == analysis::Mode::GenerateAutoKomplex)
        listSharedMembers(*this);
}

void TolvaneProcessorEditor::Update_Vector_Text(int argument)
{
    auto& a = view().analysis;
    const auto& result = a.listing.result();
    analysis::VectorTextInput in;
    in.mode = combo(Ctl::SubSets).getSelectedId();
    in.argument = argument;
    in.vectors = a.vectors;
    in.counter = result.Active_Subsets_Counter;
    in.formTotals = result.formTotals;
    in.classTotals = result.classTotals;
    // An unchanged input writes no label, so repeated calls cost one comparison.
    if (st.textsShown && *st.textsShown == in)
        return;
    st.textsShown = in;

    const analysis::VectorTexts texts = analysis::Update_Vector_Text(in);
    // Outside modes 1 .. 5 the set and vector labels keep their text; the seven captions are
    // written in every mode.
    if (texts.labelsSet)
    {
        setText(label(Ctl::SetLabel), texts.setLabel);
        setText(label(Ctl::VectorLabel), texts.vectorLabel);
    }
    for (int k = 0; k < 7; ++k)
        setText(label(Ctl::RelationLabel, k), texts.captions[static_cast<std::size_t>(k)]);
}

void TolvaneProcessorEditor::AutoGenerateMappedMatrix(int mode)
{
    auto& instance = owner.instanceState();
    // Draws 0 .. n - 1 from the instance's matrix generator; n is the modulus and so must be
    // positive.
    const analysis::UniformDraw draw = [&instance](int n)
    { return static_cast<int>(instance.matrixRandom() % static_cast<unsigned>(n)); };
    const analysis::MatrixStep step = analysis::AutoGenerateMappedMatrix(
        mode, instance.Loop_Master_Counter, view().analysis.shared.lists(), draw);
    // Structure and position are stored on the instance whether or not a vector is loaded.
    instance.Matrix_Structure = step.structure;
    instance.Local_Loop_Counter_2 = step.position;
    if (!step.load)
        return;
    // Set_By_Matrix keeps the kind-2 load below from rebuilding the listing; writeSequencer1 has
    // blocked the handler loads, so the explicit call is the one that follows the new vector.
    view().analysis.Set_By_Matrix = true;
    writeSequencer1(*this, {step.load->beats, step.load->steps, step.load->inverted, step.load->reversed},
                    true);
    Load_Base_Vector(2);
}

// The pitch and cycle figures are the instance's view model's, derived from the parameters the
// engine plays (so an editor opened at any moment shows what one open all along shows); here the
// viewer's own patterns catch up with their settings and the figures are taken over.
void TolvaneProcessorEditor::findPitchSequence()
{
    auto& a = view().analysis;
    for (int n = 1; n <= 4; ++n)
    {
        // A sequencer never built, or whose settings changed since, is rebuilt; the others keep
        // their patterns.
        const auto& built = a.builtFrom[static_cast<std::size_t>(n)];
        if (!built || *built != sequencerSettings(*this, n))
            buildSequencer(*this, n);
    }
    LowestCommonMultiple();

    // The interval-map captions are written once, and the flag stops further writes.
    if (!st.intervalMapLabelsSet)
    {
        for (int n = 1; n <= 4; ++n)
            setText(label(Ctl::IntervalMapLabel, n), "[ Rhythm | Vectors ]  ( Interval.Map )");
        st.intervalMapLabelsSet = true;
    }
}

void TolvaneProcessorEditor::LowestCommonMultiple()
{
    // Each figure is copied field by field into the editor state's cycles.
    const auto& figures = view().cycles(parameterPort());
    const auto& f = figures.pitch;
    const auto& l = figures.lengths;
    auto& c = st.cycles;
    c.TotalPitchCountForLCM = f.TotalPitchCountForLCM;
    c.stepsInSequence = f.stepsInSequence;
    c.LCM_PP_verified = f.LCM_PP_verified;
    c.verified_rc = f.verified_rc;
    c.LCM = l.LCM;
    c.BeatCount1 = l.BeatCount1;
    c.Remainder1 = l.Remainder1;
    c.LCM_PitchPlus = l.LCM_PitchPlus;
    c.BeatCount2 = l.BeatCount2;
    c.Remainder2 = l.Remainder2;
}

void TolvaneProcessorEditor::viewerChanged()
{
    const analysis::ModeToggles modes{toggle(Ctl::MorphMode).getToggleState(),
                                      toggle(Ctl::InputMode, Mode::FxOnly).getToggleState(),
                                      toggle(Ctl::InputMode, Mode::Internal).getToggleState(),
                                      toggle(Ctl::InputMode, Mode::External).getToggleState(),
                                      toggle(Ctl::InputMode, Mode::AddCC).getToggleState(),
                                      toggle(Ctl::InputMode, Mode::Arp1).getToggleState(),
                                      toggle(Ctl::InputMode, Mode::Arp2).getToggleState()};
    const analysis::Interlock interlock = analysis::viewerInterlock(modes);
    // The three toggles are switched off without notification, so their handlers do not run; the
    // page-0 toggle then shows only on page 0.
    if (interlock.morphOff)
    {
        for (auto family : {Ctl::MorphMode, Ctl::ExpertMode, Ctl::Animation})
            toggle(family).setToggleState(false, juce::dontSendNotification);
        toggle(Ctl::PageToggle, 0).setVisible(st.pages.shows(0));
    }
    // Applied after the switch-off, so a lone morph mode with a clock shows the page-0 toggle on
    // every page.
    if (interlock.showPage0Toggle)
        toggle(Ctl::PageToggle, 0).setVisible(true);

    st.flags.StepViewChanged = interlock.stepViewChanged;
    // The handlers that raise this flag change what the pitch and cycle figures depend on (kills,
    // mutes, step size, the sequencers): the figures are brought up to date here, at the cost of a
    // comparison when nothing changed, rather than shown as unverified until the next rhythm change.
    findPitchSequence();
    LowestCommonMultiple();
}

void TolvaneProcessorEditor::checkCroppedView_1()
{
    // The low octave view spans 12 semitones from the range's start.
    showCroppedView(*this, Ctl::OctaveLowSlider, 12);
}

void TolvaneProcessorEditor::checkCroppedView_2()
{
    // The high octave view spans 24 semitones.
    showCroppedView(*this, Ctl::OctaveHighSlider, 24);
}

void TolvaneProcessorEditor::checkCroppedView_All()
{
    if (!st.pages.shows(2))
        return;
    for (int step = 1; step <= 21; ++step)
    {
        // Every pitch slider shows again and both zoomed views are hidden, undoing
        // showCroppedView.
        slider(Ctl::PitchSlider, step).setVisible(true);
        slider(Ctl::OctaveLowSlider, step).setVisible(false);
        slider(Ctl::OctaveHighSlider, step).setVisible(false);
    }
    st.flags.viewerChanged_Active = true;
}

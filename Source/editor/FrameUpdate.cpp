// The frame update: everything the editor does once per timer tick, in a fixed order, before the
// frame is drawn. Handlers only raise flags; the work they ask for runs here, and paint() then
// draws what this left in the editor state. Opening, resizing or drawing the editor never runs
// any of it.

#include "analysis/CycleLength.h"
#include "analysis/ViewRules.h"
#include "editor/Analysis.h"
#include "editor/LabelText.h"
#include "editor/MorphPad.h"
#include "editor/PageLogic.h"
#include "engine/ParameterTable.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

using namespace gyrelles::editor;

namespace
{

int truncated(double value)
{
    return static_cast<int>(value);
}

} // namespace

void TolvaneProcessorEditor::timerTick()
{
    auto& instance = owner.instanceState();
    const float clock = owner.clockMasterCell.load(std::memory_order_relaxed);
    const int previousLoop = instance.Loop_Master_Counter;
    instance.Loop_Master_Counter = truncated(owner.loopMasterCell.load(std::memory_order_relaxed));
    const int mode = combo(Ctl::SubSets).getSelectedId();
    if (mode >= 6 && instance.Loop_Master_Counter != previousLoop)
        AutoGenerateMappedMatrix(mode);

    st.ER_Counter = truncated(clock) - 1;
    st.flags.StepViewChanged = true;
    st.flags.SequencerLiveCheck_Active = true;
    st.flags.VelocityLiveCheck_Active = true;
    st.Auto_Moving_On = toggle(Ctl::Animation).getToggleState();
    animationTick(*this);
    followInstanceZoom();

    frameUpdate();
}

void TolvaneProcessorEditor::frameUpdate()
{
    auto& instance = owner.instanceState();
    auto& deferred = st.flags;
    followInstanceControls();

    // 1-3: tempo, loop-master caption, viewer length.
    st.internalBPM = truncated(owner.bpmCell.load(std::memory_order_relaxed));
    const int counter = combo(Ctl::SubSets).getSelectedId() < 6 ? instance.Loop_Master_Counter
                                                                : instance.Local_Loop_Counter_2;
    showText(label(Ctl::LoopMasterLabel), "Loop Master [" + juce::String(counter) + "]");
    updateViewerLength();

    // 4: the first frame of this editor, or the page switch.
    if (st.frames == 0)
        firstRun();
    else
    {
        std::array<bool, 6> pageToggleOn{};
        for (int page = 0; page < 6; ++page)
            pageToggleOn[static_cast<std::size_t>(page)] = toggle(Ctl::PageToggle, page).getToggleState();
        switchPages(st.pages, pageToggleOn, [this] { page_Visibility(); });
    }
    syncMorph(*this);

    // 5: the morph sensitivity belongs to page 0.
    const bool page0 = st.pages.shows(0);
    slider(Ctl::MorphSensitivitySlider).setVisible(page0);
    label(Ctl::MorphSensitivityLabel).setVisible(page0);

    // 6-9: deferred work.
    if (deferred.viewerChanged_Active)
    {
        viewerChanged();
        deferred.viewerChanged_Active = false;
    }
    if (deferred.sliderToMouse_Activate)
    {
        const auto& pad = st.pad;
        const double x = slider(Ctl::MorphXSlider).getValue();
        const double y = slider(Ctl::MorphYSlider).getValue();
        const float sliderX = pad.T1_x3 + (pad.T1_x2 - pad.T1_x3) * static_cast<float>(x) / 100.0f;
        const float sliderY = pad.T1_y1 + (pad.T1_y3 - pad.T1_y1) * static_cast<float>(y) / 100.0f;
        Indicator_Moving(static_cast<int>(sliderX), static_cast<int>(sliderY));
        deferred.sliderToMouse_Activate = false;
    }
    if (deferred.SequencerLiveCheck_Active)
    {
        SequencerLiveCheck();
        deferred.SequencerLiveCheck_Active = false;
    }
    if (deferred.VelocityLiveCheck_Active)
    {
        VelocityLiveCheck();
        deferred.VelocityLiveCheck_Active = false;
    }
    if (deferred.updateQuantised_Active)
    {
        updateQuantised();
        deferred.updateQuantised_Active = false;
    }
    if (deferred.GenerateSubsetLink_Active)
    {
        AutoGenerateSubsetLinks();
        deferred.GenerateSubsetLink_Active = false;
    }

    // What the controls do not show by themselves, from the parameters.
    showDerived();

    // 10-12: selectors, sequencer settings on page 0, the animation's pace.
    updateSelectors();
    st.View_Sequencer_Settings = page0 && toggle(Ctl::ViewSequencer).getToggleState();
    if (toggle(Ctl::Animation).getToggleState() && !isTimerRunning())
        Adjust_Auto_FrameRate();

    // 14-19: per-page component adjustments; page 4 also names the steps.
    pageBlocks();
    if (st.pages.shows(4))
    {
        if (toggle(Ctl::InputMode, Mode::AddCC).getToggleState())
        {
            // A CC layer plays sequencer 1 as a plain 16-step pulse.
            for (auto family : {Ctl::EuclideanBeats, Ctl::EuclideanSteps})
                if (combo(family, 1).getSelectedId() != 16)
                    combo(family, 1).setSelectedId(16, juce::sendNotificationAsync);
            combo(Ctl::AddController).setVisible(true);
            swapText_CC();
        }
        else
        {
            combo(Ctl::AddController).setVisible(false);
            swapText_Note();
        }
        realiseSequencer();
    }

    // 20: the per-step row of page 2.
    if (toggle(Ctl::AuxSelector, Aux::Legato).getToggleState() ||
        toggle(Ctl::AuxSelector, Aux::Parallel).getToggleState())
        changeAUXView_L();
    else
        changeAUXView_R();

    // 21: the page-3 viewer.
    if (st.pages.shows(3))
        updateViewer();
    else
        st.viewer.drawn = false;

    // 22-23: sequencer settings on pages 0 and 1.
    sequencerSettingVisibility();

    // 24-25: the morph pad and page 5.
    if (page0)
        updateMorphPad();
    updatePage5();

    ++st.frames;
    markChangedRegions();
    // The instance's copy of the editor's own controls, for a save from any thread.
    keepEditorControls();
}

// The viewer length: the loop length of the active rhythms, published to the engine while
// "Master Loop" is off, or the master loop's length.
void TolvaneProcessorEditor::updateViewerLength()
{
    LowestCommonMultiple();
    showViewerTexts();
    st.IncludePitchSequencer = toggle(Ctl::IncludePitch).getToggleState();
    bool anyActive = false;
    for (int n = 1; n <= 4; ++n)
        anyActive = anyActive || sequencerSetting(*this, Ctl::EuclideanType, n) > 1;
    if (!anyActive)
        return;
    const int masterLoopId = combo(Ctl::MasterLoop).getSelectedId();
    if (masterLoopId < 2)
    {
        const int length = st.IncludePitchSequencer ? st.cycles.LCM_PitchPlus : st.cycles.LCM;
        // A length of 0 would stop the engine's master loop and leave the viewer without cells:
        // keep the last one.
        if (length > 0)
        {
            owner.lcmCell.exchange(gyrelles::analysis::publishedLoopLength(length),
                                   std::memory_order_relaxed);
            st.EuclideanViewer = std::min(length, kViewerCells);
        }
    }
    else
        st.EuclideanViewer = juce::jlimit(1, kViewerCells, masterLoopId - 1);
}

// The first frame of an editor: page 0 on show, the editor-only controls' first states, the
// morph pad's geometry and the first analysis. The instance-wide part (generating the stored
// states and loading the first) runs for the first editor of an instance only, and writes
// parameters only while the user has given the instance no settings of their own.
void TolvaneProcessorEditor::firstRun()
{
    auto& instance = owner.instanceState();
    toggle(Ctl::PageToggle, 0).setToggleState(true, juce::sendNotificationSync);
    st.pages.showOnly(0);
    page_Visibility();

    if (!instance.firstRunDone())
    {
        const bool mayWrite = instance.firstRunMayWriteParameters(owner.parametersAtDefaults());
        if (mayWrite)
        {
            Randomizer(18);
            LoadValuesForPatch(1);
        }
        // The settings view and the override view are the user's once a restored project carries
        // them (instance/EditorControls.h).
        for (auto family : {Ctl::ViewSequencer, Ctl::MorphOverrider, Ctl::ExcludeRhythm, Ctl::Animation})
            if (!restoredEditorControls || (family != Ctl::ViewSequencer && family != Ctl::MorphOverrider))
                toggle(family).setToggleState(false, juce::sendNotificationSync);
        if (mayWrite)
        {
            // Written to the parameters at once. Through a control's queued notification the value
            // would reach its parameter only when the notification runs, and the control would then
            // pass on whatever it shows at that moment: a value an update from the generation, still
            // pending, had put there in the meantime.
            auto& port = parameterPort();
            port.write(gyrelles::param::morphSensitivity, 100.0f);
            port.write(gyrelles::param::masterLoop, 17.0f);
        }
    }

    for (int page = 0; page < 6; ++page)
        label(Ctl::PageCaption, page).setFont(juce::Font(13.0f));
    Adjust_Auto_FrameRate();
    findPitchSequence();
    LowestCommonMultiple();
    if (!restoredEditorControls)
        combo(Ctl::SubSets).setSelectedId(3, juce::sendNotificationAsync);
    Subsets_Internal(0);
    // The listing is the instance's and follows its inputs; the first frame brings it up to date,
    // so that a new editor lists what the last one did.
    st.flags.GenerateSubsetLink_Active = true;
}

// The read-outs beside the settings, the captions of the active sequencers and the names of the
// pitch steps: derived from the parameters by the instance's view model, shown every frame (a
// comparison when nothing changed), so that they never wait for a handler.
void TolvaneProcessorEditor::showDerived()
{
    auto& port = parameterPort();
    auto& model = view();
    const auto& r = model.readouts(port, truncated(slider(Ctl::SubsetVarianceSlider).getValue()));
    for (int bar = 0; bar < gyrelles::ViewModel::kBars; ++bar)
        showText(label(Ctl::BarReadout, bar), r.bar[static_cast<std::size_t>(bar)]);
    showText(label(Ctl::PivotOctaveReadout), r.pivotOctave);
    showText(label(Ctl::SwingReadout), r.swing);
    showText(label(Ctl::SubsetVarianceLabel), r.subsetVariance);
    for (int n = 1; n <= 4; ++n)
        label(Ctl::SequencerCaption, n)
            .setColour(juce::Label::textColourId, gyrelles::ViewModel::sequencerActive(port, n)
                                                      ? juce::Colour(0xffff5555)
                                                      : juce::Colours::white);
    if (!st.RealityLock)
        realiseSequencer();

    // The "Page_0" toggle as the input-mode interlock has it for the modes as they are now (the
    // switching off of "Morph Mode" stays with the handlers' viewer update).
    auto mode = [this](int m) { return toggle(Ctl::InputMode, m).getToggleState(); };
    const auto interlock = gyrelles::analysis::viewerInterlock(
        {toggle(Ctl::MorphMode).getToggleState(), mode(Mode::FxOnly), mode(Mode::Internal),
         mode(Mode::External), mode(Mode::AddCC), mode(Mode::Arp1), mode(Mode::Arp2)});
    if (interlock.morphOff)
        toggle(Ctl::PageToggle, 0).setVisible(st.pages.shows(0));
    if (interlock.showPage0Toggle)
        toggle(Ctl::PageToggle, 0).setVisible(true);
}

// The randomiser and viewer selectors: one of the two at a time, the randomiser first.
void TolvaneProcessorEditor::updateSelectors()
{
    auto& randomiserOn = toggle(Ctl::ActivateRandomizer);
    auto& viewerOn = toggle(Ctl::ActivateViewer);
    if (randomiserOn.getToggleState())
    {
        viewerOn.setToggleState(false, juce::dontSendNotification);
        combo(Ctl::Randomizer).setVisible(true);
        combo(Ctl::ViewerSelector).setVisible(false);
    }
    else
        combo(Ctl::Randomizer).setVisible(false);
    if (viewerOn.getToggleState())
    {
        randomiserOn.setToggleState(false, juce::dontSendNotification);
        combo(Ctl::ViewerSelector).setVisible(true);
        combo(Ctl::Randomizer).setVisible(false);
    }
    else
        combo(Ctl::ViewerSelector).setVisible(false);
}

// The page-3 viewer: regenerate changed rhythms, recompute the cycle figures, and colour the six
// rows of cells for drawing.
void TolvaneProcessorEditor::updateViewer()
{
    auto& viewer = st.viewer;
    auto& deferred = st.flags;
    if (st.Auto_Moving_On)
    {
        viewer.drawn = false;
        return;
    }

    std::array<int, 5> type{};
    st.updateMe = false;
    for (int n = 1; n <= 4; ++n)
    {
        type[static_cast<std::size_t>(n)] = sequencerSetting(*this, Ctl::EuclideanType, n);
        st.updateMe_n[static_cast<std::size_t>(n)] = false;
        if (type[static_cast<std::size_t>(n)] < 2)
        {
            // A sequencer switched to "Not Active" leaves the cycle figures: they are recomputed.
            if (deferred.StepViewChanged && deferred.Euclidean_Changed[static_cast<std::size_t>(n)])
            {
                deferred.Euclidean_Changed[static_cast<std::size_t>(n)] = false;
                st.updateMe = true;
            }
            continue;
        }
        if (deferred.StepViewChanged && deferred.Euclidean_Changed[static_cast<std::size_t>(n)])
        {
            changeEuclid(n);
            st.updateMe = true;
        }
        st.updateMe_n[static_cast<std::size_t>(n)] = true;
    }
    if (st.updateMe)
    {
        findPitchSequence();
        LowestCommonMultiple();
        st.PitchSequencer.fill(0);
        st.RhythmSequencer.fill(0);
        st.updateMe = false;
    }

    st.IncludePitchSequencer = toggle(Ctl::IncludePitch).getToggleState();
    const int cells = juce::jlimit(1, kViewerCells, st.EuclideanViewer);
    viewer.cells = cells;
    viewer.cellWidth = juce::roundToInt(static_cast<double>(contentComponent.getWidth() - 122) / cells);
    viewer.drawn = combo(Ctl::ViewerSelector).getSelectedId() == 2;

    constexpr std::uint32_t dark = 0xff333333, mutedDark = 0xaa333333, orange = 0xffff9933,
                            viewerGrey = 0x99cccccc, solidGrey = 0xffcccccc, white = 0xffffffff;
    const auto current = [&](std::uint32_t colour, int j)
    {
        if (j != st.ER_Counter)
            return colour;
        return colour == viewerGrey ? solidGrey : white;
    };

    bool pitchRowActive = false;
    for (int n = 1; n <= 4; ++n)
    {
        auto& row = viewer.colour[static_cast<std::size_t>(n - 1)];
        const int t = type[static_cast<std::size_t>(n)];
        if (!st.updateMe_n[static_cast<std::size_t>(n)])
        {
            for (int j = 0; j < cells; ++j)
                row[static_cast<std::size_t>(j)] = current(viewerGrey, j);
            continue;
        }
        pitchRowActive = pitchRowActive || t == 2 || t == 4;
        // Each row wraps at its own sequencer's cycle, as the engine plays it.
        const int period =
            sequencerSetting(*this, Ctl::EuclideanBeats, n) * sequencerSetting(*this, Ctl::EuclideanSpeed, n);
        for (int j = 0, p = 0; j < cells; ++j)
        {
            const bool onset = patternCell(n, p) != 0;
            std::uint32_t colour = viewerGrey;
            if (onset)
                colour = t == 2 ? (st.IncludePitchSequencer ? orange : viewerGrey) : dark;
            row[static_cast<std::size_t>(j)] = current(colour, j);
            if (deferred.StepViewChanged && onset)
            {
                if (t == 2 || t == 4)
                    st.PitchSequencer[static_cast<std::size_t>(j)] = 1;
                if (t == 3 || t == 4)
                    st.RhythmSequencer[static_cast<std::size_t>(j)] = 1;
            }
            if (++p >= period)
                p = 0;
        }
        if (n == 4 && !st.Load_Base_Vectors_Active)
            Load_Base_Vector(2);
    }

    auto& pitchRow = viewer.colour[4];
    auto& rhythmRow = viewer.colour[5];
    const bool showPitch = st.IncludePitchSequencer && pitchRowActive;
    const int velocitySteps = std::max(1, truncated(slider(Ctl::BarSlider, Bar::VelocitySteps).getValue()));
    for (int j = 0, step = 1; j < cells; ++j)
    {
        const auto jj = static_cast<std::size_t>(j);
        pitchRow[jj] = current(showPitch && st.PitchSequencer[jj] != 0 ? orange : viewerGrey, j);
        std::uint32_t rhythm = viewerGrey;
        if (st.RhythmSequencer[jj] != 0)
            rhythm = checkMute(step) == 1 ? mutedDark : dark;
        rhythmRow[jj] = current(rhythm, j);
        if (++step > velocitySteps)
            step = 1;
    }
    deferred.StepViewChanged = false;
}

// The viewer's three texts, every frame whichever page shows: the cycle figures as the instance's
// view model derives them from the parameters, or that the viewer rests while the animation runs.
void TolvaneProcessorEditor::showViewerTexts()
{
    if (st.Auto_Moving_On)
        st.viewerTexts = {"Viewer Not Active", "\t", "\t"};
    else
        st.viewerTexts =
            view().viewerTexts(parameterPort(), toggle(Ctl::IncludePitch).getToggleState(), st.internalBPM);
    for (int i = 0; i < 3; ++i)
        showText(label(Ctl::ViewerText, i + 1), st.viewerTexts[static_cast<std::size_t>(i)]);
}

// The morph pad on page 0: an indicator reset onto a corner, and the end of an instance's first
// run.
void TolvaneProcessorEditor::updateMorphPad()
{
    auto& pad = st.pad;
    if (st.frames == 0)
    {
        slider(Ctl::MorphXSlider).setBounds(static_cast<int>(pad.T1_x3 - 100), 450, 200, 10);
        slider(Ctl::MorphYSlider).setBounds(static_cast<int>(pad.T1_x2 - 100), 450, 200, 10);
        if (!restoredEditorControls)
            for (int filter = 0; filter < 7; ++filter)
                toggle(Ctl::SubsetFilter, filter).setToggleState(true, juce::dontSendNotification);
        owner.instanceState().markFirstRunDone();
    }
    if (pad.Hitted_1)
        pad.Button_Armed = 0;
}

// Page 5: the relation listing and vector texts when it shows, and its controls only there.
void TolvaneProcessorEditor::updatePage5()
{
    auto& deferred = st.flags;
    if (st.pages.shows(5))
    {
        if (deferred.GenerateSubsetLink_Active)
        {
            Load_Base_Vector(3);
            deferred.GenerateSubsetLink_Active = false;
        }
        if (deferred.Do_Update_Page_5)
        {
            Update_Vector_Text(4);
            deferred.Do_Update_Page_5 = false;
        }
        updateGrid();
        showText(label(Ctl::SequencerCaption, 1), "Primary Rhythm");
    }
    else
    {
        showText(label(Ctl::SequencerCaption, 1), "Sequencer I");
        deferred.Do_Update_Page_5 = true;
    }
}

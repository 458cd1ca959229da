#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/ComboIdAttachment.h"
#include "editor/ControlTable.h"
#include "editor/DisplayComponents.h"
#include "editor/EditorState.h"
#include "editor/MidiExport.h"
#include "editor/ParallelCopies.h"
#include "editor/TitledComboBox.h"
#include "instance/EditorControls.h"
#include "instance/ViewModel.h"

#include <array>
#include <memory>

class TolvaneProcessor;

// The plug-in window: six pages laid out on 875 x 500, shown whole at the instance's zoom (75 % to
// 200 %, instance/EditorZoom.h). The controls live in one content component of that layout size,
// which the window scales (so text and shapes are drawn at the final size, and the mouse reaches
// the same control at every scale); a size the host gives picks the scale that fits. The controls
// are built, laid out and bound once, by walking the control and layout tables (Source/editor/).
// The timer runs the frame update (editor/FrameUpdate.cpp): the deferred work the handlers asked
// for, page switches and per-page adjustments, in a fixed order; paintContent() then only draws
// what the update computed (editor/Drawing.cpp). Editor state lives in `st` (one per editor); what
// must outlive the editor lives in the processor's instance state.
class TolvaneProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    using Ctl = gyrelles::editor::Ctl;

    TolvaneProcessorEditor(TolvaneProcessor&, juce::AudioProcessorValueTreeState&);
    ~TolvaneProcessorEditor() override;

    // The mouse over the background, from the window or its content; positions are taken in the
    // layout's coordinates (editor/Mouse.cpp). The right button opens the background menu.
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    // The window around the content (only where a host's size leaves a margin).
    void paint(juce::Graphics&) override;
    // The page in the layout's coordinates (editor/Drawing.cpp).
    void paintContent(juce::Graphics&);
    // The content takes the scale that fits the window (editor/Zoom.cpp).
    void resized() override;
    void timerCallback() override;

    // The MIDI export of the background menu and of a Ctrl-drag (editor/MidiExport.cpp).
    gyrelles::editor::MidiExport& midiExport() { return exporter; }
    // The component that holds every control and draws the page, 875 x 500 in its own coordinates.
    juce::Component& content() { return contentComponent; }
    // The scale the window shows, and the user's choice of one (from the background menu): the
    // window takes its size, the instance keeps it for the project (editor/Zoom.cpp).
    float zoom() const { return shownZoom; }
    void chooseZoom(float scale);

    // One frame: the ordered deferred work of the frame cycle, then a repaint (FrameUpdate.cpp).
    void frameUpdate();
    // Marks for repainting the regions whose drawn content differs from what was last marked: the
    // whole window on the first frame, a page switch or a resize (Drawing.cpp).
    void markChangedRegions();
    // The per-tick part of the timer: display cells read, live checks requested, then a frame.
    void timerTick();
    gyrelles::editor::EditorState& state() { return st; }
    const gyrelles::editor::EditorState& state() const { return st; }
    TolvaneProcessor& processor() { return owner; }
    // What the instance keeps of the editor's view, and its parameters as plain values: the editor's
    // logic reads settings here, not from its controls.
    gyrelles::ViewModel& view();
    gyrelles::ParameterPort& parameterPort();

    // Shows the controls of the page on show and hides the rest (Source/editor/Visibility.cpp).
    void page_Visibility();
    // Make the parallel, legato or ratchet row the visible per-step row of page 2.
    void changeAUXView_P();
    void changeAUXView_L();
    void changeAUXView_R();

    // Family members by number (see ControlTable.h); the one-argument forms give the first member.
    juce::Label& label(Ctl family, int number);
    juce::ComboBox& combo(Ctl family, int number);
    juce::Slider& slider(Ctl family, int number);
    juce::ToggleButton& toggle(Ctl family, int number);
    juce::Label& label(Ctl family) { return label(family, gyrelles::editor::firstNumber(family)); }
    juce::ComboBox& combo(Ctl family) { return combo(family, gyrelles::editor::firstNumber(family)); }
    juce::Slider& slider(Ctl family) { return slider(family, gyrelles::editor::firstNumber(family)); }
    juce::ToggleButton& toggle(Ctl family) { return toggle(family, gyrelles::editor::firstNumber(family)); }

    // The control of row `index` of controlTable().
    juce::Component& control(int index);
    // Whether the control of row `index` is bound to a parameter.
    bool isBound(int index) const;
    // What a screen reader announces for the control of row `index` (editor/Accessibility.cpp).
    juce::String accessibleTitle(int index) const;

    // Change handlers, installed by the layout pass (editor/HandlerHooks.cpp). One per family; the
    // argument is the member's number.
    void installHandlers();
    void pitchStepChanged(int step);
    void octaveLowChanged(int step);
    void octaveHighChanged(int step);
    void barSliderChanged(int bar);
    void swingChanged(int);
    void morphPositionChanged(int);
    void animationSpeedChanged(int);
    void morphSensitivityChanged(int);
    void subsetVarianceChanged(int);
    void randomizerChanged(int);
    void viewerSelectorChanged(int);
    void subSetsChanged(int);
    void cycleSequencerChanged(int);
    void stepSizeChanged(int);
    void ratchetLoopChanged(int);
    void rangeValueChanged(int);
    void euclideanTypeOrSpeedChanged(int sequencer);
    void euclideanBeatsOrStepsChanged(int sequencer);
    void euclideanOffsetChanged(int sequencer);
    void euclideanSwitchChanged(int sequencer);
    void velocityMuteChanged(int step);
    void killChanged(int step);
    void muteChanged(int step);
    void quantiserChanged(int pitchClass);
    void pitchInvertChanged(int);
    void realNoteNameChanged(int);
    void auxSelectorChanged(int row);
    void octaveSelectorChanged(int view);
    void recordSequencerChanged(int);
    void modeChanged(int);
    void inputModeChanged(int mode);
    void subsetFilterChanged(int filter);
    void kMapChanged(int group);
    void includePitchChanged(int);
    void noAction(int); // the handlers that do nothing: their states are read elsewhere

    // Live checks and note display (editor/LiveChecks.cpp).
    void SequencerLiveCheck();
    void VelocityLiveCheck();
    void updateQuantised();
    void swapText_CC();
    void swapText_Note();
    void realiseSequencer();
    // The realise step of the handlers: realiseSequencer() unless it is already running.
    void realiseStep();

    // Sequence commands of the "cycleSequencer" box (editor/SequenceCommands.cpp).
    void CycleSequencer(int command);
    void resetControls();
    void resetEuclid();
    void setToC60();

    // Per-page component adjustments of the frame (editor/PageBlocks.cpp).
    void pageBlocks();
    void sequencerSettingVisibility();

    // Call sites of the rhythm analysis, the stored states and morph, and the randomiser
    // (editor/Pending.cpp until those land).
    void Subsets_Internal(int);
    void viewerChanged();
    void AutoGenerateSubsetLinks();
    void AutoGenerateMappedMatrix(int mode);
    void changeEuclid(int sequencer);
    void Load_Base_Vector(int);
    void Update_Vector_Text(int);
    void findPitchSequence();
    void LowestCommonMultiple();
    int checkMute(int step);
    void Randomizer(int);
    void LoadValuesForPatch(int state);
    void StoreValuesForPatch(int state);
    void Indicator_Moving(int x, int y);
    void Adjust_Auto_FrameRate();
    void checkCroppedView_All();
    void checkCroppedView_1();
    void checkCroppedView_2();
    void copyMySetting(int step, int value);
    void copyMySetting_Octave_1(int step, int value);
    void copyMySetting_Octave_2(int step, int value);
    // Whether the user is moving pitch slider `step` of `family` (PitchSlider, OctaveLowSlider or
    // OctaveHighSlider) right now: dragging it, or turning the wheel over it (ParallelCopies.cpp).
    bool userMovesPitchSlider(Ctl family, int step);
    // The pattern cell of sequencer n's rhythm that the viewer shows (0 rest, 1 onset).
    int patternCell(int sequencer, int position) const;

    // Display components: the editor's handles to the processor's display cells.
    CurrentClockMaster clockMaster;
    CurrentLoopMaster loopMaster;
    CurrentPitchStep pitchStep;
    CurrentVelocityStep velocityStep;
    CurrentBPM bpm;
    CurrentLCM lcm;
    CurrentCPU cpu;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Each control is followed by its attachment, so that the attachment is destroyed first.
    struct LabelSlot
    {
        juce::Label control;
    };
    struct ComboSlot
    {
        gyrelles::editor::TitledComboBox control;
        std::unique_ptr<gyrelles::editor::ComboIdAttachment> attachment;
    };
    struct SliderSlot
    {
        juce::Slider control;
        std::unique_ptr<SliderAttachment> attachment;
    };
    struct ToggleSlot
    {
        juce::ToggleButton control;
        std::unique_ptr<ButtonAttachment> attachment;
    };

    // Construction steps, in the order the constructor runs them (PluginEditor.cpp, editor/Layout.cpp).
    void addLabels();
    void addControls();
    bool namesParameter(const gyrelles::editor::ControlSpec& entry) const;
    void bindControls();
    void showParameterValues();
    void applyControlProperties();
    void applyLooks(bool constructorLooks);
    void placeControls();
    void applyInitialStates();
    void applyAccessibility();
    // The editor-only controls as the instance keeps them (silently, at construction and after a
    // restore), and the editor's values back to the instance (every frame and on closing).
    void restoreEditorControls();
    void keepEditorControls();
    void followInstanceControls();
    void showEditorControls(const gyrelles::EditorControlValues& values, bool savedDefaults);
    void changeAUXView(int row);

    // Frame-update steps (FrameUpdate.cpp) and drawing (Drawing.cpp).
    void firstRun();
    void updateViewerLength();
    void showViewerTexts();
    void showDerived();
    void updateSelectors();
    void updateViewer();
    void updateMorphPad();
    void updatePage5();
    void updateGrid();

    // The page with its controls, in the layout's coordinates.
    class Content : public juce::Component
    {
    public:
        explicit Content(TolvaneProcessorEditor& e) : editor(e) { setOpaque(true); }
        void paint(juce::Graphics& g) override { editor.paintContent(g); }
        void resized() override { editor.placeControls(); }
        void mouseMove(const juce::MouseEvent& event) override { editor.mouseMove(event); }
        void mouseDown(const juce::MouseEvent& event) override { editor.mouseDown(event); }
        void mouseDrag(const juce::MouseEvent& event) override { editor.mouseDrag(event); }
        void mouseUp(const juce::MouseEvent& event) override { editor.mouseUp(event); }

    private:
        TolvaneProcessorEditor& editor;
    };

    // The labels are part of the background: a right-click on one opens the background menu too
    // (any other click stays the label's).
    struct LabelMenu : juce::MouseListener
    {
        explicit LabelMenu(TolvaneProcessorEditor& e) : editor(e) {}
        void mouseDown(const juce::MouseEvent& event) override;
        TolvaneProcessorEditor& editor;
    };

    // Shows the layout at `scale` (the window takes its size); follows the instance's zoom when a
    // restore changed it (editor/Zoom.cpp).
    void showZoom(float scale);
    void followInstanceZoom();

    TolvaneProcessor& owner;
    juce::AudioProcessorValueTreeState& valueTreeState;
    gyrelles::editor::EditorState st;
    // Before the controls: they are its children, and the labels tell this one of their clicks.
    Content contentComponent{*this};
    LabelMenu labelMenu{*this};
    float shownZoom = 1.0f;
    // Set once the constructor has sized the window: from then on a size the host gives is kept
    // as the instance's zoom.
    bool sized = false;
    // The editor-only controls came from an earlier editor of this instance: the first-run
    // initialisation leaves them as they are.
    bool restoredEditorControls = false;
    // The instance's count of restores whose editor controls this editor shows.
    unsigned seenRestores = 0;

    std::array<LabelSlot, gyrelles::editor::kNumLabels> labels;
    std::array<ComboSlot, gyrelles::editor::kNumCombos> combos;
    std::array<SliderSlot, gyrelles::editor::kNumSliders> sliders;
    std::array<ToggleSlot, gyrelles::editor::kNumToggles> toggles;
    // After the sliders: it listens to them from construction and stops before they go.
    gyrelles::editor::PitchSliderGestures pitchGestures{*this};
    gyrelles::editor::MidiExport exporter{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TolvaneProcessorEditor)
};

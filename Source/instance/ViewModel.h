#pragma once

// What an instance's editor shows, kept by the instance: the values derived from the parameters
// (the quantiser's pitch classes, the step names, the read-out texts, which sequencers are active)
// and what the editor's work leaves that must outlive the editor (the rhythm analysis with its
// listing and the shared lists the mapped matrix plays from, and the pitch steps "Undo" returns
// to).
//
// Derived values are computed from their inputs whenever asked, each cached on its inputs: no
// handler keeps them in step, so an editor opened at any time, after any restore, shows the same
// as one that never closed. Plain C++, message thread only.
//
// Per instance, not saved with the project: the analysis (recomputed from the parameters) and the
// Undo snapshot. The editor-only controls are no part of this model: the instance keeps them
// apart, under its data lock, and saves them with the project (InstanceState::editorControls,
// instance/EditorControls.h).

#include "analysis/CycleLength.h"
#include "analysis/SequenceCommands.h"
#include "instance/AnalysisModel.h"
#include "instance/MorphInstance.h"

#include <array>
#include <string>

namespace gyrelles
{

class ViewModel
{
public:
    static constexpr int kSteps = 21;

    // The twelve "Quantiser Include" switches, by pitch class 1 (C) .. 12 (B); entry 0 unused.
    static std::array<bool, 13> quantiserActive(const ParameterPort&);
    // Whether sequencer n (1 .. 4) plays: its type is above "Not Active".
    static bool sequencerActive(const ParameterPort&, int n);

    // The name and octave number of each pitch step (1 .. 21): as its step holds it, or with
    // `realNoteName` as the engine plays it after shaping and quantising.
    struct StepTexts
    {
        std::array<int, kSteps + 1> shown{}; // the note named
        std::array<std::string, kSteps + 1> name;
        std::array<std::string, kSteps + 1> octave;
    };
    const StepTexts& stepTexts(const ParameterPort&, bool realNoteName);

    // The read-outs beside the sequencer settings, by the editor's bar number (editor/ControlTable.h
    // Bar: velocity steps, pitch steps, gate, path, range, transpose, humanise, pivot), the pivot's
    // octave, swing, and the subset variance of the (editor-only) variance slider.
    static constexpr int kBars = 8;
    struct Readouts
    {
        std::array<std::string, kBars> bar;
        std::string pivotOctave;
        std::string swing;
        std::string subsetVariance;
    };
    const Readouts& readouts(const ParameterPort&, int subsetVariance);

    // The cycle figures the page-3 viewer shows and the loop length comes from: how long the active
    // rhythms take to repeat together, the pitch sequence's period as the simulation finds it for
    // the parameters the engine plays, and rhythm and pitch together. A function of the sequencer,
    // path, kill and mute parameters alone, whatever an editor did before.
    struct Cycles
    {
        analysis::CycleLengths lengths;
        analysis::PitchFigures pitch;
    };
    const Cycles& cycles(const ParameterPort&);
    // The viewer's three texts from those figures: the rhythms' repeat (with the tempo when the
    // host gives one), and with "Include Pitch" the repeat of rhythm and pitch and the pitch
    // sequence's length (or why it has none).
    std::array<std::string, 3> viewerTexts(const ParameterPort&, bool includePitch, int bpm);

    // ---- Kept for the instance's life
    AnalysisModel analysis;
    // The pitch steps before the last rotation or "Half Speed", for "Undo"; empty until the first.
    analysis::UndoSnapshot PitchSequence_Original;

private:
    struct StepInputs
    {
        std::array<int, kSteps + 1> steps{};
        std::array<bool, 13> quantiser{};
        int pivot = 0, range = 0, transpose = 0;
        bool invert = false, quantiserOn = false, addCC = false, realNoteName = false;
        bool operator==(const StepInputs&) const;
    };
    std::optional<StepInputs> stepInputs;
    StepTexts steps;

    std::optional<std::array<float, kBars + 3>> readoutInputs;
    Readouts texts;

    struct CycleInputs
    {
        std::array<analysis::EuclidSettings, 4> sequencers{};
        int path = 1, pitchSteps = 1, velocitySteps = 1, stepSize = 1;
        analysis::StepMask kill = 0, mute = 0;
        bool operator==(const CycleInputs&) const;
    };
    std::optional<CycleInputs> cycleInputs;
    Cycles cycleFigures;
};

} // namespace gyrelles

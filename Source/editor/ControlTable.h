#pragma once

// The editor's 493 controls as data: one row per control family (kind, count, names, texts, combo
// items, slider ranges, radio groups, initial states), flattened into one entry per control. The
// editor creates, lays out and binds its controls by walking these tables.

#include "morph/MorphRules.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gyrelles::editor
{

enum class Kind : std::uint8_t
{
    Label,
    Combo,
    Slider,
    Toggle
};

constexpr int kNumLabels = 193;
constexpr int kNumCombos = 31;
constexpr int kNumSliders = 87;
constexpr int kNumToggles = 182;
constexpr int kNumControls = kNumLabels + kNumCombos + kNumSliders + kNumToggles;

// Control families. A family is one control or a numbered run of controls of one kind; members are
// addressed by their number (the number in their name where they have one, e.g. midiPitch1 .. 21).
enum class Ctl : std::uint16_t
{
    // Labels
    PageCaption, // 0 .. 5, beside "Page_0" .. "Page_5"
    RandomizerCaption,
    ViewerCaption,
    SpareLabel,
    CpuLabel,
    AnimationSpeedLabel,
    MorphSensitivityLabel,
    AnimateLabel,
    CornerLabel, // 1 .. 3: "[G.1]" .. "[G.3]"
    SensitivityLowLabel,
    SensitivityHighLabel,
    LoopMasterLabel,
    QuantiserLabel,
    SwingLabel,
    SwingReadout,
    MasterLabel,
    CompressLabel,
    CycleSequenceLabel,
    StepSizeLabel,
    LoopLegatoLabel,
    LoopRatchetsLabel,
    RatchetsLabel,
    PitchInvertLabel,
    BarCaption, // 0 .. 7, see Bar
    BarReadout, // 0 .. 7, see Bar
    PivotOctaveReadout,
    VelocityLabel, // 0 .. 9, beside midiVolume0 .. midiVolume9
    StepInputLabel,
    AuxRowLabel,       // 0 .. 2, see Aux: "/P/", "Legato", "Ratchet"
    RealNoteNameLabel, // "PPV"
    OctaveViewLabel,   // 0 .. 2, see Octave: "10 8ve.", "1 8ve.", "2 8ve."
    RangeLabel,        // "8ve Range"
    StepNumberLabel,   // 1 .. 21
    NoteNameLabel,     // 1 .. 21
    OctaveNumberLabel, // 1 .. 21
    ViewerText,        // 1 .. 3
    SequencerCaption,  // 1 .. 4
    LengthCaption,     // 1 .. 4
    TriggersCaption,   // 1 .. 4
    OffsetCaption,     // 1 .. 4
    SpeedCaption,      // 1 .. 4
    InvLabel,          // 1 .. 4
    RevLabel,          // 1 .. 4
    IntervalMapLabel,  // 1 .. 4
    HelpText,          // 1 .. 9
    CreditText,        // 1 .. 2
    RelationLabel,     // 0 .. 6, beside the subset filters
    SubsetVarianceLabel,
    SetLabel,
    VectorLabel,
    GroupLetterLabel, // 0 .. 1: "A", "B"
    GroupALabel,
    GroupBLabel,
    SharedLabel,
    KMatrixLabel,
    FurtherMatrixLabel,
    InvertLabel,

    // Combo boxes
    RatchetValue,
    RangeValue,
    Randomizer,
    ViewerSelector,
    StepSize,
    LegatoLoop,
    RatchetLoop,
    MasterLoop,
    CycleSequencer,
    AddController,
    EuclideanType,   // 1 .. 4
    EuclideanBeats,  // 1 .. 4
    EuclideanSteps,  // 1 .. 4
    EuclideanOffset, // 1 .. 4
    EuclideanSpeed,  // 1 .. 4
    SubSets,

    // Sliders
    PitchSlider,      // 1 .. 21: midiPitch1 .. midiPitch21
    OctaveLowSlider,  // 1 .. 21, 0 .. 12
    OctaveHighSlider, // 1 .. 21, 0 .. 24
    VelocitySlider,   // 0 .. 9: midiVolume0 .. midiVolume9
    BarSlider,        // 0 .. 7, see Bar
    SwingSlider,
    AnimationSpeedSlider,
    MorphXSlider,
    MorphYSlider,
    MorphSensitivitySlider,
    SubsetVarianceSlider,

    // Toggles
    RecordSequencer,
    AuxSelector, // 0 .. 2, see Aux: "Parallel", "Legato", "Ratchet"
    RealNoteName,
    OctaveSelector, // 0 .. 2, see Octave: "Octave_All", "Octave_1", "Octave_2"
    PitchInvert,    // midiControl7
    QuantiserOn,    // midiControl9
    InputMode,      // 0 .. 5, see Mode
    MorphMode,
    ExpertMode,
    IncludePitch,
    ExcludeRhythm,
    MorphOverrider,
    OverrideToggle, // 0 .. 8, see Override
    ViewSequencer,
    Animation,
    PageToggle,   // 0 .. 5
    SubsetFilter, // 0 .. 6
    KMapToggle,   // 1 .. 2
    ActivateRandomizer,
    ActivateViewer,
    QuantiserToggle,   // 1 .. 12: C .. B
    VelocityMute,      // 1 .. 8
    ParallelStep,      // 1 .. 21
    LegatoStep,        // 1 .. 21
    RatchetStep,       // 1 .. 21
    KillToggle,        // 1 .. 21: midiSequencer1 .. 21
    MuteToggle,        // 1 .. 21: midiSequencer22 .. 42
    EuclideanInverted, // 1 .. 4
    EuclideanReversed, // 1 .. 4

    Count
};

// Member numbers of the families that are not numbered by their names.
namespace Bar
{
enum : int
{
    VelocitySteps = 0, // midiControl1
    PitchSteps,        // midiControl2
    Gate,              // midiControl3
    Path,              // midiControl4
    Range,             // midiControl5
    Transpose,         // midiControl6
    Humanise,          // midiControl8
    Pivot              // midiControl10
};
}
namespace Aux
{
enum : int
{
    Parallel = 0,
    Legato,
    Ratchet
};
}
namespace Octave
{
enum : int
{
    All = 0,
    One,
    Two
};
}
namespace Mode
{
enum : int
{
    FxOnly = 0, // midiControl11
    Internal,   // midiControl13
    External,   // midiControl14
    AddCC,      // midiControl17
    Arp1,
    Arp2
};
}
// The override toggles are numbered as the morph's overrides they set.
using Override = morph::Override;

enum class SliderStyle : std::uint8_t
{
    None,
    LinearVertical,
    LinearHorizontal,
    LinearBar
};

// How the layout pass sets a toggle's first state (sync: with synchronous notification).
enum class Initial : std::uint8_t
{
    None,
    OnSync,
    OffSync,
    OnSilent,
    OffSilent
};

// When a label's text (or a toggle's button text) is set: by the constructor or by the layout pass.
enum class When : std::uint8_t
{
    Constructor,
    Layout
};

using ComboItems = std::vector<std::pair<int, std::string>>;

// One control, fully described.
struct ControlSpec
{
    Ctl family{};
    int number = 0; // the member's number within its family
    Kind kind{};
    int slot = 0;     // index among the controls of its kind
    std::string name; // parameter ID or editor-only name; empty for unnamed controls
    std::string key;  // component ID: the name, or a descriptive key for unnamed controls
    std::string text; // label text or button text
    When textWhen = When::Constructor;
    // Combo boxes
    const ComboItems* items = nullptr;
    int firstId = 0;
    // Sliders
    SliderStyle style = SliderStyle::None;
    bool rangeFromParameter = true;
    double minimum = 0, maximum = 0, interval = 0;
    bool popup = false;
    std::string suffix;
    bool hasInitialValue = false;
    double initialValue = 0;
    // Toggles
    int radioGroup = 0;
    Initial initial = Initial::None;
    // The layout pass hides it (the constructor's addAndMakeVisible shows it again).
    bool layoutHides = false;
};

// All controls in creation order: every label first, then the other controls.
const std::vector<ControlSpec>& controlTable();

// Index into controlTable() of a family member, or -1.
int controlIndex(Ctl family, int number);

// Number of the first member and member count of a family.
int firstNumber(Ctl family);
int memberCount(Ctl family);

// The combo-box item tables.
const ComboItems& ratchetValueItems();
const ComboItems& rangeValueItems();
const ComboItems& randomizerItems();
const ComboItems& viewerSelectorItems();
const ComboItems& stepSizeItems();
const ComboItems& loopItems(); // legatoLoop, ratchetLoop
const ComboItems& masterLoopItems();
const ComboItems& cycleSequencerItems();
const ComboItems& addControllerItems();
const ComboItems& euclideanTypeItems();
const ComboItems& euclideanBeatsItems();
const ComboItems& euclideanStepsItems();
const ComboItems& euclideanOffsetItems();
const ComboItems& euclideanSpeedItems();
const ComboItems& subSetsItems();

} // namespace gyrelles::editor

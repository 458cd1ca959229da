/*
 * Builds the editor's control table once from a list of family rows. families() describes each
 * group of controls with chained setters, and Tables expands every row into one ControlSpec per
 * member. It numbers the members from first, fills '#' in names and texts, and gives each control
 * a running slot within its kind. controlIndex, firstNumber and memberCount answer lookups from
 * per-family arrays recorded during that expansion. The ComboItems functions build each list once
 * as a function-local static; rows and specs keep bare pointers to those lists, which stay alive
 * because they are statics.
 */
#include "editor/ControlTable.h"

#include <array>
#include <string>

namespace gyrelles::editor
{
namespace
{

const std::string tab = "\t";

// Ids first .. last with the texts firstText, firstText + 1, ...
ComboItems numbered(int firstId, int lastId, int firstText, const std::string& prefix = {})
{
    ComboItems items;
    // Text = firstText + (id - firstId). For example, numbered(1, 11, 0) gives ids 1 .. 11 with
    // texts "0" .. "10". When lastId < firstId the list is empty.
    for (int id = firstId; id <= lastId; ++id)
        items.emplace_back(id, prefix + std::to_string(firstText + id - firstId));
    return items;
}

// Id 1 with `first`, then ids 2 .. lastId with the texts "1" .. lastId - 1.
ComboItems offOrNumber(const std::string& first, int lastId)
{
    ComboItems items{{1, first}};
    // offOrNumber("Off", 22) gives id 1 "Off", then ids 2 .. 22 with texts "1" .. "21".
    for (const auto& item : numbered(2, lastId, 1))
        items.push_back(item);
    return items;
}

// One family row of the control table. Lists of one entry apply to every member; '#' in a name or
// text stands for the member's number (plus nameOffset in names).
struct Family
{
    Ctl id{};
    Kind kind{};
    // Members are numbered first .. first + count - 1, for example 1 .. 21 for the step rows and 0
    // .. 5 for the page toggles.
    int first = 0;
    int count = 1;
    std::vector<std::string> names;
    // Added to the member number only when filling '#' in names. MuteToggle's members 1 .. 21
    // therefore get midiSequencer22 .. midiSequencer42, following KillToggle's midiSequencer1 ..
    // midiSequencer21.
    int nameOffset = 0;
    std::vector<std::string> texts;
    // Copied unchanged into every member's spec; the rows marked L in families() carry
    // When::Layout.
    When textWhen = When::Constructor;
    // Points at one of the static lists at the end of this file, so a spec never owns or copies a
    // list. It stays null for rows that are not combos.
    const ComboItems* items = nullptr;
    // The first selected id, one per member or a single id for all members; members get 0 when the
    // list is empty.
    std::vector<int> firstIds;
    SliderStyle style = SliderStyle::None;
    // True until range() is called. After that, minimum, maximum and interval come from the row
    // instead of from the bound parameter.
    bool fromParameter = true;
    double minimum = 0, maximum = 0, interval = 0;
    bool popup = false;
    std::vector<std::string> suffixes;
    // Set only by value(); without it, initialValue stays 0.
    bool hasInitialValue = false;
    double initialValue = 0;
    int radioGroup = 0;
    // The first state, one per member or a single state for all; members get Initial::None when
    // the list is empty.
    std::vector<Initial> initial;
    bool layoutHides = false;

    // Each setter returns *this, so a row is written as one chain, such as
    // combo(...).named(...).combo(...).
    Family& named(std::vector<std::string> n, int offset = 0)
    {
        names = std::move(n);
        nameOffset = offset;
        return *this;
    }
    Family& text(std::vector<std::string> t, When when = When::Constructor)
    {
        texts = std::move(t);
        textWhen = when;
        return *this;
    }
    Family& combo(const ComboItems& i, std::vector<int> ids)
    {
        items = &i;
        firstIds = std::move(ids);
        return *this;
    }
    Family& slider(SliderStyle s)
    {
        style = s;
        return *this;
    }
    Family& range(double lo, double hi, double step)
    {
        // Calling range() is what marks a slider as unbound, even when the row is also named.
        fromParameter = false;
        minimum = lo;
        maximum = hi;
        interval = step;
        return *this;
    }
    Family& withPopup()
    {
        popup = true;
        return *this;
    }
    Family& suffix(std::vector<std::string> s)
    {
        suffixes = std::move(s);
        return *this;
    }
    Family& value(double v)
    {
        hasInitialValue = true;
        initialValue = v;
        return *this;
    }
    Family& radio(int group)
    {
        radioGroup = group;
        return *this;
    }
    Family& state(std::vector<Initial> s)
    {
        initial = std::move(s);
        return *this;
    }
    Family& hidden()
    {
        layoutHides = true;
        return *this;
    }
};

// The only place id, kind, first and count are set. The four helpers below differ only in the kind
// they pass.
Family family(Ctl id, Kind kind, int first, int count)
{
    Family f;
    f.id = id;
    f.kind = kind;
    f.first = first;
    f.count = count;
    return f;
}
Family label(Ctl id, int first = 0, int count = 1)
{
    return family(id, Kind::Label, first, count);
}
Family combo(Ctl id, int first = 0, int count = 1)
{
    return family(id, Kind::Combo, first, count);
}
Family slider(Ctl id, int first = 0, int count = 1)
{
    return family(id, Kind::Slider, first, count);
}
Family toggle(Ctl id, int first = 0, int count = 1)
{
    return family(id, Kind::Toggle, first, count);
}

// The families, labels first (the constructor adds the labels before every other control).
std::vector<Family> families()
{
    using S = SliderStyle;
    using I = Initial;
    // L marks the rows whose text is recorded as When::Layout rather than When::Constructor.
    const auto L = When::Layout;
    std::vector<Family> f;

    // Labels.
    f.push_back(label(Ctl::PageCaption, 0, 6)
                    .text({"gyrelles", "sequencer", "steps", "rhythm", "advanced", "subsets"}));
    f.push_back(label(Ctl::RandomizerCaption).text({"randomizer"}));
    f.push_back(label(Ctl::ViewerCaption).text({"viewer"}));
    f.push_back(label(Ctl::SpareLabel).text({tab}));
    f.push_back(label(Ctl::CpuLabel).text({"CPU Usage"}, L));
    f.push_back(label(Ctl::AnimationSpeedLabel).text({"Animation Speed"}));
    f.push_back(label(Ctl::MorphSensitivityLabel).text({"Morph Sensitivity"}));
    f.push_back(label(Ctl::AnimateLabel).text({"Animate"}));
    // The '#' in the text takes the member number, so the three labels read "[G.1]", "[G.2]" and
    // "[G.3]".
    f.push_back(label(Ctl::CornerLabel, 1, 3).text({"[G.#]"}));
    f.push_back(label(Ctl::SensitivityLowLabel).text({"50%"}));
    f.push_back(label(Ctl::SensitivityHighLabel).text({"150%"}));
    f.push_back(label(Ctl::LoopMasterLabel).text({"Loop Master"}));
    f.push_back(label(Ctl::QuantiserLabel).text({"quantiser"}));
    f.push_back(label(Ctl::SwingLabel).text({"Swing"}));
    f.push_back(label(Ctl::SwingReadout).text({"0"}));
    f.push_back(label(Ctl::MasterLabel).text({"Master"}));
    f.push_back(label(Ctl::CompressLabel).text({"Compress"}));
    f.push_back(label(Ctl::CycleSequenceLabel).text({"Cycle Sequence"}));
    f.push_back(label(Ctl::StepSizeLabel).text({"Step Size"}));
    f.push_back(label(Ctl::LoopLegatoLabel).text({"Loop Legato"}));
    f.push_back(label(Ctl::LoopRatchetsLabel).text({"Loop Ratchets"}).hidden());
    f.push_back(label(Ctl::RatchetsLabel).text({"Ratchets"}).hidden());
    f.push_back(label(Ctl::PitchInvertLabel).text({"Pitch Invert"}));
    f.push_back(
        label(Ctl::BarCaption, 0, 8)
            .text({"Velocity Sequencer Steps", "Pitch Sequencer Steps", "Gate Length", "Pitch Sequencer Path",
                   "Pitch Sequencer Range", "Transpose", "Humanise", "Compress & Invert Pivot"}));
    f.push_back(label(Ctl::BarReadout, 0, 8).text({"4", "8", "3000", "->", "100%", "0", "100", "C"}));
    f.push_back(label(Ctl::PivotOctaveReadout).text({"C"}));
    // Ten texts for the ten members 0 .. 9, one each. Any list longer than one entry must cover
    // every member, because pick indexes it directly.
    f.push_back(label(Ctl::VelocityLabel, 0, 10).text({tab, "1", "2", "3", "4", "5", "6", "7", "8", tab}));
    f.push_back(label(Ctl::StepInputLabel).text({"Step Input"}));
    f.push_back(label(Ctl::AuxRowLabel, 0, 3).text({"/P/", "Legato", "Ratchet"}));
    f.push_back(label(Ctl::RealNoteNameLabel).text({"PPV"}));
    f.push_back(label(Ctl::OctaveViewLabel, 0, 3).text({"10 8ve.", "1 8ve.", "2 8ve."}));
    f.push_back(label(Ctl::RangeLabel).text({"8ve Range"}));
    // A single "#" text gives the step labels the texts "1" .. "21".
    f.push_back(label(Ctl::StepNumberLabel, 1, 21).text({"#"}));
    f.push_back(label(Ctl::NoteNameLabel, 1, 21).text({tab}));
    f.push_back(label(Ctl::OctaveNumberLabel, 1, 21).text({tab}));
    f.push_back(label(Ctl::ViewerText, 1, 3).text({tab}));
    // All four texts are written out, so no '#' is needed.
    f.push_back(label(Ctl::SequencerCaption, 1, 4)
                    .text({"Sequencer I", "Sequencer II", "Sequencer III", "Sequencer IV"}));
    f.push_back(label(Ctl::LengthCaption, 1, 4).text({"Length in Steps"}));
    f.push_back(label(Ctl::TriggersCaption, 1, 4).text({"Triggers / Pulses"}));
    f.push_back(label(Ctl::OffsetCaption, 1, 4).text({"Offset"}));
    f.push_back(label(Ctl::SpeedCaption, 1, 4).text({"Step Speed"}));
    f.push_back(label(Ctl::InvLabel, 1, 4).text({"Inv"}));
    f.push_back(label(Ctl::RevLabel, 1, 4).text({"Rev"}));
    f.push_back(label(Ctl::IntervalMapLabel, 1, 4).text({"[ Rhythm | Vectors ]  ( Interval.Map )"}).hidden());
    f.push_back(
        label(Ctl::HelpText, 1, 9)
            .text(
                {"Enable morphing between the three Gyrelle's individual states.",
                 "Access all settings whilst morphing between states.",
                 "THE FOLLOWING OPTIONS DO NOT USE THE GYRELLES IF MORPH MODE IS NOT ENABLED.",
                 "Internal clock syncs with DAW BPM setting.",
                 "Clock pulse taken from incoming MIDI notes - either via external pitch stream or keyboard.",
                 "Use the sequencer effects on an external MIDI (thru) sequence",
                 "Use the sequencer to add a CC layer to an external MIDI (thru) pitch source ",
                 "Control the overall pitch of the sequence via incoming pitch (bass-note)",
                 "Incoming chords/notes are transferred to sequencer pitches for as long as they are held "
                 "down"},
                L));
    f.push_back(
        label(Ctl::CreditText, 1, 2)
            .text({"Gyrelles by Tolvane: a generative step sequencer of Euclidean rhythms and pitch paths.",
                   "Made with JUCE. Thanks to everyone who tried the early versions."},
                  L));
    f.push_back(label(Ctl::RelationLabel, 0, 7)
                    .text({"Prime", "Inverse", "Retrograde", "Retrograde Inversion", "Event Intervals",
                           "Event Distribution", "Hybrid Distribution"}));
    f.push_back(label(Ctl::SubsetVarianceLabel).text({"Subset Variance"}));
    f.push_back(label(Ctl::SetLabel).text({"Komplex"}, L));
    f.push_back(label(Ctl::VectorLabel).text({"Current Subset"}, L));
    f.push_back(label(Ctl::GroupLetterLabel, 0, 2).text({"A", "B"}, L));
    f.push_back(label(Ctl::GroupALabel).text({"Set as Group A"}, L));
    f.push_back(label(Ctl::GroupBLabel).text({"Set as Groupd B"}, L));
    f.push_back(label(Ctl::SharedLabel).text({tab}, L));
    f.push_back(label(Ctl::KMatrixLabel).text({tab}, L));
    f.push_back(label(Ctl::FurtherMatrixLabel).text({tab}, L));
    f.push_back(label(Ctl::InvertLabel).text({"Invert"}));

    // Combo boxes: items and first selection.
    f.push_back(combo(Ctl::RatchetValue).named({"ratchetValue"}).combo(ratchetValueItems(), {1}));
    // The first selection is id 6, whose text in rangeValueItems is "5".
    f.push_back(combo(Ctl::RangeValue).named({"rangeValue"}).combo(rangeValueItems(), {6}));
    f.push_back(combo(Ctl::Randomizer).named({"randomizer"}).combo(randomizerItems(), {1}));
    f.push_back(combo(Ctl::ViewerSelector).named({"ViewerSelector"}).combo(viewerSelectorItems(), {2}));
    f.push_back(combo(Ctl::StepSize).named({"stepSize"}).combo(stepSizeItems(), {1}));
    f.push_back(combo(Ctl::LegatoLoop).named({"legatoLoop"}).combo(loopItems(), {1}));
    f.push_back(combo(Ctl::RatchetLoop).named({"ratchetLoop"}).combo(loopItems(), {1}));
    f.push_back(combo(Ctl::MasterLoop).named({"masterLoop"}).combo(masterLoopItems(), {1}));
    f.push_back(combo(Ctl::CycleSequencer).named({"cycleSequencer"}).combo(cycleSequencerItems(), {1}));
    f.push_back(combo(Ctl::AddController).named({"addController"}).combo(addControllerItems(), {1}));
    // Member 1 starts at id 4 and members 2 .. 4 at id 1. The list is indexed by number - first,
    // not by the number itself.
    f.push_back(
        combo(Ctl::EuclideanType, 1, 4).named({"EuclideanType_#"}).combo(euclideanTypeItems(), {4, 1, 1, 1}));
    // A single first id applies to all four boxes: id 16, whose text in euclideanBeatsItems is
    // also "16".
    f.push_back(
        combo(Ctl::EuclideanBeats, 1, 4).named({"EuclideanBeats_#"}).combo(euclideanBeatsItems(), {16}));
    // Every sequencer starts at id 4, whose text in euclideanStepsItems is "4".
    f.push_back(
        combo(Ctl::EuclideanSteps, 1, 4).named({"EuclideanSteps_#"}).combo(euclideanStepsItems(), {4}));
    f.push_back(
        combo(Ctl::EuclideanOffset, 1, 4).named({"EuclideanOffset_#"}).combo(euclideanOffsetItems(), {1}));
    f.push_back(
        combo(Ctl::EuclideanSpeed, 1, 4).named({"EuclideanSpeed_#"}).combo(euclideanSpeedItems(), {1}));
    f.push_back(combo(Ctl::SubSets).named({"subSets"}).combo(subSetsItems(), {3}));

    // Sliders: style and, for the unbound ones, range; bound sliders take theirs from the parameter.
    f.push_back(slider(Ctl::PitchSlider, 1, 21).named({"midiPitch#"}).slider(S::LinearVertical));
    // No name, so each key is built from the family's enum value and the member number, as done in
    // Tables.
    f.push_back(slider(Ctl::OctaveLowSlider, 1, 21).slider(S::LinearVertical).range(0, 12, 1).hidden());
    f.push_back(slider(Ctl::OctaveHighSlider, 1, 21).slider(S::LinearVertical).range(0, 24, 1).hidden());
    // Ten suffixes, one for each member 0 .. 9; the names come out as midiVolume0 .. midiVolume9.
    f.push_back(
        slider(Ctl::VelocitySlider, 0, 10)
            .named({"midiVolume#"})
            .slider(S::LinearVertical)
            .withPopup()
            .suffix({"  Volume Master", "  Velocity Step [1]", "  Velocity Step [2]", "  Velocity Step [3]",
                     "  Velocity Step [4]", "  Velocity Step [5]", "  Velocity Step [6]",
                     "  Velocity Step [7]", "  Velocity Step [8]", "  Velocity Compress"}));
    // Eight names without '#', taken one per member in order, so member 7 is bound to
    // midiControl10.
    f.push_back(slider(Ctl::BarSlider, 0, 8)
                    .named({"midiControl1", "midiControl2", "midiControl3", "midiControl4", "midiControl5",
                            "midiControl6", "midiControl8", "midiControl10"})
                    .slider(S::LinearBar));
    f.push_back(slider(Ctl::SwingSlider).named({"midiSwing"}).slider(S::LinearBar));
    f.push_back(slider(Ctl::AnimationSpeedSlider)
                    .named({"AnimationSpeed"})
                    .slider(S::LinearHorizontal)
                    .suffix({tab}));
    f.push_back(slider(Ctl::MorphXSlider)
                    .named({"Sequencer_Morph_X"})
                    .slider(S::LinearHorizontal)
                    .suffix({tab})
                    .hidden());
    f.push_back(slider(Ctl::MorphYSlider)
                    .named({"Sequencer_Morph_Y"})
                    .slider(S::LinearHorizontal)
                    .suffix({tab})
                    .hidden());
    f.push_back(slider(Ctl::MorphSensitivitySlider)
                    .named({"Morph_Sensitivity"})
                    .slider(S::LinearHorizontal)
                    .suffix({tab}));
    // Bound by name but given its own range, so rangeFromParameter is false, with 70 .. 100 in
    // steps of 1 and a start value of 80.
    f.push_back(slider(Ctl::SubsetVarianceSlider)
                    .named({"Subset_Variance"})
                    .slider(S::LinearHorizontal)
                    .range(70, 100, 1)
                    .suffix({tab})
                    .value(80));

    // Toggles: button texts (set by the constructor unless marked), radio groups, first states.
    f.push_back(toggle(Ctl::RecordSequencer).named({"recordSequencer"}).text({tab}));
    // The three members share radio group 72; only the middle member starts on.
    f.push_back(toggle(Ctl::AuxSelector, 0, 3)
                    .named({"Parallel", "Legato", "Ratchet"})
                    .text({tab})
                    .radio(72)
                    .state({I::OffSync, I::OnSync, I::OffSync}));
    f.push_back(toggle(Ctl::RealNoteName).named({"RealNoteName"}).text({tab}));
    f.push_back(toggle(Ctl::OctaveSelector, 0, 3)
                    .named({"Octave_All", "Octave_1", "Octave_2"})
                    .text({tab})
                    .radio(73)
                    .state({I::OnSync, I::OffSync, I::OffSync}));
    f.push_back(toggle(Ctl::PitchInvert).named({"midiControl7"}).text({tab}));
    f.push_back(toggle(Ctl::QuantiserOn).named({"midiControl9"}).text({tab}));
    // The input modes are one choice in the interface only, made by their click handler: a radio
    // group would also switch the other modes' parameters off whenever one is switched on, by the
    // host or by binding the toggles when the editor opens.
    f.push_back(toggle(Ctl::InputMode, 0, 6)
                    .named({"midiControl11", "midiControl13", "midiControl14", "midiControl17",
                            "Arpeggiator_1", "Arpeggiator_2"})
                    .text({"FX Only", "Internal", "External", "Add CC", "ARP 1", "ARP 2"})
                    .state({I::None, I::OnSilent, I::None, I::None, I::None, I::None}));
    f.push_back(toggle(Ctl::MorphMode).named({"MorphMode"}).text({"Morph Mode"}).state({I::OnSilent}));
    f.push_back(toggle(Ctl::ExpertMode).named({"ExpertMode"}).text({"Expert Mode"}).state({I::OffSilent}));
    f.push_back(toggle(Ctl::IncludePitch).named({"IncludePitch_LCM"}).text({"Include Pitch"}, L));
    f.push_back(toggle(Ctl::ExcludeRhythm)
                    .named({"ExcludeRhythm"})
                    .text({"Exclude Rhythm Morph"}, L)
                    .state({I::OffSilent}));
    f.push_back(toggle(Ctl::MorphOverrider).named({"Morph_Overider"}).text({"Override Selected"}));
    f.push_back(toggle(Ctl::OverrideToggle, 0, 9)
                    .named({"PitchSequencerLength_Overide", "PitchSequencerPath_Overide",
                            "PitchSequencerRange_Overide", "PitchSequencerTranspose_Overide",
                            "CompressInvert_Overide", "Humanise_Overide", "Swing_Overide",
                            "GateLength_Overide", "VelocitySteps_Overide"})
                    .text({tab}));
    f.push_back(toggle(Ctl::ViewSequencer).named({"View_Sequencer"}).text({"Sequencer Settings"}));
    f.push_back(toggle(Ctl::Animation).named({"Animation"}).text({"Animate"}));
    // Members 0 .. 5 give Page_0 .. Page_5, and only page 0 starts on.
    f.push_back(toggle(Ctl::PageToggle, 0, 6)
                    .named({"Page_#"})
                    .radio(1)
                    .state({I::OnSilent, I::None, I::None, I::None, I::None, I::None}));
    // Names without '#' are used exactly as written, trailing underscores included.
    f.push_back(toggle(Ctl::SubsetFilter, 0, 7)
                    .named({"Subset_P", "Subset_I", "Subset_R", "Subset_RI", "Subset_Interval_",
                            "Subset_Distribution_", "Subset_Hybrid_"})
                    .text({tab})
                    .hidden());
    // The '#' sits between underscores, so the names are KMap_1_ and KMap_2_.
    f.push_back(toggle(Ctl::KMapToggle, 1, 2).named({"KMap_#_"}).text({tab}).hidden());
    // No text list, so the spec's text is empty.
    f.push_back(toggle(Ctl::ActivateRandomizer).named({"ActivateRandomizer"}));
    f.push_back(toggle(Ctl::ActivateViewer).named({"ActivateViewer"}));
    f.push_back(toggle(Ctl::QuantiserToggle, 1, 12).named({"midiQuantiser#"}));
    f.push_back(toggle(Ctl::VelocityMute, 1, 8).named({"midiVelocityMute_#"}));
    f.push_back(toggle(Ctl::ParallelStep, 1, 21).named({"midiParallel_#"}));
    f.push_back(toggle(Ctl::LegatoStep, 1, 21).named({"midiLegato_#"}));
    f.push_back(toggle(Ctl::RatchetStep, 1, 21).named({"midiRatchet_#"}));
    f.push_back(toggle(Ctl::KillToggle, 1, 21).named({"midiSequencer#"}));
    // The same pattern as KillToggle; the offset of 21 keeps the two families' names apart.
    f.push_back(toggle(Ctl::MuteToggle, 1, 21).named({"midiSequencer#"}, 21));
    f.push_back(toggle(Ctl::EuclideanInverted, 1, 4).named({"EuclideanInverted_#"}).text({tab}));
    f.push_back(toggle(Ctl::EuclideanReversed, 1, 4).named({"EuclideanReversed_#"}));
    return f;
}

// Replaces only the first '#'. For example, expand("EuclideanType_#", 3) gives "EuclideanType_3".
// A pattern without '#' comes back unchanged, so a shared name or text stays the same for every
// member.
std::string expand(const std::string& pattern, int number)
{
    const auto hash = pattern.find('#');
    if (hash == std::string::npos)
        return pattern;
    return pattern.substr(0, hash) + std::to_string(number) + pattern.substr(hash + 1);
}

// An empty list yields the fallback, and a one-entry list yields that entry for every index. A
// longer list yields list[index] with no bounds check, so it needs at least count entries.
template <typename T> const T& pick(const std::vector<T>& list, int index, const T& fallback)
{
    if (list.empty())
        return fallback;
    return list.size() == 1 ? list.front() : list[static_cast<std::size_t>(index)];
}

// The key for unnamed controls: "ctl" followed by the enum's integer value; Tables appends "_" and
// the member number.
std::string familyKey(Ctl family)
{
    return "ctl" + std::to_string(static_cast<int>(family));
}

struct Tables
{
    std::vector<ControlSpec> controls;
    // Index into controls of each family's first member. It stays -1 for any Ctl that no row
    // lists, which controlIndex relies on.
    std::array<int, static_cast<std::size_t>(Ctl::Count)> firstIndex{};
    std::array<int, static_cast<std::size_t>(Ctl::Count)> firstNumber{};
    // Stays 0 for unlisted families, like firstNumber.
    std::array<int, static_cast<std::size_t>(Ctl::Count)> count{};

    Tables()
    {
        firstIndex.fill(-1);
        // One running counter per Kind value, so a control's slot is its position among all
        // controls of the same kind, in row order.
        int slots[4] = {};
        for (const auto& fam : families())
        {
            const auto f = static_cast<std::size_t>(fam.id);
            // Recorded before the members are pushed, so it points at the first member. If a Ctl
            // appeared in two rows, the second row's values would overwrite the first's.
            firstIndex[f] = static_cast<int>(controls.size());
            firstNumber[f] = fam.first;
            count[f] = fam.count;
            for (int i = 0; i < fam.count; ++i)
            {
                const int number = fam.first + i;
                ControlSpec c;
                c.family = fam.id;
                c.number = number;
                c.kind = fam.kind;
                // For example, the ten single combo rows take combo slots 0 .. 9, so the four
                // EuclideanType boxes get slots 10 .. 13.
                c.slot = slots[static_cast<int>(fam.kind)]++;
                c.name = expand(pick(fam.names, i, std::string{}), number + fam.nameOffset);
                // A named control is keyed by its name. Otherwise the key is familyKey plus "_"
                // and the member number, without nameOffset.
                c.key = c.name.empty() ? familyKey(fam.id) + "_" + std::to_string(number) : c.name;
                // Texts fill '#' with the plain member number; nameOffset applies to names only.
                c.text = expand(pick(fam.texts, i, std::string{}), number);
                c.textWhen = fam.textWhen;
                c.items = fam.items;
                c.firstId = pick(fam.firstIds, i, 0);
                c.style = fam.style;
                c.rangeFromParameter = fam.fromParameter;
                c.minimum = fam.minimum;
                c.maximum = fam.maximum;
                c.interval = fam.interval;
                c.popup = fam.popup;
                c.suffix = pick(fam.suffixes, i, std::string{});
                c.hasInitialValue = fam.hasInitialValue;
                c.initialValue = fam.initialValue;
                c.radioGroup = fam.radioGroup;
                c.initial = pick(fam.initial, i, Initial::None);
                c.layoutHides = fam.layoutHides;
                controls.push_back(std::move(c));
            }
        }
    }
};

const Tables& tables()
{
    // Built on first call and then shared; the language runs a function-local static's
    // initialisation once, even with concurrent first calls.
    static const Tables t;
    return t;
}

} // namespace

const std::vector<ControlSpec>& controlTable()
{
    return tables().controls;
}

// Returns -1 for a Ctl beyond the arrays, for a family without rows, or for a number outside first
// .. first + count - 1. For example, controlIndex(Ctl::EuclideanType, 3) is that family's
// firstIndex + 2.
int controlIndex(Ctl family, int number)
{
    const auto& t = tables();
    const auto f = static_cast<std::size_t>(family);
    if (f >= t.firstIndex.size() || t.firstIndex[f] < 0)
        return -1;
    const int offset = number - t.firstNumber[f];
    if (offset < 0 || offset >= t.count[f])
        return -1;
    return t.firstIndex[f] + offset;
}

// Unlike controlIndex, this does no range check, so family must be below Ctl::Count. For a family
// without rows it returns 0, because the arrays are value-initialised.
int firstNumber(Ctl family)
{
    return tables().firstNumber[static_cast<std::size_t>(family)];
}

// Returns 0 for a family without rows, so loops over its members run no times.
int memberCount(Ctl family)
{
    return tables().count[static_cast<std::size_t>(family)];
}

// Each list below is built on first use and lives for the rest of the program, which is what lets
// Family and ControlSpec keep bare pointers to it.
const ComboItems& ratchetValueItems()
{
    static const ComboItems items{{1, "-"},     {2, "16/2"}, {3, "16/3"}, {4, "16/4 "},
                                  {5, "16/5 "}, {6, "16/6"}, {7, "16/7"}, {8, "16/8"}};
    return items;
}

const ComboItems& rangeValueItems()
{
    // Ids 1 .. 11 with the texts "0" .. "10".
    static const ComboItems items = numbered(1, 11, 0);
    return items;
}

const ComboItems& randomizerItems()
{
    static const ComboItems items{
        {1, "Randomise Parameters"},     {2, "Pitch Row (Chromatic)"},     {3, "Pitch Row (Diatonic)"},
        {4, "Pitch Row (Pentatonic)"},   {5, "Pitch Row (Blues)"},         {6, "Pitch Row (Whole Tone)"},
        {7, "Pitch Row (Octatonic)"},    {8, "Scale [C] (Chromatic)"},     {9, "Scale [C] (Diatonic)"},
        {10, "Scale [C] (Pentatonic)"},  {11, "Scale [C] (Blues)"},        {12, "Scale [C] (Whole Tone)"},
        {13, "Scale [C] (Octatonic)"},   {14, "Sequencer Settings"},       {15, "Velocity Settings"},
        {16, "Euclidean Rhythms"},       {17, "Randomise ALL Parameters"}, {18, "Auto Generate ALL Gyrelles"},
        {19, "Auto Generate 2 Gyrelles"}};
    return items;
}

const ComboItems& viewerSelectorItems()
{
    static const ComboItems items{{1, "OFF"}, {2, "Auto"}};
    return items;
}

const ComboItems& stepSizeItems()
{
    // Ids and texts both run 1 .. 20.
    static const ComboItems items = numbered(1, 20, 1);
    return items;
}

const ComboItems& loopItems()
{
    // Id 1 "Off", then ids 2 .. 22 with "1" .. "21"; LegatoLoop and RatchetLoop share this one
    // list.
    static const ComboItems items = offOrNumber("Off", 22);
    return items;
}

const ComboItems& masterLoopItems()
{
    // Id 1 "Off", then ids 2 .. 97 with "1" .. "96".
    static const ComboItems items = offOrNumber("Off", 97);
    return items;
}

const ComboItems& cycleSequencerItems()
{
    static const ComboItems items{{1, "Steps"},           {2, "<- [+1] "},         {3, "<- [+2] "},
                                  {4, "<- [+3]"},         {5, "<- [+4]"},          {6, "-> [+1] "},
                                  {7, "-> [+2] "},        {8, "-> [+3]"},          {9, "-> [+4]"},
                                  {10, "Half Speed"},     {11, "Fix Sequence"},    {12, "Undo"},
                                  {13, "Reset Controls"}, {14, "Reset E.Rhythms"}, {15, "Set All To C60"}};
    return items;
}

const ComboItems& addControllerItems()
{
    // Built once by a lambda that is invoked immediately. Id 1 is the heading item, and controller
    // cc sits at id cc + 1 for cc 1 .. 31; for example, cc 7 becomes id 8 "Ctrl #7 [Volume]". The
    // upper list keeps the same id = number + 1 rule by hand, so the ids jump from 32 to 65, and
    // again from 66 to 69.
    static const ComboItems items = []
    {
        // Controller n has id n + 1; a few carry the usual meaning as a suffix.
        const std::pair<int, const char*> suffixes[] = {{1, " [Mod Wheel]"},
                                                        {2, " [Breath Control]"},
                                                        {7, " [Volume]"},
                                                        {10, " [Pan]"},
                                                        {11, " [Expression]"}};
        ComboItems list{{1, "Add MIDI CC ..."}};
        for (int cc = 1; cc <= 31; ++cc)
        {
            std::string text = "Ctrl #" + std::to_string(cc);
            // A controller with no entry in suffixes keeps its plain "Ctrl #n" text.
            for (const auto& [number, suffix] : suffixes)
                if (number == cc)
                    text += suffix;
            list.emplace_back(cc + 1, text);
        }
        const std::pair<int, const char*> upper[] = {{65, "Ctrl #64 [Sustain | on/off]"},
                                                     {66, "Ctrl #65 [Portamento | on/off] "},
                                                     {69, "Ctrl #68 [Legato]"},
                                                     {70, "Ctrl #69 [Hold 2]"},
                                                     {71, "Ctrl #70 [SC1]"},
                                                     {72, "Ctrl #71 [SC2 - VCF Res]"},
                                                     {73, "Ctrl #72 [SC3 - Release]"},
                                                     {74, "Ctrl #73 [SC4 - Attack]"},
                                                     {75, "Ctrl #74 [SC5 - VCF Cut Off]"}};
        for (const auto& [id, text] : upper)
            list.emplace_back(id, text);
        return list;
    }();
    return items;
}

const ComboItems& euclideanTypeItems()
{
    static const ComboItems items{
        {1, "Not Active"}, {2, "Pitch Only"}, {3, "Rhythm Only"}, {4, "Pitch and Rhythm"}};
    return items;
}

const ComboItems& euclideanBeatsItems()
{
    // Ids 2 .. 34, each with its own id as text, since firstText equals firstId.
    static const ComboItems items = numbered(2, 34, 2);
    return items;
}

const ComboItems& euclideanStepsItems()
{
    // Ids and texts both run 1 .. 34.
    static const ComboItems items = numbered(1, 34, 1);
    return items;
}

const ComboItems& euclideanOffsetItems()
{
    // Id 1 "No Offset", then ids 2 .. 34 with "1" .. "33".
    static const ComboItems items = offOrNumber("No Offset", 34);
    return items;
}

const ComboItems& euclideanSpeedItems()
{
    // Ids 1 .. 16 with the texts "Trigger X 1" .. "Trigger X 16".
    static const ComboItems items = numbered(1, 16, 1, "Trigger X ");
    return items;
}

const ComboItems& subSetsItems()
{
    static const ComboItems items{{1, "Komplex [static]"},
                                  {2, "Subsets [static]"},
                                  {3, "Komplex [progressive]"},
                                  {4, "Subsets [progressive]"},
                                  {5, "Generate Auto Komplex"},
                                  {6, "Play Auto Komplex"},
                                  {7, "A  [4]"},
                                  {8, "AB [8]"},
                                  {9, "AB [8]"},
                                  {10, "AB [6]"},
                                  {11, "ABA [12]"},
                                  {12, "ABA [12]"},
                                  {13, "ABA [9]"},
                                  {14, "ABBA [16]"},
                                  {15, "ABBA [16]"},
                                  {16, "ABBA [12]"}};
    return items;
}

} // namespace gyrelles::editor

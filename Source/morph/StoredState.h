#pragma once

// One stored state (a "Gyrelle"): the snapshot of the sequencer settings that the morph pad stores,
// loads and blends. Each plug-in instance keeps three of them (instance/MorphInstance.h); the
// randomiser generates them, the pad stores them from the parameters and loads them back, the morph
// mixes them. A plain value: copy it, compare it, fill it field by field.
//
// Each field is one item, held as stored:
//   - sliders of whole numbers (VelocitySteps, SequencerSteps, SequencerPath, GateLength,
//     SequencerHumanise, Pitch) as int, truncated towards zero;
//   - sliders of real numbers (SequencerRange, SequencerCompress, SequencerTranspose, Swing,
//     Velocity) as float;
//   - choice boxes (SequencerStepSize, LegatoLoop, ES[s].Type/Beats/Steps/Offset/Speed) as the
//     item id, always one of the box's items;
//   - switches (InvertPitches, ES[s].Invert/Reverse, Kill, Mute, Legato, Ratchet) as bool;
//   - velocity mutes as float, 1.0 on and 0.0 off.
// Per-step arrays are indexed from 1 (step n at index n; index 0 is unused), as everywhere in the
// sequencer: Pitch, Kill, Mute, Legato, Ratchet 1 .. 21; Velocity, VelocityMute 1 .. 8; ES 1 .. 4.
//
// itemSpecs() lists the items in store and load order with the parameter each belongs to and its
// range; toItems() and fromItems() convert between this struct and a flat array in that order,
// which is what the morph computes on. A value generated for a field must lie in the item's range
// (storedValue() brings any number there).

#include <array>
#include <cstdint>
#include <string>

namespace gyrelles::morph
{

struct EuclidState
{
    int Type = 1;   // "EuclideanType_s", 1 .. 4
    int Beats = 2;  // "EuclideanBeats_s", 2 .. 34
    int Steps = 1;  // "EuclideanSteps_s", 1 .. 34
    int Offset = 1; // "EuclideanOffset_s", 1 .. 34
    int Speed = 1;  // "EuclideanSpeed_s", 1 .. 16
    bool Invert = false;
    bool Reverse = false;

    friend bool operator==(const EuclidState&, const EuclidState&);
    friend bool operator!=(const EuclidState& a, const EuclidState& b) { return !(a == b); }
};

struct StoredState
{
    int VelocitySteps = 1;               // "midiControl1", 1 .. 9
    int SequencerSteps = 1;              // "midiControl2", 1 .. 22
    int SequencerPath = 1;               // "midiControl4", 1 .. 10
    int SequencerStepSize = 1;           // "stepSize", items 1 .. 20 (stored and loaded, never morphed)
    float SequencerRange = 100.0f;       // "midiControl5", 1 .. 200
    float SequencerCompress = 60.0f;     // "midiControl10", 36 .. 84
    int LegatoLoop = 1;                  // "legatoLoop", items 1 .. 22
    bool InvertPitches = false;          // "midiControl7"
    int GateLength = 3000;               // "midiControl3", 100 .. 9000
    int SequencerHumanise = 20;          // "midiControl8", 0 .. 1000
    float SequencerTranspose = 0.0f;     // "midiControl6", -36 .. 36
    float Swing = 0.0f;                  // "midiSwing", 0 .. 34
    std::array<int, 22> Pitch{};         // "midiPitch1" .. "midiPitch21", 0 .. 127
    std::array<EuclidState, 5> ES{};     // sequencers 1 .. 4
    std::array<bool, 22> Kill{};         // "midiSequencer1" .. "midiSequencer21"
    std::array<bool, 22> Mute{};         // "midiSequencer22" .. "midiSequencer42"
    std::array<bool, 22> Legato{};       // "midiLegato_1" .. "midiLegato_21"
    std::array<bool, 22> Ratchet{};      // "midiRatchet_1" .. "midiRatchet_21"
    std::array<float, 9> Velocity{};     // "midiVolume1" .. "midiVolume8", 0 .. 127
    std::array<float, 9> VelocityMute{}; // "midiVelocityMute_1" .. "_8": 1.0 on, 0.0 off

    friend bool operator==(const StoredState&, const StoredState&);
    friend bool operator!=(const StoredState& a, const StoredState& b) { return !(a == b); }
};

// The values a state holds before anything is stored into it: gate 3000, humanise 20 (100 in
// state 3), range 100, compress 60, Beats 2, every other choice its first item, all else 0 or off
// (the velocity steps and legato loop at their lowest item, 1).
StoredState initialState(int state);

// ---- Items: the fields above as a flat array, in store and load order.

constexpr int kItems = 161;
using ItemValues = std::array<float, kItems>;

namespace item
{
constexpr int VelocitySteps = 0;
constexpr int SequencerSteps = 1;
constexpr int SequencerPath = 2;
constexpr int SequencerStepSize = 3;
constexpr int SequencerRange = 4;
constexpr int SequencerCompress = 5;
constexpr int LegatoLoop = 6;
constexpr int InvertPitches = 7;
constexpr int GateLength = 8;
constexpr int SequencerHumanise = 9;
constexpr int SequencerTranspose = 10;
constexpr int Swing = 11;
constexpr int Pitch(int step)
{
    return 11 + step;
} // 12 .. 32
// A Euclidean sequencer's seven items, sequencer after sequencer: 33 .. 60.
enum EuclidField : int
{
    Type = 0,
    Beats,
    Steps,
    Offset,
    Speed,
    Invert,
    Reverse
};
constexpr int ES(int sequencer, EuclidField field)
{
    return 33 + 7 * (sequencer - 1) + field;
}
constexpr int Kill(int step)
{
    return 60 + step;
} // 61 .. 81
constexpr int Mute(int step)
{
    return 81 + step;
} // 82 .. 102
constexpr int Legato(int step)
{
    return 102 + step;
} // 103 .. 123
constexpr int Ratchet(int step)
{
    return 123 + step;
} // 124 .. 144
constexpr int Velocity(int step)
{
    return 144 + step;
} // 145 .. 152
constexpr int VelocityMute(int step)
{
    return 152 + step;
} // 153 .. 160
} // namespace item

enum class ItemKind : std::uint8_t
{
    Whole,    // slider, truncated towards zero
    Real,     // slider, as float
    Choice,   // combo box item id; minimum .. maximum are its items
    Switch,   // toggle, 0 or 1
    MuteLevel // toggle stored as 1.0 / 0.0
};

struct ItemSpec
{
    std::string parameterId;
    ItemKind kind = ItemKind::Whole;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

const std::array<ItemSpec, kItems>& itemSpecs();

ItemValues toItems(const StoredState&);
// Expects values as storedValue() leaves them.
StoredState fromItems(const ItemValues&);

// What storing keeps of a parameter's plain value: truncated for whole numbers and ids, an id
// brought into the box's items, switches as 0 or 1, everything clamped to the item's range.
// Not-a-number stores the item's minimum.
float storedValue(const ItemSpec&, float parameterValue);
// The parameter value that loading a stored value writes: the stored value in the item's range,
// switches and velocity mutes on (1) for anything but 0.
float parameterValue(const ItemSpec&, float stored);

} // namespace gyrelles::morph

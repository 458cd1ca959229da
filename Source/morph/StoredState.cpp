/*
 * Converts a stored state between its struct and the flat item array the morph works on, and maps
 * parameter values to stored values and back. One field walk, forEachField, pairs each field with
 * its item index and serves both toItems and fromItems, so the two conversions cannot drift apart.
 * buildSpecs describes every item once (parameter id, kind, range), and itemSpecs caches the
 * result. storedValue and parameterValue read those specs when storing and loading, and state
 * equality compares item arrays.
 */
#include "morph/StoredState.h"

#include <cmath>
#include <type_traits>

namespace gyrelles::morph
{
namespace
{

// Walks the fields of a state in item order; `visit(index, field)` sees each field by reference.
template <typename State, typename Visit> void forEachField(State& s, Visit&& visit)
{
    // Each visit names its index explicitly, and the calls cover all 161 items once: 12 single
    // fields, 21 pitches, 4×7 Euclid fields, 4×21 step switches and 2×8 velocity items. A field
    // left out would read as 0 in toItems and keep its default in fromItems.
    visit(item::VelocitySteps, s.VelocitySteps);
    visit(item::SequencerSteps, s.SequencerSteps);
    visit(item::SequencerPath, s.SequencerPath);
    visit(item::SequencerStepSize, s.SequencerStepSize);
    visit(item::SequencerRange, s.SequencerRange);
    visit(item::SequencerCompress, s.SequencerCompress);
    visit(item::LegatoLoop, s.LegatoLoop);
    visit(item::InvertPitches, s.InvertPitches);
    visit(item::GateLength, s.GateLength);
    visit(item::SequencerHumanise, s.SequencerHumanise);
    visit(item::SequencerTranspose, s.SequencerTranspose);
    visit(item::Swing, s.Swing);
    // The loops start at 1, so index 0 of every per-step array is never visited: it is neither
    // exported nor overwritten.
    for (int n = 1; n <= 21; ++n)
        visit(item::Pitch(n), s.Pitch[static_cast<std::size_t>(n)]);
    for (int k = 1; k <= 4; ++k)
    {
        // Binds const or mutable according to State, so the same walk serves reading and writing.
        auto& e = s.ES[static_cast<std::size_t>(k)];
        visit(item::ES(k, item::Type), e.Type);
        visit(item::ES(k, item::Beats), e.Beats);
        visit(item::ES(k, item::Steps), e.Steps);
        visit(item::ES(k, item::Offset), e.Offset);
        visit(item::ES(k, item::Speed), e.Speed);
        visit(item::ES(k, item::Invert), e.Invert);
        visit(item::ES(k, item::Reverse), e.Reverse);
    }
    for (int n = 1; n <= 21; ++n)
        visit(item::Kill(n), s.Kill[static_cast<std::size_t>(n)]);
    for (int n = 1; n <= 21; ++n)
        visit(item::Mute(n), s.Mute[static_cast<std::size_t>(n)]);
    for (int n = 1; n <= 21; ++n)
        visit(item::Legato(n), s.Legato[static_cast<std::size_t>(n)]);
    for (int n = 1; n <= 21; ++n)
        visit(item::Ratchet(n), s.Ratchet[static_cast<std::size_t>(n)]);
    for (int n = 1; n <= 8; ++n)
        visit(item::Velocity(n), s.Velocity[static_cast<std::size_t>(n)]);
    for (int n = 1; n <= 8; ++n)
        visit(item::VelocityMute(n), s.VelocityMute[static_cast<std::size_t>(n)]);
}

std::array<ItemSpec, kItems> buildSpecs()
{
    std::array<ItemSpec, kItems> s;
    // Writes by item index; an index that no call reaches keeps the default ItemSpec (Whole, 0 ..
    // 1).
    const auto set = [&s](int index, std::string id, ItemKind kind, float lo, float hi) {
        s[static_cast<std::size_t>(index)] = {std::move(id), kind, lo, hi};
    };
    const auto numbered = [](const char* prefix, int n) { return prefix + std::to_string(n); };
    using K = ItemKind;

    set(item::VelocitySteps, "midiControl1", K::Whole, 1, 9);
    set(item::SequencerSteps, "midiControl2", K::Whole, 1, 22);
    set(item::SequencerPath, "midiControl4", K::Whole, 1, 10);
    set(item::SequencerStepSize, "stepSize", K::Choice, 1, 20);
    set(item::SequencerRange, "midiControl5", K::Real, 1, 200);
    set(item::SequencerCompress, "midiControl10", K::Real, 36, 84);
    set(item::LegatoLoop, "legatoLoop", K::Choice, 1, 22);
    set(item::InvertPitches, "midiControl7", K::Switch, 0, 1);
    set(item::GateLength, "midiControl3", K::Whole, 100, 9000);
    set(item::SequencerHumanise, "midiControl8", K::Whole, 0, 1000);
    set(item::SequencerTranspose, "midiControl6", K::Real, -36, 36);
    set(item::Swing, "midiSwing", K::Real, 0, 34);
    for (int n = 1; n <= 21; ++n)
        set(item::Pitch(n), numbered("midiPitch", n), K::Whole, 0, 127);
    for (int k = 1; k <= 4; ++k)
    {
        set(item::ES(k, item::Type), numbered("EuclideanType_", k), K::Choice, 1, 4);
        set(item::ES(k, item::Beats), numbered("EuclideanBeats_", k), K::Choice, 2, 34);
        set(item::ES(k, item::Steps), numbered("EuclideanSteps_", k), K::Choice, 1, 34);
        set(item::ES(k, item::Offset), numbered("EuclideanOffset_", k), K::Choice, 1, 34);
        set(item::ES(k, item::Speed), numbered("EuclideanSpeed_", k), K::Choice, 1, 16);
        set(item::ES(k, item::Invert), numbered("EuclideanInverted_", k), K::Switch, 0, 1);
        set(item::ES(k, item::Reverse), numbered("EuclideanReversed_", k), K::Switch, 0, 1);
    }
    for (int n = 1; n <= 21; ++n)
    {
        set(item::Kill(n), numbered("midiSequencer", n), K::Switch, 0, 1);
        set(item::Mute(n), numbered("midiSequencer", n + 21), K::Switch, 0, 1);
        set(item::Legato(n), numbered("midiLegato_", n), K::Switch, 0, 1);
        set(item::Ratchet(n), numbered("midiRatchet_", n), K::Switch, 0, 1);
    }
    for (int n = 1; n <= 8; ++n)
    {
        set(item::Velocity(n), numbered("midiVolume", n), K::Real, 0, 127);
        set(item::VelocityMute(n), numbered("midiVelocityMute_", n), K::MuteLevel, 0, 1);
    }
    return s;
}

float clampTo(const ItemSpec& item, float v)
{
    // A NaN fails both comparisons and comes back unchanged, which is why storedValue tests for it
    // first.
    return v < item.minimum ? item.minimum : (v > item.maximum ? item.maximum : v);
}

} // namespace

bool operator==(const EuclidState& a, const EuclidState& b)
{
    return a.Type == b.Type && a.Beats == b.Beats && a.Steps == b.Steps && a.Offset == b.Offset &&
           a.Speed == b.Speed && a.Invert == b.Invert && a.Reverse == b.Reverse;
}

bool operator==(const StoredState& a, const StoredState& b)
{
    // Because the comparison runs on items, the unused index 0 of each per-step array never
    // affects equality.
    return toItems(a) == toItems(b);
}

StoredState initialState(int state)
{
    StoredState s;
    // Only state 3 differs from the member defaults.
    if (state == 3)
        s.SequencerHumanise = 100;
    return s;
}

const std::array<ItemSpec, kItems>& itemSpecs()
{
    // Built on the first call only; a function-local static is initialised once even under
    // concurrent calls.
    static const auto specs = buildSpecs();
    return specs;
}

ItemValues toItems(const StoredState& s)
{
    ItemValues values{};
    forEachField(s, [&values](int index, const auto& field)
                 { values[static_cast<std::size_t>(index)] = static_cast<float>(field); });
    return values;
}

StoredState fromItems(const ItemValues& values)
{
    StoredState s;
    forEachField(s,
                 [&values](int index, auto& field)
                 {
                     using Field = std::decay_t<decltype(field)>;
                     const float v = values[static_cast<std::size_t>(index)];
                     // Any nonzero value loads as true; every other field converts by static_cast,
                     // which truncates, so 2.7 gives int 2.
                     if constexpr (std::is_same_v<Field, bool>)
                         field = v != 0.0f;
                     else
                         field = static_cast<Field>(v);
                 });
    return s;
}

float storedValue(const ItemSpec& item, float parameterValue)
{
    // Tested before the switch because NaN passes through clampTo.
    if (std::isnan(parameterValue))
        return item.minimum;
    switch (item.kind)
    {
    case ItemKind::Switch:
    case ItemKind::MuteLevel:
        // Any nonzero value becomes 1, so 0.3 stores as 1.0; the range is not consulted.
        return parameterValue != 0.0f ? 1.0f : 0.0f;
    case ItemKind::Whole:
    case ItemKind::Choice:
        // Clamping first keeps infinities and huge values away from trunc. GateLength 9000.7
        // clamps to 9000 and 250.9 truncates to 250; the outer clamp applies the range once more
        // after truncating.
        return clampTo(item, std::trunc(clampTo(item, parameterValue)));
    case ItemKind::Real:
        break;
    }
    return clampTo(item, parameterValue);
}

float parameterValue(const ItemSpec& item, float stored)
{
    // Mirrors storedValue, so a switch or mute value goes through a store and a load unchanged.
    if (item.kind == ItemKind::Switch || item.kind == ItemKind::MuteLevel)
        return stored != 0.0f ? 1.0f : 0.0f;
    return clampTo(item, stored);
}

} // namespace gyrelles::morph

/*
 * Builds the fixed item tables of the morph once and runs one morph step over them. morphStep
 * counts, per switched group, the items that differ between states 2 and 3 and between states 1
 * and 2. It then writes each blended item the options leave in, and finally walks the switched
 * groups through ladder, rung and applyRule. The tables are function-local statics, so every call
 * sees the same items in the same order, and that order decides which differing items switch
 * first.
 */
#include "morph/MorphRules.h"

#include <cmath>

namespace gyrelles::morph
{
namespace
{

std::vector<SwitchedItem> steps(int (*itemOf)(int), int count)
{
    std::vector<SwitchedItem> items;
    for (int n = 1; n <= count; ++n)
        items.push_back({itemOf(n), Skip::Never});
    return items;
}

std::array<std::vector<SwitchedItem>, kGroups> buildGroups()
{
    std::array<std::vector<SwitchedItem>, kGroups> g;
    g[static_cast<std::size_t>(Group::Kill)] = steps(item::Kill, 21);
    g[static_cast<std::size_t>(Group::Mute)] = steps(item::Mute, 21);
    g[static_cast<std::size_t>(Group::Legato)] = steps(item::Legato, 21);
    g[static_cast<std::size_t>(Group::Ratchet)] = steps(item::Ratchet, 21);
    // Discrete ends with 10 items: path, legato loop, then type and speed for each of the four
    // sequencers. Buttons ends with 9.
    auto& discrete = g[static_cast<std::size_t>(Group::Discrete)];
    discrete = {{item::SequencerPath, Skip::PathOverride}, {item::LegatoLoop, Skip::Never}};
    auto& buttons = g[static_cast<std::size_t>(Group::Buttons)];
    buttons = {{item::InvertPitches, Skip::Never}};
    for (int k = 1; k <= 4; ++k)
    {
        discrete.push_back({item::ES(k, item::Type), Skip::ExcludeRhythm});
        discrete.push_back({item::ES(k, item::Speed), Skip::ExcludeRhythm});
        buttons.push_back({item::ES(k, item::Invert), Skip::ExcludeRhythm});
        buttons.push_back({item::ES(k, item::Reverse), Skip::ExcludeRhythm});
    }
    g[static_cast<std::size_t>(Group::VelocityMute)] = steps(item::VelocityMute, 8);
    return g;
}

std::vector<BlendedItem> buildBlended()
{
    std::vector<BlendedItem> items = {
        {item::VelocitySteps, Override::VelocitySteps, false},
        {item::GateLength, Override::GateLength, false},
        {item::SequencerHumanise, Override::Humanise, false},
        {item::SequencerTranspose, Override::PitchSequencerTranspose, false},
        {item::Swing, Override::Swing, false},
        {item::SequencerSteps, Override::PitchSequencerLength, false},
        {item::SequencerRange, Override::PitchSequencerRange, false},
        {item::SequencerCompress, Override::CompressInvert, false},
    };
    // Pitch and velocity items carry no override (-1), so excluded() never skips them. Each
    // sequencer's beats, steps and offset answer to Exclude Rhythm alone.
    for (int n = 1; n <= 21; ++n)
        items.push_back({item::Pitch(n), -1, false});
    for (int k = 1; k <= 4; ++k)
        for (auto field : {item::Beats, item::Steps, item::Offset})
            items.push_back({item::ES(k, field), -1, true});
    for (int n = 1; n <= 8; ++n)
        items.push_back({item::Velocity(n), -1, false});
    return items;
}

float at(const ItemValues& values, int index)
{
    return values[static_cast<std::size_t>(index)];
}

const ItemSpec& specOf(int index)
{
    return itemSpecs()[static_cast<std::size_t>(index)];
}

bool excluded(const BlendedItem& b, const MorphOptions& o)
{
    if (b.rhythm)
        return o.excludeRhythm;
    return b.excludedBy >= 0 && o.overrides[static_cast<std::size_t>(b.excludedBy)];
}

} // namespace

const std::vector<SwitchedItem>& groupItems(Group group)
{
    static const auto groups = buildGroups();
    return groups[static_cast<std::size_t>(group)];
}

bool passedOver(const SwitchedItem& s, const MorphOptions& o)
{
    switch (s.skip)
    {
    case Skip::PathOverride:
        return o.overrides[Override::PitchSequencerPath];
    case Skip::ExcludeRhythm:
        return o.excludeRhythm;
    case Skip::Never:
        break;
    }
    return false;
}

GroupCounts differenceCounts(const ItemValues& a, const ItemValues& b)
{
    GroupCounts counts{};
    for (int g = 0; g < kGroups; ++g)
        for (const auto& s : groupItems(static_cast<Group>(g)))
            if (at(a, s.item) != at(b, s.item))
                ++counts[static_cast<std::size_t>(g)];
    return counts;
}

Ladder ladder(int count)
{
    Ladder entries{};
    if (count <= 0 || count + 1 >= kLadderEntries)
        return entries;
    // Integer division, so the top entry can fall short of 100: count 6 gives step 14 and entries
    // 0, 14, ..., 98, while count 3 gives 0, 25, 50, 75, 100.
    const int step = 100 / (count + 1);
    for (int i = 0; i <= count + 1; ++i)
        entries[static_cast<std::size_t>(i)] = static_cast<float>(i * step);
    return entries;
}

int rung(const Ladder& entries, int count, float morphValue)
{
    int reached = 0;
    // Keeps the last entry not above the value. With count 3 and value 60 that is entry 2 (50), so
    // two differing items switch. A value of 100 reaches count + 1, so all of them switch.
    for (int i = 0; i <= count + 1 && i < kLadderEntries; ++i)
        if (entries[static_cast<std::size_t>(i)] <= morphValue)
            reached = i;
    return reached;
}

void applyRule(Group group, const ItemValues& a, const ItemValues& b, int rungLeft, const MorphOptions& o,
               ItemValues& scratch)
{
    for (const auto& s : groupItems(group))
    {
        if (passedOver(s, o))
            continue;
        const float A = at(a, s.item);
        const float B = at(b, s.item);
        float chosen = A;
        // Only differing items use up the rung, so equal items never shift which item switches
        // next.
        if (rungLeft > 0 && A != B)
        {
            chosen = B;
            --rungLeft;
        }
        // Every item not passed over is written, switched or not, so a later rule on the same
        // group overwrites this one.
        scratch[static_cast<std::size_t>(s.item)] = parameterValue(specOf(s.item), chosen);
    }
}

const std::vector<BlendedItem>& blendedItems()
{
    static const auto items = buildBlended();
    return items;
}

float blend(float A, float B, float C, const Distances& d, float percentage)
{
    const float total = percentage / 100.0f;
    // B 10, C 20, Bb = Cc = 50 and percentage 100 give W = 15. Bb and Cc both 0 with B ≠ C make
    // 0/0, and the NaN carries through to the result.
    const float W = B == C ? B : B - (B - C) * (d.Bb / ((d.Bb + d.Cc) * total));
    // With A 0, W 15, Aa 100 and percentage 100 the result is 15, and Aa 0 keeps A. A sensitivity
    // below Aa makes the factor exceed 1, going past W.
    return W == A ? A : A - (A - W) * (d.Aa / percentage);
}

MorphTrace morphStep(const MorphStates& s, const Distances& d, float percentage, const MorphOptions& o,
                     ItemValues& scratch)
{
    MorphTrace trace;
    // Taken from the stored states before anything is written, so they do not depend on scratch.
    trace.counts23 = differenceCounts(s.s2, s.s3);
    trace.counts12 = differenceCounts(s.s1, s.s2);

    for (const auto& b : blendedItems())
    {
        if (excluded(b, o))
            continue;
        const float result =
            std::trunc(blend(at(s.s1, b.item), at(s.s2, b.item), at(s.s3, b.item), d, percentage));
        // Catches the NaN or infinity that blend gives on 0/0 or a zero percentage.
        if (!std::isfinite(result))
            continue;
        scratch[static_cast<std::size_t>(b.item)] = parameterValue(specOf(b.item), result);
    }

    // Equals Rr up to rounding, so the distance from the centre picks every group's rung.
    trace.Morph_Value_Current = (d.Rr / 100.0f) * 100.0f;
    const auto switchPair = [&](const GroupCounts& counts, std::array<int, kGroups>& rungs)
    {
        for (int g = 0; g < kGroups; ++g)
        {
            const int count = counts[static_cast<std::size_t>(g)];
            if (count <= 0)
                continue;
            const int r = rung(ladder(count), count, trace.Morph_Value_Current);
            rungs[static_cast<std::size_t>(g)] = r;
            applyRule(static_cast<Group>(g), s.s2, s.s3, r, o, scratch);
            applyRule(static_cast<Group>(g), s.s1, s.s2, r, o, scratch);
        }
    };
    switchPair(trace.counts23, trace.rung23);
    // Pair 1-2 runs last, so its rung decides the final mix. Where a group has no 1-2 differences,
    // the 2-3 pass already wrote state 1's values, which equal state 2's.
    switchPair(trace.counts12, trace.rung12);
    return trace;
}

} // namespace gyrelles::morph

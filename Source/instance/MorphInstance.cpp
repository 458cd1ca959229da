/*
 * Keeps the three stored states in slots 1..3, tracks the indicator, and turns a morph position
 * into parameter writes. Each load and morph step reads all current values through a ParameterPort
 * into a scratch copy, overlays a corner's state and the morph result on it, and writeChanged()
 * writes only parameters that differ. followParameters() compares the morph position and
 * sensitivity with what positionApplied() last recorded and acts only on a difference; moveTo()
 * and animate() write the position first and then follow it. saved() and restore() carry states,
 * indicator and options to and from the project, sanitising on the way in.
 */
#include "instance/MorphInstance.h"

#include "engine/ParameterTable.h"
#include "random/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace gyrelles
{
namespace
{

using morph::ItemValues;
using morph::kItems;

// The host-order parameter index of each item.
const std::array<int, kItems>& parameterOfItem()
{
    // Initialised once on first use as a function-local static, which C++ initialises once even
    // across threads; it maps item i to the parameter index its id names in the host-order table.
    static const auto table = []
    {
        std::array<int, kItems> indices{};
        for (int i = 0; i < kItems; ++i)
            indices[static_cast<std::size_t>(i)] =
                parameterIndex(morph::itemSpecs()[static_cast<std::size_t>(i)].parameterId);
        return indices;
    }();
    return table;
}

int stateIndex(int state)
{
    // Clamps into 1..3, so state 0 reads slot 1 and state 7 reads slot 3; slot 0 of states is
    // never used.
    return state < 1 ? 1 : (state > 3 ? 3 : state);
}

ItemValues sanitised(const ItemValues& values)
{
    ItemValues out{};
    // Each value is passed through morph::storedValue with its item's spec, so stored states hold
    // only what that function admits.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = morph::storedValue(morph::itemSpecs()[i], values[i]);
    return out;
}

float snappedSliderUnits(float v)
{
    // A non-finite position goes to the middle, 50.
    if (!std::isfinite(v))
        return 50.0f;
    // Rounds to a tenth in double, then clamps: 37.26 becomes 372.6, then 373, then 37.3; 100.04
    // becomes 100.0; -0.3 stays -0.3 and clamps to 0.
    const double s = std::round(static_cast<double>(v) * 10.0) / 10.0;
    return static_cast<float>(s < 0.0 ? 0.0 : (s > 100.0 ? 100.0 : s));
}

} // namespace

MorphInstance::MorphInstance()
{
    for (int k = 1; k <= 3; ++k)
        states[static_cast<std::size_t>(k)] = morph::toItems(morph::initialState(k));
    const auto top = morph::corner(morph::padGeometry(), 1);
    currentX_i = top.x;
    currentY_i = top.y;
    // The first direction of travel: a whole degree, drawn from this instance's own source.
    random::RandomSource source;
    // next() % 360 is 0..359, so the degree is 1..360, converted to radians with the pad
    // geometry's pi.
    const int degree = source.next() % 360 + 1;
    animation.setAngle(static_cast<float>(degree) * morph::padGeometry().pi / 180.0f);
}

morph::StoredState MorphInstance::storedState(int state) const
{
    return morph::fromItems(storedItems(state));
}

void MorphInstance::setStoredState(int state, const morph::StoredState& s)
{
    // An out-of-range state is clamped rather than rejected, and the values are sanitised like a
    // stored capture.
    states[static_cast<std::size_t>(stateIndex(state))] = sanitised(morph::toItems(s));
}

const ItemValues& MorphInstance::storedItems(int state) const
{
    return states[static_cast<std::size_t>(stateIndex(state))];
}

ItemValues MorphInstance::current(const ParameterPort& port) const
{
    return itemsOf(port);
}

ItemValues MorphInstance::itemsOf(const ParameterPort& port)
{
    ItemValues values{};
    const auto& index = parameterOfItem();
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = port.value(index[i]);
    return values;
}

void MorphInstance::applyState(int state, ItemValues& scratch) const
{
    const auto& s = storedItems(state);
    // Overwrites every item of scratch with the state's value converted to parameter units, so the
    // state fully replaces whatever scratch held.
    for (std::size_t i = 0; i < scratch.size(); ++i)
        scratch[i] = morph::parameterValue(morph::itemSpecs()[i], s[i]);
}

void MorphInstance::writeChanged(const ItemValues& scratch, ParameterPort& port)
{
    // lastWrites counts only this call's writes, and resets even when nothing differs.
    lastWrites = 0;
    const auto& index = parameterOfItem();
    for (std::size_t i = 0; i < scratch.size(); ++i)
        if (port.value(index[i]) != scratch[i])
        {
            port.write(index[i], scratch[i]);
            ++lastWrites;
        }
}

void MorphInstance::store(int state, const ParameterPort& port)
{
    states[static_cast<std::size_t>(stateIndex(state))] = sanitised(current(port));
}

void MorphInstance::load(int state, ParameterPort& port)
{
    auto scratch = current(port);
    // applyState replaces every item, so the whole state is written, one write per differing
    // parameter.
    applyState(state, scratch);
    writeChanged(scratch, port);
}

void MorphInstance::fillStatesFrom(const ParameterPort& port)
{
    // All three slots receive the same current values.
    for (int k = 1; k <= 3; ++k)
        store(k, port);
}

void MorphInstance::positionApplied(const ParameterPort& port)
{
    appliedX = port.value(param::morphX);
    appliedY = port.value(param::morphY);
    appliedSensitivity = port.value(param::morphSensitivity);
    // The blend follows the sensitivity: 75 gives a percentage of 75 and a total of 0.75.
    Adjust_Blend_Percentage = appliedSensitivity;
    Adjust_Blend_Total = appliedSensitivity / 100.0f;
}

bool MorphInstance::changedSinceApplied(const ParameterPort& port) const
{
    // Exact comparison, so any change, however small, counts.
    return port.value(param::morphX) != appliedX || port.value(param::morphY) != appliedY ||
           port.value(param::morphSensitivity) != appliedSensitivity;
}

bool MorphInstance::followParameters(ParameterPort& port)
{
    const float x = port.value(param::morphX);
    const float y = port.value(param::morphY);
    const float sensitivity = port.value(param::morphSensitivity);
    const bool moved = x != appliedX || y != appliedY;
    // Nothing happens when neither position nor sensitivity changed; a sensitivity change alone
    // still reruns the morph at the same pixel with the new blend.
    if (!moved && sensitivity == appliedSensitivity)
        return false;
    // Recorded first, so a later poll reading the same values finds nothing to follow.
    positionApplied(port);
    // Any move of the morph position takes the indicator off the corner it rested on.
    if (moved)
        Gyrelle_Solo = false;
    const auto pixel = morph::sliderToPixel(morph::padGeometry(), x, y);
    // The pixel position is truncated to whole pixels before the indicator moves.
    Indicator_Moving(static_cast<int>(pixel.x), static_cast<int>(pixel.y), port);
    return true;
}

void MorphInstance::moveTo(float sliderX, float sliderY, ParameterPort& port)
{
    const std::pair<int, float> targets[] = {{param::morphX, snappedSliderUnits(sliderX)},
                                             {param::morphY, snappedSliderUnits(sliderY)}};
    // Only a coordinate that differs is written; followParameters() then reads it back through the
    // same port, so through a Batch the snapped values are followed before they reach the
    // parameters.
    for (const auto& [index, value] : targets)
        if (port.value(index) != value)
            port.write(index, value);
    followParameters(port);
}

void MorphInstance::resetOntoCorner(int state, ParameterPort& port)
{
    const auto c = morph::corner(morph::padGeometry(), stateIndex(state));
    currentX_i = c.x;
    currentY_i = c.y;
    load(state, port);
    // Set after the load, so later steps skip the morph until a move of the position clears it
    // again.
    Gyrelle_Solo = true;
}

void MorphInstance::Indicator_Moving(int x, int y, ParameterPort& port)
{
    const auto& g = morph::padGeometry();
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    auto scratch = current(port);

    // Near a corner its state is loaded, and the move then morphs like any other: passing a corner
    // does not make the indicator rest there (only a release on it or a reset does), so the items
    // the morph leaves alone take the corner's values and the others follow the position.
    if (const int k = morph::cornerWithin(g, px, py, 16.0f); k != 0)
        applyState(k, scratch);
    // Outside the inner margin the indicator stays and no morph runs, but a corner state loaded
    // above is still written.
    if (morph::insidePad(g, px, py, morph::kIndicatorMargin))
    {
        currentX_i = px;
        currentY_i = py;
        distances = morph::morphDistances(g, px, py);
        // distances are updated even when no morph runs because the indicator rests or Morph Mode
        // is off.
        if (options.morphMode && !Gyrelle_Solo)
            lastTrace = morph::morphStep({states[1], states[2], states[3]}, distances,
                                         Adjust_Blend_Percentage, options, scratch);
    }
    writeChanged(scratch, port);
}

bool MorphInstance::animate(ParameterPort& port)
{
    // When tick() reports no step, nothing is read or written.
    if (!morph::tick(animation))
        return false;
    const auto next =
        morph::step(animation, morph::padGeometry(), port.value(param::morphX), port.value(param::morphY));
    moveTo(next.x, next.y, port);
    return true;
}

void MorphInstance::stopAnimation()
{
    morph::stop(animation);
}

std::string MorphInstance::setAnimationSpeed(float speed)
{
    auto pace = morph::animationPace(speed);
    animation.Auto_Counter_Target = pace.Auto_Counter_Target;
    return pace.caption;
}

MorphInstance::Saved MorphInstance::saved() const
{
    Saved s;
    for (int k = 1; k <= 3; ++k)
        s.states[static_cast<std::size_t>(k - 1)] = states[static_cast<std::size_t>(k)];
    s.currentX_i = currentX_i;
    s.currentY_i = currentY_i;
    s.Gyrelle_Solo = Gyrelle_Solo;
    s.options = options;
    return s;
}

void MorphInstance::restore(const Saved& s, const ParameterPort& port)
{
    for (int k = 1; k <= 3; ++k)
        states[static_cast<std::size_t>(k)] = sanitised(s.states[static_cast<std::size_t>(k - 1)]);
    const auto& g = morph::padGeometry();
    // The pad's box: its lower corners lie a rounding step apart in float, so the lower edge is the
    // lower of the two (corner 2 would otherwise count as off the pad).
    const float bottom = std::max(g.T1_y2, g.T1_y3);
    // The check is the pad's bounding box, not the triangle; a non-finite or off-box indicator
    // goes to corner 1.
    const bool onPad = std::isfinite(s.currentX_i) && std::isfinite(s.currentY_i) &&
                       s.currentX_i >= g.T1_x3 && s.currentX_i <= g.T1_x2 && s.currentY_i >= g.T1_y1 &&
                       s.currentY_i <= bottom;
    const auto top = morph::corner(g, 1);
    currentX_i = onPad ? s.currentX_i : top.x;
    currentY_i = onPad ? s.currentY_i : top.y;
    Gyrelle_Solo = s.Gyrelle_Solo;
    options = s.options;
    // The current parameters count as applied, so the first poll after a restore does not morph
    // onto them.
    positionApplied(port);
}

} // namespace gyrelles

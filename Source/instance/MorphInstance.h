#pragma once

// The three stored states of one plug-in instance and the morph between them. It lives in the
// instance, not in an editor: it survives closing the editor, is saved with the project, and a
// second instance has its own. It reads and writes the instance's parameters through a
// ParameterPort, under its driver's data lock (instance/MorphDriver.h), from whichever thread holds it.
//
// The morph follows the morph parameters ("Sequencer_Morph_X", "Sequencer_Morph_Y") and the
// sensitivity ("Morph_Sensitivity"), whoever changed them: the pad, the sliders, the animation or
// host automation with the editor closed. Restoring a project or opening an editor does not count
// as a change (positionApplied()). Every morph step and every load computes all targets on a
// scratch copy of the current values first, then writes each parameter once, only if it changed.

#include "morph/Animation.h"
#include "morph/MorphRules.h"
#include "morph/PadGeometry.h"
#include "morph/StoredState.h"

#include <array>

namespace gyrelles
{

// The parameters as plain values by host-order index (engine/ParameterTable.h).
class ParameterPort
{
public:
    virtual ~ParameterPort() = default;
    virtual float value(int index) const = 0;
    // One change the host can record: a complete change gesture, or, for the morph position while
    // the pad or the animation holds a gesture open, a change inside that gesture.
    virtual void write(int index, float plainValue) = 0;
};

class MorphInstance
{
public:
    MorphInstance();

    // ---- The three stored states (1 .. 3)
    morph::StoredState storedState(int state) const;
    // Brings every field into its item's range first (see morph::storedValue).
    void setStoredState(int state, const morph::StoredState&);
    const morph::ItemValues& storedItems(int state) const;

    // Stores the parameters' current values into a state.
    void store(int state, const ParameterPort&);
    // Writes a state onto the parameters (only those that differ).
    void load(int state, ParameterPort&);
    // All three states from the current values: for a new instance, or a project saved without them.
    void fillStatesFrom(const ParameterPort&);
    // The parameters' current values as a state holds them.
    static morph::ItemValues itemsOf(const ParameterPort&);

    // ---- The morph position
    // The current morph parameters count as applied: a restored project or an opened editor.
    void positionApplied(const ParameterPort&);
    // Follows a change of the morph parameters or the sensitivity since they were last applied:
    // moves the indicator and morphs. Returns whether there was a change.
    bool followParameters(ParameterPort&);
    // Whether the morph parameters or the sensitivity changed since they were last applied.
    bool changedSinceApplied(const ParameterPort&) const;
    // Moves the morph position to slider units (snapped to 0.1 inside 0 .. 100): writes the morph
    // parameters, then follows them at once. The pad's drag and the animation move this way.
    void moveTo(float sliderX, float sliderY, ParameterPort&);
    // Puts the indicator on a corner and loads that corner's state; the indicator rests there.
    void resetOntoCorner(int state, ParameterPort&);
    // Moves the indicator to a pixel position: near a corner (16 px) that corner's state is loaded
    // first; inside the triangle's inner margin the indicator moves, and unless it rests on a
    // corner or "Morph Mode" is off, the settings are morphed.
    void Indicator_Moving(int x, int y, ParameterPort&);

    // ---- The animation
    // One timer tick while the animation runs: a movement step every Auto_Counter_Target ticks.
    // Returns whether it moved.
    bool animate(ParameterPort&);
    void stopAnimation();
    // The pace from the "AnimationSpeed" value; returns its caption.
    std::string setAnimationSpeed(float speed);

    // ---- What is saved beside the parameters
    struct Saved
    {
        std::array<morph::ItemValues, 3> states{};
        float currentX_i = 0, currentY_i = 0;
        bool Gyrelle_Solo = true;
        morph::MorphOptions options;
    };
    Saved saved() const;
    // Takes a saved set (untrusted: values are brought into range), and counts the current morph
    // parameters as applied. Writes no parameter.
    void restore(const Saved&, const ParameterPort&);

    // The indicator, in pixels, and whether it rests on a corner (no morph while it does).
    float currentX_i = 0;
    float currentY_i = 0;
    bool Gyrelle_Solo = true;
    morph::MorphOptions options;
    morph::AnimationState animation;
    // The sensitivity as the last morph used it, and that over 100.
    float Adjust_Blend_Percentage = 100.0f;
    float Adjust_Blend_Total = 1.0f;
    morph::Distances distances;
    // What the last morph step worked with, and how many parameters the last step or load wrote.
    morph::MorphTrace lastTrace;
    int lastWrites = 0;

private:
    morph::ItemValues current(const ParameterPort&) const;
    void applyState(int state, morph::ItemValues& scratch) const;
    void writeChanged(const morph::ItemValues& scratch, ParameterPort&);

    std::array<morph::ItemValues, 4> states{}; // 1 .. 3
    float appliedX = 50.0f, appliedY = 50.0f, appliedSensitivity = 100.0f;
};

} // namespace gyrelles

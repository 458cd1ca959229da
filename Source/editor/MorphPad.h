#pragma once

// The editor's side of the morph pad. The stored states, the indicator and the morph live in the
// instance (instance/MorphInstance.h) and follow the morph parameters; the editor turns mouse
// events and timer ticks into moves of those parameters, keeps its morph toggles and the
// instance's options in step, and leaves in `st.pad` what the drawing shows.

#include <juce_gui_basics/juce_gui_basics.h>

class TolvaneProcessorEditor;

namespace gyrelles::editor
{

// Each frame, before the deferred work: the morph options between toggles and instance, a pending
// follow of the morph parameters, and the pad model for drawing.
void syncMorph(TolvaneProcessorEditor&);

// Each timer tick: one tick of the animation while "Animate" is on.
void animationTick(TolvaneProcessorEditor&);

// The mouse on page 0.
void padMouseDown(TolvaneProcessorEditor&, juce::Point<int>);
void padMouseDrag(TolvaneProcessorEditor&, juce::Point<int>);
void padMouseUp(TolvaneProcessorEditor&, juce::Point<int>);

// The editor closes: the pad and the animation let go of the morph position's gesture.
void releasePad(TolvaneProcessorEditor&);

} // namespace gyrelles::editor

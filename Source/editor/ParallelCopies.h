#pragma once

// Which pitch slider the user is moving: a drag (from the button going down to its release), a
// wheel turn over it, a double-click reset or a step from the keyboard or an accessibility client,
// all of which the slider wraps in a drag notification. Changes made by code (automation through
// the attachment, a morph, a load, the randomiser, the copies themselves) come without one, so the
// copies to parallel-marked steps follow the user's own gestures only.

#include <juce_gui_basics/juce_gui_basics.h>

class TolvaneProcessorEditor;

namespace gyrelles::editor
{

class PitchSliderGestures : private juce::Slider::Listener
{
public:
    // Listens to the 63 pitch sliders (full range and both octave views) for as long as it lives.
    explicit PitchSliderGestures(TolvaneProcessorEditor& editor);
    ~PitchSliderGestures() override;

    bool userMoves(const juce::Slider& slider) const { return moving == &slider; }

private:
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragStarted(juce::Slider* slider) override { moving = slider; }
    void sliderDragEnded(juce::Slider* slider) override;

    TolvaneProcessorEditor& editor;
    const juce::Slider* moving = nullptr;

    JUCE_DECLARE_NON_COPYABLE(PitchSliderGestures)
};

} // namespace gyrelles::editor

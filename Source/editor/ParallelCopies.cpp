// Copies between parallel pitch steps: moving the pitch of a step marked in the "/P/" row sets every
// other marked step to the same pitch, in the view the user moved it in. Only the user's own
// gesture on the step's slider copies; a change made by anything else (automation, a recording, a
// morph, a load, the randomiser) leaves the other steps alone, whatever the pointer rests on.

#include "random/ParallelCopies.h"
#include "analysis/ViewRules.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;
namespace rnd = gyrelles::random;
namespace analysis = gyrelles::analysis;

namespace
{

constexpr Ctl kPitchFamilies[] = {Ctl::PitchSlider, Ctl::OctaveLowSlider, Ctl::OctaveHighSlider};

// The view each slider family belongs to, by its "Octave_All" / "Octave_1" / "Octave_2" toggle, and
// the octaves its window spans (0: the full range).
struct View
{
    Ctl family;
    int toggle;
    int octaves;
};
constexpr View kFullView{Ctl::PitchSlider, Octave::All, 0};
constexpr View kOneOctave{Ctl::OctaveLowSlider, Octave::One, 1};
constexpr View kTwoOctaves{Ctl::OctaveHighSlider, Octave::Two, 2};

void copyInView(TolvaneProcessorEditor& editor, const View& view, int step, int value)
{
    if (step < 1 || step > 21 || !editor.userMovesPitchSlider(view.family, step) ||
        !editor.toggle(Ctl::ParallelStep, step).getToggleState() ||
        !editor.toggle(Ctl::OctaveSelector, view.toggle).getToggleState())
        return;

    std::array<bool, 22> marked{};
    std::array<double, 22> pitch{};
    for (int j = 1; j <= 21; ++j)
    {
        marked[static_cast<std::size_t>(j)] = editor.toggle(Ctl::ParallelStep, j).getToggleState();
        pitch[static_cast<std::size_t>(j)] = editor.slider(Ctl::PitchSlider, j).getValue();
    }
    // The zoomed views' window, as the views themselves place it.
    auto window = rnd::kFullWindow;
    if (view.octaves != 0)
    {
        const int start = analysis::croppedWindowStart(editor.combo(Ctl::RangeValue).getSelectedId());
        window = {static_cast<double>(start), static_cast<double>(start + 12 * view.octaves)};
    }
    const auto into = rnd::parallelCopyTargets(step, marked, pitch, window);
    for (int j = 1; j <= 21; ++j)
    {
        const auto target = into[static_cast<std::size_t>(j)];
        if (target == rnd::CopyInto::Nothing)
            continue;
        // A view slider whose range has not followed the window yet would clamp the copy: the
        // step's full-range slider takes it instead.
        auto& inView = editor.slider(view.family, j);
        const bool fits = value >= inView.getMinimum() && value <= inView.getMaximum();
        auto& s = target == rnd::CopyInto::View && fits ? inView : editor.slider(Ctl::PitchSlider, j);
        s.setValue(value, juce::sendNotificationAsync);
    }
}

} // namespace

PitchSliderGestures::PitchSliderGestures(TolvaneProcessorEditor& e) : editor(e)
{
    for (auto family : kPitchFamilies)
        for (int step = 1; step <= 21; ++step)
            editor.slider(family, step).addListener(this);
}

PitchSliderGestures::~PitchSliderGestures()
{
    for (auto family : kPitchFamilies)
        for (int step = 1; step <= 21; ++step)
            editor.slider(family, step).removeListener(this);
}

void PitchSliderGestures::sliderDragEnded(juce::Slider* slider)
{
    if (moving == slider)
        moving = nullptr;
}

bool TolvaneProcessorEditor::userMovesPitchSlider(Ctl family, int step)
{
    return step >= 1 && step <= 21 && pitchGestures.userMoves(slider(family, step));
}

void TolvaneProcessorEditor::copyMySetting(int step, int value)
{
    copyInView(*this, kFullView, step, value);
}

void TolvaneProcessorEditor::copyMySetting_Octave_1(int step, int value)
{
    copyInView(*this, kOneOctave, step, value);
}

void TolvaneProcessorEditor::copyMySetting_Octave_2(int step, int value)
{
    copyInView(*this, kTwoOctaves, step, value);
}

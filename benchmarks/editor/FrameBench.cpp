// Per page: the frame update a timer tick runs and the paint that follows, each timed over 200
// frames with the software renderer. Prints the median and the worst in milliseconds; the targets
// are at most 1 ms for the update and 3 ms for the paint of the heaviest page (under 15 % of the
// 29 ms frame at 34 Hz). Then per page the area the frames mark for repainting per second, stopped
// and playing at 120 BPM (a sixteenth about every fourth frame), against the whole window's.
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures
{
    double median, worst;
};

Figures summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    constexpr int frames = 200;
    std::printf("page  update median  update worst  paint median  paint worst   (ms, %d frames)\n", frames);
    for (int page = 0; page < 6; ++page)
    {
        TolvaneProcessor processor;
        processor.bpmCell = 120.0f;
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
        editor->frameUpdate(); // the first frame shows page 0
        editor->toggle(gyrelles::editor::Ctl::PageToggle, page)
            .setToggleState(true, juce::sendNotificationSync);
        editor->frameUpdate();

        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        std::vector<double> update, paint;
        for (int i = 0; i < frames; ++i)
        {
            // The engine moves on between frames, as it does while the host plays.
            processor.clockMasterCell = static_cast<float>(1 + i % 64);
            processor.pitchStepCell = static_cast<float>(2 + i % 8);
            processor.velocityStepCell = static_cast<float>(1 + i % 8);

            auto start = Clock::now();
            editor->timerTick();
            update.push_back(millisecondsSince(start));

            juce::Graphics g(image);
            start = Clock::now();
            editor->paintEntireComponent(g, true);
            paint.push_back(millisecondsSince(start));
        }
        const auto u = summarise(update);
        const auto p = summarise(paint);
        std::printf("%4d  %13.3f  %12.3f  %12.3f  %11.3f\n", page, u.median, u.worst, p.median, p.worst);
        processor.editorBeingDeleted(editor.get());
    }

    std::printf("\npage  marked px/s stopped  marked px/s playing  (whole window: %d px/s)\n",
                875 * 500 * 34);
    for (int page = 0; page < 6; ++page)
    {
        TolvaneProcessor processor;
        processor.bpmCell = 120.0f;
        std::unique_ptr<TolvaneProcessorEditor> editor(
            dynamic_cast<TolvaneProcessorEditor*>(processor.createEditorIfNeeded()));
        editor->combo(gyrelles::editor::Ctl::ViewerSelector).setSelectedId(2, juce::dontSendNotification);
        editor->frameUpdate();
        editor->toggle(gyrelles::editor::Ctl::PageToggle, page)
            .setToggleState(true, juce::sendNotificationSync);
        processor.clockMasterCell = 5.0f; // where the stopped transport stands
        for (int i = 0; i < 4; ++i)
            editor->timerTick();
        // Two seconds of frames (34 Hz), the clock still, then moving.
        const auto perSecond = [&](bool playing)
        {
            const auto before = editor->state().drawnFrame.markedArea;
            for (int i = 0; i < 68; ++i)
            {
                processor.clockMasterCell = playing ? static_cast<float>(1 + (i / 4) % 16) : 5.0f;
                editor->timerTick();
            }
            return static_cast<long long>((editor->state().drawnFrame.markedArea - before) / 2);
        };
        const auto stopped = perSecond(false);
        const auto playing = perSecond(true);
        std::printf("%4d  %19lld  %19lld\n", page, stopped, playing);
        processor.editorBeingDeleted(editor.get());
    }
    return 0;
}

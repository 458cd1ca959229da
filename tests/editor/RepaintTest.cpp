// Repainting: a frame marks only the regions whose drawn content changed. Stopped and untouched,
// two seconds of frames mark nothing; while the display moves, only the moving cells, and the
// window rebuilt from the marked regions alone equals a full paint at every frame.

#include "EditorFixture.h"
#include "support/PluginRig.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace
{

using gyrelles::testing::setPlain;

constexpr int kFramesPerTwoSeconds = 68; // the 34 Hz timer
constexpr std::int64_t kWindowArea = 875 * 500;

class RepaintTest : public EditorFixture
{
protected:
    juce::Image fullPaint()
    {
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g(image);
        editor->paintContent(g);
        return image;
    }

    // Paints the regions the last frame marked into `image`, as the window would.
    void paintMarked(juce::Image& image)
    {
        for (const auto& r : editor->state().drawnFrame.lastMarked)
        {
            // As on a fresh image: what paint() leaves out of a region is transparent.
            image.clear({r[0], r[1], r[2], r[3]});
            juce::Graphics g(image);
            g.reduceClipRegion(r[0], r[1], r[2], r[3]);
            editor->paintContent(g);
        }
    }

    // The largest difference of a colour channel between the two. A region painted under a clip
    // may round the anti-aliased edge of a shape crossing its border by a level (as any child's
    // repaint of the background does); anything missed would differ by far more.
    static int largestDifference(const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                for (auto [u, v] :
                     {std::pair{p.getRed(), q.getRed()}, std::pair{p.getGreen(), q.getGreen()},
                      std::pair{p.getBlue(), q.getBlue()}, std::pair{p.getAlpha(), q.getAlpha()}})
                    largest = std::max(largest, std::abs(static_cast<int>(u) - static_cast<int>(v)));
            }
        return largest;
    }

    std::int64_t marked() const { return editor->state().drawnFrame.markedArea; }

    // Runs the timer's frames for two seconds with the engine's clock cell at `clock(frame)`,
    // painting the marked regions into a copy of the window after each; returns the area marked
    // and checks that copy against a full paint.
    std::int64_t twoSeconds(const std::function<float(int)>& clock)
    {
        auto window = fullPaint();
        const auto before = marked();
        for (int f = 0; f < kFramesPerTwoSeconds; ++f)
        {
            processor->clockMasterCell.store(clock(f));
            editor->timerTick();
            paintMarked(window);
            EXPECT_LE(largestDifference(window, fullPaint()), 2) << "frame " << f;
        }
        return marked() - before;
    }

    // The viewer on "Auto" with the rhythms running, and a few frames to settle.
    void settleOn(int page)
    {
        editor->combo(Ctl::ViewerSelector).setSelectedId(2, juce::dontSendNotification);
        for (int n = 1; n <= 4; ++n)
            editor->combo(Ctl::EuclideanType, n).setSelectedId(3 + n % 2, juce::sendNotificationSync);
        showPage(page);
        pump();
        for (int f = 0; f < 4; ++f)
            editor->timerTick();
    }
};

TEST_F(RepaintTest, FirstFrameAndPageSwitchMarkTheWholeWindow)
{
    frame();
    EXPECT_EQ(marked(), kWindowArea);
    for (int page : {3, 5, 0})
    {
        const auto before = marked();
        showPage(page);
        EXPECT_EQ(marked() - before, kWindowArea) << page;
    }
}

TEST_F(RepaintTest, StoppedAndUntouchedMarksNothingOnAnyPage)
{
    for (int page = 0; page < 6; ++page)
    {
        settleOn(page);
        EXPECT_EQ(twoSeconds([](int) { return 5.0f; }), 0) << "page " << page;
    }
}

// Playing at 120 BPM (a sixteenth every 125 ms, about every fourth frame): on the viewer only the
// cells of the step that stops and the step that starts being current.
TEST_F(RepaintTest, PlayingMarksOnlyTheMovingCells)
{
    settleOn(3);
    ASSERT_TRUE(editor->state().viewer.drawn);
    const auto area = twoSeconds([](int f) { return static_cast<float>(1 + (f / 4) % 16); });
    const auto& viewer = editor->state().viewer;
    // Two columns per step change, six rows of at most 32 px each.
    const std::int64_t perStep = 2 * viewer.cellWidth * (8 * 4 + 16 + 32);
    EXPECT_GT(area, 0);
    EXPECT_LE(area, (kFramesPerTwoSeconds / 4) * perStep);
    EXPECT_LT(area, kFramesPerTwoSeconds * kWindowArea / 20);
}

// The animated indicator: only its old and new places.
TEST_F(RepaintTest, AnimationMarksOnlyTheIndicator)
{
    settleOn(0);
    setPlain(*processor, "AnimationSpeed", -33);
    editor->Adjust_Auto_FrameRate();
    pump();
    editor->toggle(Ctl::Animation).setToggleState(true, juce::sendNotificationSync);
    const auto area = twoSeconds([](int) { return 5.0f; });
    const auto disc = editor->state().pad.radi[3] + 3;
    EXPECT_GT(area, 0);
    EXPECT_LE(area, kFramesPerTwoSeconds * 2 * disc * disc);
}

} // namespace

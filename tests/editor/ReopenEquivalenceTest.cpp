// A scripted run of user actions across the six pages, with one editor open all along, compared
// after each action with (a) an editor of a twin instance that met the same actions and is closed
// and reopened after each, and (b) the editor of a new instance restored from the first one's
// saved chunk. (a) must equal it in every control's value, text and visibility, every label and
// the rendered window on every page; (b) in every control bound to a parameter and every read-out
// the parameters determine (the editor-only controls are the instance's, not the project's).
// Frames are the timer's ticks with the transport stopped.
#include "EditorFixture.h"

#include "morph/PadGeometry.h"

#include <functional>
#include <sstream>
#include <vector>

namespace
{

using namespace gyrelles::editor;

// Holds one processor, its editor and the page the test wants shown. Each processor is built with
// its Opened, while the editor stays empty until open().
struct Opened
{
    std::unique_ptr<TolvaneProcessor> processor = std::make_unique<TolvaneProcessor>();
    std::unique_ptr<TolvaneProcessorEditor> editor;
    // Remembered so that open() can bring a reopened or restored editor back to this page.
    // showPage sets it, and the restored instance copies it from the open one.
    int page = 0;

    // Runs the message loop for 5 ms, so that messages posted asynchronously by control handlers
    // are delivered before anything is read.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(5); }

    // One tick of the editor's timer (transport stopped: the display cells stay as they are).
    void frame()
    {
        // The timer is stopped in open(), so this is the only way a frame runs. Every editor
        // therefore gets exactly the ticks the test gives it.
        editor->timerTick();
        pump();
    }
    void settle()
    {
        // The same fixed count of three frames is used by every Opened, so the open, twin and
        // restored editors are compared after equal numbers of ticks.
        for (int k = 0; k < 3; ++k)
            frame();
    }
    void showPage(int p)
    {
        page = p;
        // Synchronous notification makes the page toggle's handler run at once, as a user's click
        // would, before the frames that follow.
        editor->toggle(Ctl::PageToggle, p).setToggleState(true, juce::sendNotificationSync);
        settle();
    }
    void open()
    {
        editor.reset(dynamic_cast<TolvaneProcessorEditor*>(processor->createEditorIfNeeded()));
        // Stopped right away, so no tick happens between creation and the explicit frames.
        editor->stopTimer();
        pump();
        settle();
        // Page 0 is left as the editor comes up. Any other page is switched to again, so the new
        // editor shows what the old one showed.
        if (page != 0)
        {
            const int p = page;
            showPage(p);
        }
    }
    void close()
    {
        // The processor is told before the editor is destroyed. The pump then delivers what the
        // teardown posted.
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        pump();
    }
};

// Builds an event at (x, y) in the editor's own coordinates. It has no modifiers and no drag, its
// press position equals its position, and its click count is one.
juce::MouseEvent mouseAt(TolvaneProcessorEditor& e, float x, float y)
{
    const juce::Point<float> p(x, y);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &e, &e, now, p,
                            now, 1, false);
}

// One frame runs between press and release, so the editor's per-frame work sees the button held.
void click(Opened& o, float x, float y)
{
    o.editor->mouseDown(mouseAt(*o.editor, x, y));
    o.frame();
    o.editor->mouseUp(mouseAt(*o.editor, x, y));
}

// Every control as text: value, text and visibility; `boundOnly` keeps the controls bound to a
// parameter and the read-outs the parameters determine.
std::vector<std::string> describe(TolvaneProcessorEditor& e, bool boundOnly)
{
    std::vector<std::string> lines;
    const auto& table = controlTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const auto& entry = table[i];
        const int index = static_cast<int>(i);
        // Read-outs have no parameter of their own, but the parameters decide their text. They are
        // kept in the bound-only listing so the restored editor is checked on them too.
        const bool readout = entry.family == Ctl::BarReadout || entry.family == Ctl::SwingReadout ||
                             entry.family == Ctl::PivotOctaveReadout;
        // isBound and control take the table index, so a line's position matches the same control
        // in both editors.
        if (boundOnly && !e.isBound(index) && !readout)
            continue;
        auto& c = e.control(index);
        std::ostringstream line;
        line << entry.key << ":";
        switch (entry.kind)
        {
        case Kind::Label:
            line << static_cast<juce::Label&>(c).getText();
            break;
        case Kind::Combo:
            line << static_cast<juce::ComboBox&>(c).getSelectedId() << " "
                 << static_cast<juce::ComboBox&>(c).getText();
            break;
        case Kind::Slider:
            line << static_cast<juce::Slider&>(c).getValue();
            break;
        case Kind::Toggle:
            line << static_cast<juce::ToggleButton&>(c).getToggleState();
            break;
        }
        // Visibility is recorded only in the full listing. The restored editor is compared on
        // values and text alone.
        if (!boundOnly)
            line << (c.isVisible() ? " shown" : " hidden");
        lines.push_back(line.str());
    }
    // The four sequencer captions are compared by text colour, in both modes, as their own lines
    // after the table's controls.
    for (int n = 1; n <= 4; ++n)
        lines.push_back("caption " + std::to_string(n) + ":" +
                        e.label(Ctl::SequencerCaption, n)
                            .findColour(juce::Label::textColourId)
                            .toDisplayString(true)
                            .toStdString());
    return lines;
}

juce::Image render(TolvaneProcessorEditor& e)
{
    // A snapshot of the whole editor at scale 1, children included. This is the image compared
    // between the open and twin editors.
    return e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
}

// How many pixels differ, and the box around them.
std::string pixelDifference(const juce::Image& a, const juce::Image& b)
{
    int different = 0;
    // Starts empty. The first differing pixel sets it to a 1 by 1 box, and each later one widens
    // it by union. For example, differences at (3, 4) and (10, 2) give x 3, y 2, width 8, height
    // 3.
    juce::Rectangle<int> box;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                ++different;
                box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
            }
    // An empty result means no pixel differs, which is what the test expects with EXPECT_EQ
    // against "".
    return different == 0 ? "" : std::to_string(different) + " pixels in " + box.toString().toStdString();
}

std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // Returns the first differing pair as "a | b". If one list is a prefix of the other, it
    // returns "sizes differ". Equal lists give "".
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return a[i] + " | " + b[i];
    return a.size() == b.size() ? "" : "sizes differ";
}

struct Action
{
    const char* name;
    std::function<void(Opened&)> run;
};

int member(Ctl family, int number)
{
    // A negative number stands for the family's first member, through firstNumber. The script
    // passes -1 for controls that have a single member.
    return number < 0 ? firstNumber(family) : number;
}
void setSlider(Opened& o, Ctl family, int number, double value)
{
    // Each setter notifies synchronously, so the control's handler runs at once, as it does for a
    // user's change.
    o.editor->slider(family, member(family, number)).setValue(value, juce::sendNotificationSync);
}
void setToggle(Opened& o, Ctl family, int number, bool on)
{
    o.editor->toggle(family, member(family, number)).setToggleState(on, juce::sendNotificationSync);
}
void select(Opened& o, Ctl family, int number, int id)
{
    o.editor->combo(family, member(family, number)).setSelectedId(id, juce::sendNotificationSync);
}

std::vector<Action> script()
{
    namespace morph = gyrelles::morph;
    // Gives the pad point of state k's corner from the pad geometry. The store and load actions
    // click relative to it.
    const auto corner = [](int k) { return morph::corner(morph::padGeometry(), k); };
    return {
        {"page 0", [](Opened& o) { o.showPage(0); }},
        {"morph X 30", [](Opened& o) { setSlider(o, Ctl::MorphXSlider, -1, 30.0); }},
        {"morph Y 70", [](Opened& o) { setSlider(o, Ctl::MorphYSlider, -1, 70.0); }},
        {"sensitivity 150", [](Opened& o) { setSlider(o, Ctl::MorphSensitivitySlider, -1, 150.0); }},
        {"store state 3",
         [corner](Opened& o)
         {
             const auto c = corner(3);
             // The same point is clicked twice, and each click has its own frame between press and
             // release.
             click(o, c.x, c.y + 36);
             click(o, c.x, c.y + 36);
         }},
        {"load state 2",
         [corner](Opened& o)
         {
             const auto c = corner(2);
             click(o, c.x, c.y);
         }},
        {"drag indicator",
         [](Opened& o)
         {
             auto& pad = o.editor->state().pad;
             // The press starts at the indicator's current position, read from the editor's pad
             // state, so it lands on the indicator. A frame then runs while the button is held at
             // the drag's end.
             o.editor->mouseDown(mouseAt(*o.editor, pad.currentX_i, pad.currentY_i));
             o.editor->mouseDrag(mouseAt(*o.editor, 438, 230));
             o.frame();
             o.editor->mouseUp(mouseAt(*o.editor, 438, 230));
         }},
        {"page 1", [](Opened& o) { o.showPage(1); }},
        {"path 3", [](Opened& o) { setSlider(o, Ctl::BarSlider, Bar::Path, 3.0); }},
        {"range 50", [](Opened& o) { setSlider(o, Ctl::BarSlider, Bar::Range, 50.0); }},
        {"pivot 62", [](Opened& o) { setSlider(o, Ctl::BarSlider, Bar::Pivot, 62.0); }},
        {"swing 30", [](Opened& o) { setSlider(o, Ctl::SwingSlider, -1, 30.0); }},
        {"velocity steps 6", [](Opened& o) { setSlider(o, Ctl::BarSlider, Bar::VelocitySteps, 6.0); }},
        {"velocity 3 at 90", [](Opened& o) { setSlider(o, Ctl::VelocitySlider, 3, 90.0); }},
        {"page 2", [](Opened& o) { o.showPage(2); }},
        {"pitch steps 12", [](Opened& o) { setSlider(o, Ctl::BarSlider, Bar::PitchSteps, 12.0); }},
        {"pitch 4 at 67", [](Opened& o) { setSlider(o, Ctl::PitchSlider, 4, 67.0); }},
        {"kill 5", [](Opened& o) { setToggle(o, Ctl::KillToggle, 5, true); }},
        {"mute 6", [](Opened& o) { setToggle(o, Ctl::MuteToggle, 6, true); }},
        {"quantiser G on", [](Opened& o) { setToggle(o, Ctl::QuantiserToggle, 8, true); }},
        {"quantiser F off", [](Opened& o) { setToggle(o, Ctl::QuantiserToggle, 6, false); }},
        {"real note names", [](Opened& o) { setToggle(o, Ctl::RealNoteName, -1, true); }},
        {"rotate right", [](Opened& o) { select(o, Ctl::CycleSequencer, -1, 2); }},
        {"fix sequence", [](Opened& o) { select(o, Ctl::CycleSequencer, -1, 11); }},
        {"undo", [](Opened& o) { select(o, Ctl::CycleSequencer, -1, 12); }},
        {"page 3", [](Opened& o) { o.showPage(3); }},
        {"sequencer 2 active", [](Opened& o) { select(o, Ctl::EuclideanType, 2, 2); }},
        {"sequencer 2 length 12", [](Opened& o) { select(o, Ctl::EuclideanBeats, 2, 12); }},
        {"include pitch", [](Opened& o) { setToggle(o, Ctl::IncludePitch, -1, true); }},
        {"page 4", [](Opened& o) { o.showPage(4); }},
        {"add CC on", [](Opened& o) { o.editor->toggle(Ctl::InputMode, Mode::AddCC).triggerClick(); }},
        {"internal on", [](Opened& o) { o.editor->toggle(Ctl::InputMode, Mode::Internal).triggerClick(); }},
        {"page 5", [](Opened& o) { o.showPage(5); }},
        {"pick (24, 9)", [](Opened& o) { click(o, 267 + 90 + 5, 80 + 240 + 5); }},
        {"variance 60", [](Opened& o) { setSlider(o, Ctl::SubsetVarianceSlider, -1, 60.0); }},
        {"mode 1", [](Opened& o) { select(o, Ctl::SubSets, -1, 1); }},
        {"filter P off", [](Opened& o) { setToggle(o, Ctl::SubsetFilter, -1, false); }},
        {"randomise rhythms", [](Opened& o) { select(o, Ctl::Randomizer, -1, 4); }},
    };
}

TEST(ReopenEquivalence, EveryActionLooksTheSameAfterReopeningAndRestoring)
{
    // Both instances start fresh and meet the same script.
    Opened open; // open all along
    Opened twin; // the same actions; closed and reopened after each
    open.open();
    twin.open();
    int compared = 0;
    for (const auto& action : script())
    {
        action.run(open);
        open.settle();
        // The twin runs and settles the action exactly as the open editor did before it is closed.
        // Its reopened editor is therefore built from the processor's state alone.
        action.run(twin);
        twin.settle();
        twin.close();
        twin.open();

        const auto shown = describe(*open.editor, false);
        const auto reopened = describe(*twin.editor, false);
        EXPECT_EQ(shown, reopened) << action.name << ": " << firstDifference(shown, reopened);
        // Pixels are compared only between the open and twin editors, on the page both show.
        EXPECT_EQ(pixelDifference(render(*open.editor), render(*twin.editor)), "") << action.name;

        // A new instance is made for each action from the open processor's current chunk. It is
        // set to the same page before it opens, and compared only on bound controls and read-outs.
        Opened restored;
        juce::MemoryBlock chunk;
        open.processor->getStateInformation(chunk);
        restored.processor->setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        restored.page = open.page;
        restored.open();
        const auto bound = describe(*open.editor, true);
        const auto fromChunk = describe(*restored.editor, true);
        EXPECT_EQ(bound, fromChunk) << action.name << ": " << firstDifference(bound, fromChunk);
        restored.close();
        ++compared;
    }
    // Counts loop passes. With the 38 scripted actions it ends at 38, and the check fails if the
    // script yields fewer than 30.
    EXPECT_GE(compared, 30);
    open.close();
    twin.close();
}

} // namespace

// The plug-in's threads at once, as a host runs them: the editor open on the message thread with its
// timer running the per-tick frame update (page switches and the morph animation included), an
// audio thread processing blocks of a playing transport, a host thread automating parameters with
// and without gestures (the morph position, combo boxes, sliders, switches), and a thread saving and
// restoring the state. scripts/test-tsan.sh runs it under ThreadSanitizer, where any data race fails
// the run; in every build it checks that each thread got its work done, that nothing blocked, and
// that once the threads stop the editor shows every parameter's value.
#include "editor/ControlTable.h"
#include "engine/ParameterTable.h"
#include "morph/StoredState.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/PluginRig.h"
#include "support/XErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{

using gyrelles::testing::setPlain;

using Clock = std::chrono::steady_clock;
using Ctl = gyrelles::editor::Ctl;

// How long the four threads run side by side.
constexpr auto kRunTime = std::chrono::seconds(3);

// What the host thread automates: the morph position, held in one gesture over several writes as a
// pad drag in the host would; combo-box parameters, to the ids of their items; sliders and
// switches anywhere in their ranges (on their steps).
enum class Move
{
    HeldGesture, // begin, several writes, end
    OneGesture,  // begin, one write, end
    Bare         // a write without a gesture, as automation playback does
};
struct Automated
{
    const char* id;
    Move move;
};
constexpr Automated kAutomated[] = {
    {"Sequencer_Morph_X", Move::HeldGesture},
    {"Sequencer_Morph_Y", Move::HeldGesture},
    {"Morph_Sensitivity", Move::OneGesture},
    {"masterLoop", Move::OneGesture},
    {"stepSize", Move::OneGesture},
    {"EuclideanType_1", Move::OneGesture},
    {"EuclideanBeats_2", Move::Bare},
    {"EuclideanSteps_2", Move::Bare},
    {"ratchetValue", Move::OneGesture},
    {"legatoLoop", Move::Bare},
    {"addController", Move::OneGesture},
    {"midiPitch3", Move::Bare},
    {"midiVolume0", Move::OneGesture},
    {"midiSwing", Move::Bare},
    {"midiSequencer5", Move::OneGesture},
    {"EuclideanInverted_2", Move::Bare},
    // Recording and the chord input make the audio thread write parameters of its own.
    {"recordSequencer", Move::OneGesture},
    {"Arpeggiator_2", Move::Bare},
    {"Arpeggiator_1", Move::OneGesture},
};

// Three stored states apart, so that moving the morph position writes parameters.
void giveDistinctStates(TolvaneProcessor& p, int beats)
{
    gyrelles::morph::StoredState s1, s2, s3;
    s1.GateLength = 3000;
    s2.GateLength = s3.GateLength = 1000;
    for (int n : {3, 4, 5, 6})
        s2.Kill[static_cast<std::size_t>(n)] = true;
    s2.ES[1].Beats = beats;
    auto& m = p.instanceState().morph;
    m.setStoredState(1, s1);
    m.setStoredState(2, s2);
    m.setStoredState(3, s3);
}

juce::MemoryBlock chunkOf(TolvaneProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

void pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Runs the message loop until `done` holds (a thread waiting for the message thread's lock needs
// it running); false if that takes longer than a minute.
template <typename Done> bool pumpUntil(Done done)
{
    const auto limit = Clock::now() + std::chrono::minutes(1);
    while (!done())
    {
        if (Clock::now() > limit)
            return false;
        pump(5);
    }
    return true;
}

class Threads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<gyrelles::testing::PluginRig>(512);
        auto& p = rig->p;

        // Two different states for the state thread to restore, both with distinct stored states.
        giveDistinctStates(p, 20);
        setPlain(p, "midiControl2", 21.0f); // room for every step size
        chunks[0] = chunkOf(p);
        giveDistinctStates(p, 7);
        setPlain(p, "masterLoop", 5.0f);
        setPlain(p, "EuclideanBeats_1", 9.0f);
        setPlain(p, "Sequencer_Morph_X", 120.0f);
        chunks[1] = chunkOf(p);
        p.setStateInformation(chunks[0].getData(), static_cast<int>(chunks[0].getSize()));

        editor.reset(dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isTimerRunning());
        gyrelles::testing::ignoreXErrors();
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);

        // The host thread's targets: a combo box's item ids; other parameters take any value on their steps.
        for (const auto& a : kAutomated)
        {
            Target t;
            t.parameter = p.parameters.getParameter(a.id);
            ASSERT_NE(t.parameter, nullptr) << a.id;
            t.move = a.move;
            if (auto* box = dynamic_cast<juce::ComboBox*>(editor->content().findChildWithID(a.id)))
                for (int i = 0; i < box->getNumItems(); ++i)
                    t.items.push_back(box->getItemId(i));
            targets.push_back(t);
        }
        pump(50);
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            editor->setVisible(false);
            editor->removeFromDesktop();
            rig->p.editorBeingDeleted(editor.get());
            editor.reset();
        }
        pump(20);
        rig.reset();
    }

    struct Target
    {
        juce::RangedAudioParameter* parameter = nullptr;
        Move move = Move::Bare;
        std::vector<int> items; // empty: not a combo box
    };

    std::unique_ptr<gyrelles::testing::PluginRig> rig;
    std::unique_ptr<TolvaneProcessorEditor> editor;
    std::array<juce::MemoryBlock, 2> chunks;
    std::vector<Target> targets;
};

TEST_F(Threads, EditorAudioAutomationAndStateTogether)
{
    auto& p = rig->p;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0}, writes{0}, saves{0}, restores{0}, finished{0};

    // The audio thread: 512-sample blocks of a playing transport at 120 bpm, faster than real time,
    // with a note played into the input now and then.
    std::thread audio(
        [&]
        {
            double ppq = 0.0;
            int n = 0;
            std::vector<juce::MidiMessage> incoming;
            incoming.reserve(2);
            while (running.load(std::memory_order_relaxed))
            {
                incoming.clear();
                if (n % 16 == 0)
                    incoming.push_back(juce::MidiMessage::noteOn(1, 60 + n % 12, 0.8f));
                if (n % 16 == 8)
                    incoming.push_back(juce::MidiMessage::noteOff(1, 60 + (n - 8) % 12));
                rig->block(ppq, true, 512, incoming);
                ppq += 512.0 / gyrelles::testing::PluginRig::kRate * 2.0; // 120 bpm
                ++n;
                blocks.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            finished.fetch_add(1);
        });

    // The host thread: automation from a generator of its own.
    std::thread host(
        [&]
        {
            juce::Random random(20240611);
            const auto plainValue = [&](const Target& t)
            {
                if (!t.items.empty())
                    return static_cast<float>(
                        t.items[static_cast<std::size_t>(random.nextInt(static_cast<int>(t.items.size())))]);
                const auto& range = t.parameter->getNormalisableRange();
                return range.snapToLegalValue(range.start + random.nextFloat() * (range.end - range.start));
            };
            std::size_t next = 0;
            while (running.load(std::memory_order_relaxed))
            {
                const auto& t = targets[next++ % targets.size()];
                auto* parameter = t.parameter;
                const int count = t.move == Move::HeldGesture ? 8 : 1;
                if (t.move != Move::Bare)
                    parameter->beginChangeGesture();
                for (int i = 0; i < count; ++i)
                {
                    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue(t)));
                    writes.fetch_add(1, std::memory_order_relaxed);
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
                if (t.move != Move::Bare)
                    parameter->endChangeGesture();
            }
            finished.fetch_add(1);
        });

    // The state thread: a save, a restore of one of the two states, a save, the other.
    std::thread state(
        [&]
        {
            std::size_t which = 0;
            while (running.load(std::memory_order_relaxed))
            {
                juce::MemoryBlock saved;
                p.getStateInformation(saved);
                if (saved.getSize() > 0)
                    saves.fetch_add(1, std::memory_order_relaxed);
                const auto& chunk = chunks[which++ % chunks.size()];
                p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
                restores.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            finished.fetch_add(1);
        });

    // The message thread runs the editor's timer; it shows each page in turn and animates the
    // morph for a while, as a user would.
    const int framesBefore = editor->state().frames;
    const auto start = Clock::now();
    int slice = 0;
    while (Clock::now() - start < kRunTime)
    {
        pump(20);
        ++slice;
        if (slice % 10 == 0)
            editor->toggle(Ctl::PageToggle, (slice / 10) % 6)
                .setToggleState(true, juce::sendNotificationSync);
        if (slice % 40 == 0)
            editor->toggle(Ctl::Animation).setToggleState((slice / 40) % 2 == 1, juce::sendNotificationSync);
    }
    const int frames = editor->state().frames - framesBefore;

    running = false;
    const bool stopped = pumpUntil([&] { return finished.load() == 3; });
    audio.join();
    host.join();
    state.join();
    ASSERT_TRUE(stopped) << "a thread did not finish";

    std::printf("frames %d, blocks %d, automation writes %d, saves %d, restores %d\n", frames, blocks.load(),
                writes.load(), saves.load(), restores.load());
    EXPECT_GT(frames, 10);
    EXPECT_GT(blocks.load(), 50);
    EXPECT_GT(writes.load(), 50);
    EXPECT_GT(saves.load(), 5);
    EXPECT_GT(restores.load(), 5);

    // Once everything has settled, every bound control shows its parameter's value.
    editor->toggle(Ctl::Animation).setToggleState(false, juce::sendNotificationSync);
    editor->stopTimer();
    pump(200);
    for (const auto& entry : gyrelles::parameterTable())
    {
        auto* child = editor->content().findChildWithID(entry.id);
        ASSERT_NE(child, nullptr) << entry.id;
        auto* parameter = p.parameters.getParameter(entry.id);
        const float value = parameter->convertFrom0to1(parameter->getValue());
        if (auto* s = dynamic_cast<juce::Slider*>(child))
            EXPECT_NEAR(s->getValue(), value, 1.0e-3) << entry.id;
        else if (auto* t = dynamic_cast<juce::ToggleButton*>(child))
            EXPECT_EQ(t->getToggleState(), value >= 0.5f) << entry.id;
        else if (auto* c = dynamic_cast<juce::ComboBox*>(child))
            EXPECT_EQ(c->getSelectedId(), static_cast<int>(value)) << entry.id;
    }
}

// With no editor: the instance's morph thread follows host automation of the morph position while an
// audio thread plays and a host thread saves and restores (the restore epoch and the writes of a
// morph step under way). Once the threads stop, a restore is exactly what a save then returns.
TEST(ThreadsWithoutEditor, MorphThreadAutomationAndStateTogether)
{
    gyrelles::testing::PluginRig rig(512);
    auto& p = rig.p;
    giveDistinctStates(p, 20);
    p.instanceState().morph.Gyrelle_Solo = false;
    const auto chunk = chunkOf(p);
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0}, writes{0}, restores{0};

    std::thread audio(
        [&]
        {
            double ppq = 0.0;
            while (running.load(std::memory_order_relaxed))
            {
                rig.block(ppq, true, 512, {});
                ppq += 512.0 / gyrelles::testing::PluginRig::kRate * 2.0;
                blocks.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    std::thread host(
        [&]
        {
            juce::Random random(7);
            auto* x = p.parameters.getParameter("Sequencer_Morph_X");
            auto* y = p.parameters.getParameter("Sequencer_Morph_Y");
            while (running.load(std::memory_order_relaxed))
            {
                x->setValueNotifyingHost(0.3f + 0.4f * random.nextFloat());
                y->setValueNotifyingHost(0.3f + 0.4f * random.nextFloat());
                writes.fetch_add(2, std::memory_order_relaxed);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    std::thread state(
        [&]
        {
            while (running.load(std::memory_order_relaxed))
            {
                juce::MemoryBlock saved;
                p.getStateInformation(saved);
                p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
                restores.fetch_add(1, std::memory_order_relaxed);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    running = false;
    audio.join();
    host.join();
    state.join();
    std::printf("no editor: blocks %d, automation writes %d, restores %d\n", blocks.load(), writes.load(),
                restores.load());
    EXPECT_GT(blocks.load(), 50);
    EXPECT_GT(writes.load(), 50);
    EXPECT_GT(restores.load(), 5);

    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!p.morphDriver().followed() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * gyrelles::MorphDriver::kPollMilliseconds));
    EXPECT_EQ(chunkOf(p), chunk);
}

// Two threads writing one parameter at once may notify in the opposite order from their writes: the
// parameter ends on the second value while the last notification carries the first. Once the message
// loop has run, the control shows the value the parameter holds (JUCE's attachments showed the value
// the last notification carried, about once in twenty such collisions;
// patches/juce/0006-parameter-attachment-current-value.patch). The interleaving is replayed here as
// it happens, on the message thread or on another thread.
TEST(ThreadsWritingOneParameter, ItsControlShowsTheValueItEndsWith)
{
    const struct
    {
        const char* id;
        float overwritten, final; // plain values: the first write, the second
    } cases[] = {
        {"midiPitch3", 40.0f, 80.0f},   // slider
        {"masterLoop", 3.0f, 7.0f},     // combo box, by item id
        {"midiSequencer5", 1.0f, 0.0f}, // switch
    };

    TolvaneProcessor p;
    std::unique_ptr<TolvaneProcessorEditor> editor(
        dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    editor->stopTimer(); // only the attachments move the controls
    pump(20);

    for (const auto& c : cases)
        for (const bool onAnotherThread : {false, true})
        {
            auto* parameter = p.parameters.getParameter(c.id);
            auto* control = editor->content().findChildWithID(c.id);
            ASSERT_NE(parameter, nullptr) << c.id;
            ASSERT_NE(control, nullptr) << c.id;
            const float first = parameter->convertTo0to1(c.overwritten);
            const float second = parameter->convertTo0to1(c.final);
            const auto collide = [&]
            {
                parameter->setValue(first);                            // thread A writes
                parameter->setValue(second);                           // thread B writes
                parameter->sendValueChangedMessageToListeners(second); // B notifies
                parameter->sendValueChangedMessageToListeners(first);  // A notifies, last
            };
            if (onAnotherThread)
                std::thread(collide).join();
            else
                collide();
            pump(20);

            float shown = 0.0f;
            if (auto* s = dynamic_cast<juce::Slider*>(control))
                shown = static_cast<float>(s->getValue());
            else if (auto* b = dynamic_cast<juce::ComboBox*>(control))
                shown = static_cast<float>(b->getSelectedId());
            else if (auto* t = dynamic_cast<juce::Button*>(control))
                shown = t->getToggleState() ? 1.0f : 0.0f;
            EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValue()), c.final) << c.id;
            EXPECT_FLOAT_EQ(shown, c.final)
                << c.id << (onAnotherThread ? ", notified on another thread" : ", on the message thread");
        }
    p.editorBeingDeleted(editor.get());
}

} // namespace

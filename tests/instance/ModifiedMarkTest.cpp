// What an instance saves beside its parameters changes by the user's hand (a store, a generation of
// the stored states, a morph option, the randomisation level): the host is told the project changed
// (JUCE's VST3 wrapper turns the notification into the host's setDirty), on the message thread.
#include "editor/ControlTable.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{

using Ctl = gyrelles::editor::Ctl;

struct ModifiedMarks : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
        {
            ++marks;
            onMessageThread =
                onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
    }
    int marks = 0;
    bool onMessageThread = true;
};

} // namespace

TEST(ModifiedMark, EveryChangeOfTheSavedStatesMarksTheProject)
{
    TolvaneProcessor p;
    std::unique_ptr<TolvaneProcessorEditor> editor(
        dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    editor->stopTimer();
    editor->frameUpdate(); // the first frame (it generates the states of a fresh instance)
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a store", [&] { editor->StoreValuesForPatch(2); }},
        {"Auto Generate 2 Gyrelles", [&] { editor->Randomizer(19); }},
        {"Morph Mode",
         [&]
         {
             auto& t = editor->toggle(Ctl::MorphMode);
             t.setToggleState(!t.getToggleState(), juce::sendNotificationSync);
             editor->frameUpdate();
         }},
        {"an override",
         [&]
         {
             auto& t = editor->toggle(Ctl::OverrideToggle, 3);
             t.setToggleState(!t.getToggleState(), juce::sendNotificationSync);
             editor->frameUpdate();
         }},
    };
    for (const auto& c : changes)
    {
        juce::MemoryBlock before;
        p.getStateInformation(before);
        ModifiedMarks log;
        p.addListener(&log);
        c.change();
        p.removeListener(&log);
        juce::MemoryBlock after;
        p.getStateInformation(after);
        EXPECT_NE(before, after) << c.name;
        EXPECT_GE(log.marks, 1) << c.name;
        EXPECT_TRUE(log.onMessageThread) << c.name;
        EXPECT_TRUE(p.instanceState().statesSet()) << c.name;
    }

    // A frame that changes nothing saved marks nothing.
    ModifiedMarks idle;
    p.addListener(&idle);
    editor->frameUpdate();
    p.removeListener(&idle);
    EXPECT_EQ(idle.marks, 0);
    p.editorBeingDeleted(editor.get());
}

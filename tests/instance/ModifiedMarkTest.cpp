// What an instance saves beside its parameters changes by the user's hand (a store, a generation of
// the stored states, a morph option, the randomisation level): the host is told the project changed
// (JUCE's VST3 wrapper turns the notification into the host's setDirty), on the message thread.
#include "editor/ControlTable.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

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

// The editor's own controls are the user's settings too: a change marks the project and reaches the
// instance's copy at the next frame, which a save from any thread reads; a restore while the editor
// is open shows the restored settings at the next frame, marks nothing and moves no parameter.
TEST(ModifiedMark, TheEditorsOwnControlsMarkTheProjectAndFollowARestore)
{
    TolvaneProcessor p;
    std::unique_ptr<TolvaneProcessorEditor> editor(
        dynamic_cast<TolvaneProcessorEditor*>(p.createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    editor->stopTimer();
    editor->frameUpdate();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto savedValue = [&p](const char* key)
    {
        juce::MemoryBlock chunk;
        std::thread([&] { p.getStateInformation(chunk); }).join();
        const auto xml =
            juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
        for (auto* c : xml->getChildByName("EDITOR")->getChildIterator())
            if (c->getStringAttribute("key") == key)
                return c->getStringAttribute("value");
        return juce::String("none");
    };
    EXPECT_EQ(savedValue("RealNoteName"), "0");

    ModifiedMarks log;
    p.addListener(&log);
    editor->toggle(Ctl::RealNoteName).setToggleState(true, juce::sendNotificationSync);
    editor->slider(Ctl::SubsetVarianceSlider).setValue(90.0, juce::sendNotificationSync);
    editor->frameUpdate();
    p.removeListener(&log);
    EXPECT_GE(log.marks, 1);
    EXPECT_TRUE(log.onMessageThread);
    EXPECT_EQ(savedValue("RealNoteName"), "1");
    EXPECT_EQ(savedValue("Subset_Variance"), "90");

    // A restore from another thread, of a project saved with other settings.
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    for (auto* c : xml->getChildByName("EDITOR")->getChildIterator())
    {
        if (c->getStringAttribute("key") == "RealNoteName")
            c->setAttribute("value", 0);
        if (c->getStringAttribute("key") == "Subset_Variance")
            c->setAttribute("value", 75);
    }
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary(*xml, edited);
    std::vector<float> before;
    for (auto* parameter : p.getParameters())
        before.push_back(parameter->getValue());
    std::thread([&] { p.setStateInformation(edited.getData(), static_cast<int>(edited.getSize())); }).join();

    ModifiedMarks restoreLog;
    p.addListener(&restoreLog);
    editor->frameUpdate();
    editor->frameUpdate();
    p.removeListener(&restoreLog);
    EXPECT_FALSE(editor->toggle(Ctl::RealNoteName).getToggleState());
    EXPECT_EQ(editor->slider(Ctl::SubsetVarianceSlider).getValue(), 75.0);
    EXPECT_EQ(restoreLog.marks, 0);
    EXPECT_EQ(savedValue("RealNoteName"), "0");
    std::vector<float> after;
    for (auto* parameter : p.getParameters())
        after.push_back(parameter->getValue());
    EXPECT_EQ(after, before);
    p.editorBeingDeleted(editor.get());
}

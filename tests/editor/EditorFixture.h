#pragma once

// A processor with its editor, the page flags reset to their start values, and helpers to run a
// frame and deliver pending asynchronous notifications.
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/ControlTable.h"
#include "state/PageState.h"

#include <gtest/gtest.h>

class EditorFixture : public ::testing::Test
{
protected:
    using Ctl = gyrelles::editor::Ctl;

    void SetUp() override
    {
        resetPageState();
        open();
    }
    void TearDown() override
    {
        close();
        resetPageState();
    }

    static void resetPageState()
    {
        gyrelles::pages::showOnly(0);
        for (bool* flag : {&page_2a, &page_2b, &page_2c, &page_2d, &page_2e, &page_2f})
            *flag = false;
    }

    void open()
    {
        editor.reset(dynamic_cast<TolvaneProcessorEditor*>(processor->createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        pump();
    }
    // As a host does: tell the processor, then delete the editor.
    void close()
    {
        if (editor != nullptr)
            processor->editorBeingDeleted(editor.get());
        editor.reset();
    }

    // Delivers pending asynchronous notifications (the first selections of the combo boxes).
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(10); }

    // One frame of the paint cycle.
    void frame()
    {
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g(image);
        editor->paint(g);
    }

    // Shows `page` the way the user does: its toggle on, then a frame.
    void showPage(int page)
    {
        editor->toggle(Ctl::PageToggle, page).setToggleState(true, juce::sendNotificationSync);
        frame();
    }

    juce::Component& control(Ctl family, int number)
    {
        return editor->control(gyrelles::editor::controlIndex(family, number));
    }

    std::unique_ptr<TolvaneProcessor> processor = std::make_unique<TolvaneProcessor>();
    std::unique_ptr<TolvaneProcessorEditor> editor;
};

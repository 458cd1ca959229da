#pragma once

// A processor with its editor, and helpers to run a frame and deliver pending asynchronous
// notifications.
#include "editor/ControlTable.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

class EditorFixture : public ::testing::Test
{
protected:
    using Ctl = gyrelles::editor::Ctl;

    void SetUp() override { open(); }
    void TearDown() override { close(); }

    void open()
    {
        editor.reset(dynamic_cast<TolvaneProcessorEditor*>(processor->createEditorIfNeeded()));
        ASSERT_NE(editor, nullptr);
        // Tests run the frames themselves, so that nothing a timer tick does lands mid-test.
        timerIntervalAtOpen = editor->getTimerInterval();
        editor->stopTimer();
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

    // Until the instance's morph thread has followed the morph parameters (it looks every 15 ms),
    // running the messages meanwhile; at most two seconds.
    void waitForMorph()
    {
        const auto until = juce::Time::getMillisecondCounter() + 2000;
        while (!processor->morphDriver().followed() && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    // A mouse event at (x, y) of the editor, as its mouse handlers receive it.
    juce::MouseEvent mouseAt(float x, float y)
    {
        const juce::Point<float> p(x, y);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, editor.get(),
                                editor.get(), now, p, now, 1, false);
    }

    // One frame: the frame update a timer tick runs, then the drawing.
    void frame()
    {
        editor->frameUpdate();
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g(image);
        editor->paintContent(g);
    }

    // The editor's page flags.
    gyrelles::editor::PageFlags& pages() { return editor->state().pages; }

    // Shows `page` the way the user does: its toggle on, then a frame. An editor's first frame
    // always shows page 0, so it runs first.
    void showPage(int page)
    {
        if (editor->state().frames == 0)
            frame();
        editor->toggle(Ctl::PageToggle, page).setToggleState(true, juce::sendNotificationSync);
        frame();
    }

    juce::Component& control(Ctl family, int number)
    {
        return editor->control(gyrelles::editor::controlIndex(family, number));
    }

    std::unique_ptr<TolvaneProcessor> processor = std::make_unique<TolvaneProcessor>();
    std::unique_ptr<TolvaneProcessorEditor> editor;
    int timerIntervalAtOpen = 0;
};

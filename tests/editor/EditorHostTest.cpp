// Opens the editor of the built bundle through the VST3 interface, as a DAW does, in a real window.
#include "host/PluginHost.h"

#include <gtest/gtest.h>

namespace
{

TEST(EditorHost, OpensAt875By500InAWindowAndCloses)
{
    juce::String error;
    auto plugin = gyrelles::host::loadBundle(juce::File(GYRELLES_BUNDLE), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_TRUE(plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
    editor->setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);

    ASSERT_NE(editor->getPeer(), nullptr);
    EXPECT_EQ(editor->getWidth(), 875);
    EXPECT_EQ(editor->getHeight(), 500);

    editor->setVisible(false);
    editor->removeFromDesktop();
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(plugin->getActiveEditor(), nullptr);
}

} // namespace

// Opens the editor of the built bundle through the VST3 interface, as a DAW does, in a real window.
#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

// A DAW installs its own X error handler; without one, Xlib ends the process on the first error.
// A bare virtual X server has no window manager, so some window-manager atoms the window code
// asks for do not exist and their properties fail harmlessly. Install a handler that ignores them.
void ignoreXErrors()
{
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}

TEST(EditorHost, OpensAt875By500InAWindowAndCloses)
{
    ignoreXErrors();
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
    plugin->editorBeingDeleted(editor.get());
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(plugin->getActiveEditor(), nullptr);
}

} // namespace

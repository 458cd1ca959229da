// Renders each page of the real editor to a PNG: the page toggle is switched on as a user would,
// one frame switches the page, and a snapshot of the editor with all its controls is written.
//
//     gyrelles_screenshots [output directory]
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/ControlTable.h"

#include <cstdio>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::File directory(argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[1])
                                        : juce::File(GYRELLES_SCREENSHOT_DIR));
    directory.createDirectory();

    TolvaneProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> base(processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<TolvaneProcessorEditor*>(base.get());
    if (editor == nullptr)
        return 1;
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

    const char* const names[6] = {"gyrelles", "sequencer", "steps", "rhythm", "advanced", "subsets"};
    for (int page = 0; page < 6; ++page)
    {
        editor->toggle(gyrelles::editor::Ctl::PageToggle, page)
            .setToggleState(true, juce::sendNotificationSync);
        {
            // One frame performs the page switch.
            juce::Image scratch(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
            juce::Graphics g(scratch);
            editor->paint(g);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto file = directory.getChildFile("page-" + juce::String(page) + "-" + names[page] + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        if (!out.openedOk() || !png.writeImageToStream(image, out))
        {
            std::fprintf(stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf("%s\n", file.getFullPathName().toRawUTF8());
    }
    processor.editorBeingDeleted(editor);
    return 0;
}

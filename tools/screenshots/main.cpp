// Renders each page of the real editor to a PNG the way a user gets there: the page toggle is
// switched on, the frame update of a timer tick switches the page, and once the notifications it
// queued are delivered and another tick has run, a snapshot of the editor with all its controls
// (which paints it) is written. The six pages at 100 %, then pages 0 and 1 zoomed to 200 % as the
// background menu zooms them ("-200" after the name): drawn at that size, not enlarged pictures.
//
//     gyrelles_screenshots [output directory]
#include "editor/ControlTable.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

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
    editor->stopTimer();   // the ticks below are the only ones
    editor->frameUpdate(); // an editor's first frame shows page 0
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    const char* const names[6] = {"gyrelles", "sequencer", "steps", "rhythm", "advanced", "subsets"};
    const struct
    {
        int page;
        float zoom;
    } shots[] = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 1.0f}, {5, 1.0f}, {0, 2.0f}, {1, 2.0f}};
    for (const auto [page, zoom] : shots)
    {
        if (zoom != editor->zoom())
            editor->chooseZoom(zoom);
        editor->toggle(gyrelles::editor::Ctl::PageToggle, page)
            .setToggleState(true, juce::sendNotificationSync);
        editor->frameUpdate();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        editor->frameUpdate();

        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto suffix =
            zoom == 1.0f ? juce::String() : "-" + juce::String(juce::roundToInt(zoom * 100.0f));
        const auto file =
            directory.getChildFile("page-" + juce::String(page) + "-" + names[page] + suffix + ".png");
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

/*
 * Turns the processor's saved state into a MIDI file, either through a save dialog or by dragging
 * a temporary file out of the editor. exportSettings clamps the host's last tempo and the bar
 * count. renderExport loads the state chunk into a fresh TolvaneProcessor and renders from it, and
 * writeExport joins the two for one file. MidiExport keeps the bar count in the instance state,
 * remembers the last folder, and tracks a drag gesture across mouseDown, mouseDrag and mouseUp.
 */
#include "editor/MidiExport.h"

#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>

namespace gyrelles::editor
{

namespace
{
// The slowest tempo a file states; the render tool takes up to 999 BPM.
constexpr double kMinExportBpm = render::MidiFileWriter::kSlowestBpm;
constexpr double kMaxExportBpm = 999.0;
} // namespace

// Clamps tempo and bar count. Example: a host tempo of 1200 BPM exports at 999.
render::RenderSettings exportSettings(const TolvaneProcessor& playing, int bars)
{
    render::RenderSettings settings; // the render tool's rate and block size
    settings.bpm = std::clamp(playing.lastHostBpm(), kMinExportBpm, kMaxExportBpm);
    settings.signature = playing.lastHostTimeSignature();
    settings.bars = std::clamp(bars, kMinExportBars, kMaxExportBars);
    return settings;
}

std::vector<unsigned char> renderExport(const juce::MemoryBlock& chunk,
                                        const render::RenderSettings& settings)
{
    // A separate processor receives the state, so rendering runs on its own instance rather than
    // on the one the host plays.
    TolvaneProcessor copy;
    copy.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    return render::renderMidiFile(copy, settings);
}

} // namespace gyrelles::editor

namespace gyrelles::editor
{

namespace
{
// 1 gives "1 bar"; any other count gives "N bars".
juce::String barsText(int bars)
{
    return juce::String(bars) + (bars == 1 ? " bar" : " bars");
}

juce::String fileName(int bars)
{
    return "Gyrelles " + barsText(bars) + ".mid";
}
} // namespace

juce::String exportMenuText()
{
    return juce::String(juce::CharPointer_UTF8("Export MIDI\xe2\x80\xa6"));
}

MidiExport::MidiExport(TolvaneProcessorEditor& e)
    : editor(e), lastFolder(juce::File::getSpecialLocation(juce::File::userHomeDirectory))
{
}

MidiExport::~MidiExport() = default;

// Clamps the stored count in place and returns a reference into the instance state. An
// out-of-range value is corrected when read, and callers can assign through the reference.
int& MidiExport::bars()
{
    auto& count = editor.processor().instanceState().exportBars;
    count = std::clamp(count, kMinExportBars, kMaxExportBars);
    return count;
}

void MidiExport::addTo(juce::PopupMenu& menu)
{
    juce::PopupMenu counts;
    for (const int n : kExportBarChoices)
        counts.addItem(barsText(n), true, n == bars(), [this, n] { exportToFile(n); });
    counts.addSeparator();
    counts.addItem("Ctrl-drag the background: " + barsText(bars()) + " onto a track", false, false, nullptr);
    menu.addSubMenu(exportMenuText(), counts);
}

void MidiExport::exportToFile(int count)
{
    // Stores the clamped count first, so the suggested file name and the later render both use it.
    bars() = std::clamp(count, kMinExportBars, kMaxExportBars);
    // The chooser is kept as a member because launchAsync returns at once; the dialog needs the
    // object alive until its callback runs.
    chooser = std::make_unique<juce::FileChooser>("Export MIDI", lastFolder.getChildFile(fileName(bars())),
                                                  "*.mid;*.midi");
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::warnAboutOverwriting;
    // The setting is rendered when the file is chosen, as it is then.
    chooser->launchAsync(flags,
                         [this](const juce::FileChooser& chosen)
                         {
                             const auto file = chosen.getResult();
                             // A cancelled dialog yields an empty File, and the remembered folder
                             // stays as it was.
                             if (file == juce::File())
                                 return;
                             lastFolder = file.getParentDirectory();
                             // bars() is read again when the callback runs.
                             if (!writeExport(file, bars()))
                                 juce::AlertWindow::showMessageBoxAsync(
                                     juce::MessageBoxIconType::WarningIcon, "Export MIDI",
                                     "Could not write " + file.getFullPathName());
                         });
}

bool MidiExport::writeExport(const juce::File& file, int count)
{
    juce::MemoryBlock chunk;
    editor.processor().getStateInformation(chunk);
    const auto bytes = renderExport(chunk, exportSettings(editor.processor(), count));
    // replaceWithData returns false on failure, and exportToFile then shows the warning.
    return file.replaceWithData(bytes.data(), bytes.size());
}

// Reuses one temp folder with a name per bar count, so a repeat drag overwrites the earlier file.
// An empty File means the folder or the file could not be made.
juce::File MidiExport::writeDragFile(int count)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Gyrelles MIDI export");
    const auto file = folder.getChildFile(fileName(std::clamp(count, kMinExportBars, kMaxExportBars)));
    if (!folder.createDirectory() || !writeExport(file, count))
        return {};
    return file;
}

bool MidiExport::mouseDown(const juce::MouseEvent& event)
{
    // Claims the gesture only for the command modifier plus the left button; the return value
    // tells the caller whether it was taken.
    dragGesture = event.mods.isCommandDown() && event.mods.isLeftButtonDown();
    dragStarted = false;
    return dragGesture;
}

bool MidiExport::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragGesture)
        return false;
    // Waits for more than 4 px of movement. dragStarted then stops later drag events from writing
    // and dragging the file again.
    if (!dragStarted && event.getDistanceFromDragStart() > 4)
    {
        dragStarted = true;
        const auto file = writeDragFile(bars());
        if (file.existsAsFile())
            juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false,
                                                                       &editor);
    }
    // Keeps claiming the rest of the gesture after the drag has started.
    return true;
}

bool MidiExport::mouseUp(const juce::MouseEvent&)
{
    // Reports whether this press was claimed, and clears the flag for the next one.
    const bool was = dragGesture;
    dragGesture = false;
    return was;
}

} // namespace gyrelles::editor

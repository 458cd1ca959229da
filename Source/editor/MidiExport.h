#pragma once

// "Export MIDI…": the current setting rendered offline into a Standard MIDI File, saved through a
// file dialog or dragged out of the editor onto a DAW track. The render plays a copy of the
// playing instance made from its saved chunk, so the instance that plays is only read: none of its
// parameters, states or engine fields changes and the host hears of nothing. It runs at the
// host's last tempo and time signature, through the render tool's own renderer (render/), so the
// file is the one the tool writes for the same setting.

#include "render/OfflineRender.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TolvaneProcessor;
class TolvaneProcessorEditor;

namespace gyrelles::editor
{

constexpr int kMinExportBars = 1;
constexpr int kMaxExportBars = 64;
// The counts the menu offers.
constexpr int kExportBarChoices[] = {1, 2, 4, 8, 16, 32, 64};

// What an export of `bars` bars (kept to 1..64) renders at: the host's last tempo (kept to the
// tempi a file can state) and time signature, the render tool's default rate and block size.
render::RenderSettings exportSettings(const TolvaneProcessor& playing, int bars);

// The file an export of `settings` writes, rendered on a new processor restored from `chunk` (the
// playing instance's saved state). Any thread but the audio thread.
std::vector<unsigned char> renderExport(const juce::MemoryBlock& chunk,
                                        const render::RenderSettings& settings);

// The text of the menu item.
juce::String exportMenuText();

// The export command of one editor: the background menu's item, the file dialog and the drag out of
// the window. It renders on the message thread: 64 bars take a few milliseconds (bench_export).
class MidiExport
{
public:
    explicit MidiExport(TolvaneProcessorEditor&);
    ~MidiExport();

    // Adds "Export MIDI…" to the background menu: a submenu of bar counts, each of which renders
    // that many bars and offers them in a file dialog.
    void addTo(juce::PopupMenu& menu);
    void exportToFile(int bars);

    // Renders `bars` bars into `file`; whether every byte was written.
    bool writeExport(const juce::File& file, int bars);
    // The file a drag out of the window carries, written anew for each drag: one per bar count in
    // a folder of the system's temporary files, named so that a DAW names its clip after it.
    juce::File writeDragFile(int bars);

    // A mouse drag with Ctrl (Cmd) held on the editor's background drags the last chosen number of
    // bars out of the window, onto a DAW track, instead of acting on the page. Each returns whether
    // the event belongs to such a drag.
    bool mouseDown(const juce::MouseEvent&);
    bool mouseDrag(const juce::MouseEvent&);
    bool mouseUp(const juce::MouseEvent&);

private:
    int& bars(); // the instance's count, kept to 1..64

    TolvaneProcessorEditor& editor;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::File lastFolder;
    bool dragGesture = false;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE(MidiExport)
};

} // namespace gyrelles::editor

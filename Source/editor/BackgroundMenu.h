#pragma once

// The menu a right-click on the editor's background opens. Its commands are the rows of one table
// (backgroundCommands() in BackgroundMenu.cpp): a new command is one more row there, and the menu,
// its sections and its ticks follow from the table. The MIDI export's submenu of bar counts
// (editor/MidiExport.cpp) follows them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TolvaneProcessorEditor;

namespace gyrelles::editor
{

struct BackgroundCommand
{
    const char* section; // rows of one section follow each other under its header
    juce::String text;
    bool ticked;
    std::function<void(TolvaneProcessorEditor&)> run;
};

// The commands, in menu order, as they stand for this editor now.
std::vector<BackgroundCommand> backgroundCommands(const TolvaneProcessorEditor&);

// The menu built from the commands; an item's action runs its command while the editor exists.
juce::PopupMenu backgroundMenu(TolvaneProcessorEditor&);

// Opens the menu at a point of the screen, without waiting for it.
void showBackgroundMenu(TolvaneProcessorEditor&, juce::Point<int> screenPosition);

} // namespace gyrelles::editor

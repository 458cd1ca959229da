/*
 * Builds the background right-click menu from a list of command rows. backgroundCommands makes one
 * "Zoom" row for each step in zoom::kSteps, ticked when the editor's zoom lies within 1e-4 of that
 * step. backgroundMenu walks the rows in order, starting a section header whenever the section
 * text changes, with a separator before every header but the first, and then appends the MIDI
 * export's items. showBackgroundMenu opens the result asynchronously over a one-pixel screen area.
 */
#include "editor/BackgroundMenu.h"

#include "instance/EditorZoom.h"
#include "plugin/PluginEditor.h"

#include <cmath>
#include <cstring>

namespace gyrelles::editor
{

std::vector<BackgroundCommand> backgroundCommands(const TolvaneProcessorEditor& editor)
{
    std::vector<BackgroundCommand> commands;
    // The tolerance compares float zoom values instead of using ==. Each lambda captures its step
    // by value, so it still holds that step after this loop ends.
    for (const float step : zoom::kSteps)
        commands.push_back({"Zoom", juce::String(zoom::percent(step)) + " %",
                            std::abs(editor.zoom() - step) < 1.0e-4f,
                            [step](TolvaneProcessorEditor& e) { e.chooseZoom(step); }});
    return commands;
}

juce::PopupMenu backgroundMenu(TolvaneProcessorEditor& editor)
{
    juce::PopupMenu menu;
    const char* section = nullptr;
    for (auto& command : backgroundCommands(editor))
    {
        // Sections are compared by their text rather than by pointer. A section whose rows are not
        // adjacent gets a second header.
        if (section == nullptr || std::strcmp(section, command.section) != 0)
        {
            if (section != nullptr)
                menu.addSeparator();
            menu.addSectionHeader(command.section);
            section = command.section;
        }
        juce::PopupMenu::Item item(command.text);
        item.setTicked(command.ticked);
        // The action holds a SafePointer to the editor, so an item chosen after the editor is gone
        // does nothing.
        item.setAction(
            [safe = juce::Component::SafePointer<TolvaneProcessorEditor>(&editor),
             run = std::move(command.run)]
            {
                if (safe != nullptr)
                    run(*safe);
            });
        menu.addItem(std::move(item));
    }
    // The export's bar counts are a submenu of their own.
    menu.addSeparator();
    editor.midiExport().addTo(menu);
    return menu;
}

void showBackgroundMenu(TolvaneProcessorEditor& editor, juce::Point<int> screenPosition)
{
    // The content as the target: the menu is drawn at the editor's scale.
    backgroundMenu(editor).showMenuAsync(
        juce::PopupMenu::Options()
            .withTargetComponent(&editor.content())
            .withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1}));
}

} // namespace gyrelles::editor

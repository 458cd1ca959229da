// The editor's mouse: the morph pad on page 0 (editor/MorphPad.cpp), drawing pitches with a drag
// on page 2, picking a rhythm vector in the grid of page 5, the background menu on the right
// button, and a drag with Ctrl held that drags exported MIDI out of the window
// (editor/MidiExport.cpp). Events use integer positions in the layout's coordinates, whatever
// the zoom: an event from the window itself (a margin a host's size leaves) is brought into the
// content's.

#include "analysis/VectorGridColours.h"
#include "editor/BackgroundMenu.h"
#include "editor/MorphPad.h"
#include "plugin/PluginEditor.h"

using namespace gyrelles::editor;

namespace
{

// Page 2 with "Octave_All" on: a drag over a pitch column sets that step's pitch from the height,
// 0 at y 311 up to about 127 at y 111.
void drawPitch(TolvaneProcessorEditor& e, juce::Point<int> p)
{
    if (!e.toggle(Ctl::OctaveSelector, Octave::All).getToggleState() || p.y <= 111 || p.y >= 311)
        return;
    for (int j = 0; j <= 20; ++j)
    {
        const int left = 76 + 35 * j;
        if (p.x >= left && p.x <= left + 18)
        {
            e.slider(Ctl::PitchSlider, j + 1).setValue((311 - p.y) * 0.635, juce::sendNotificationAsync);
            return;
        }
    }
}

} // namespace

void TolvaneProcessorEditor::mouseMove(const juce::MouseEvent& windowEvent)
{
    const auto event = windowEvent.getEventRelativeTo(&contentComponent);
    if (st.pages.shows(5))
    {
        st.Current_Vector_Mouse_X = event.x;
        st.Current_Vector_Mouse_Y = event.y;
    }
}

void TolvaneProcessorEditor::mouseDown(const juce::MouseEvent& windowEvent)
{
    const auto event = windowEvent.getEventRelativeTo(&contentComponent);
    if (event.mods.isPopupMenu())
    {
        showBackgroundMenu(*this, event.getScreenPosition());
        return;
    }
    if (exporter.mouseDown(event))
        return;
    if (st.pages.shows(0))
        padMouseDown(*this, event.getPosition());
    if (st.pages.shows(5))
    {
        st.Current_Vector_Mouse_X = event.x;
        st.Current_Vector_Mouse_Y = event.y;
        st.Current_Vector_Mouse_Down = true;
    }
}

void TolvaneProcessorEditor::mouseDrag(const juce::MouseEvent& windowEvent)
{
    const auto event = windowEvent.getEventRelativeTo(&contentComponent);
    if (exporter.mouseDrag(event) || event.mods.isPopupMenu())
        return;
    if (st.pages.shows(0))
        padMouseDrag(*this, event.getPosition());
    if (st.pages.shows(2))
        drawPitch(*this, event.getPosition());
}

void TolvaneProcessorEditor::mouseUp(const juce::MouseEvent& windowEvent)
{
    const auto event = windowEvent.getEventRelativeTo(&contentComponent);
    if (exporter.mouseUp(event) || event.mods.isPopupMenu())
        return;
    if (st.pages.shows(0))
        padMouseUp(*this, event.getPosition());
    if (st.pages.shows(5))
    {
        // A click loads the cell under the pointer where the button comes up, or nothing: not a
        // pick an earlier frame recorded (a release beside the grid, or a tap with no frame
        // between press and release).
        const auto cell = gyrelles::analysis::vectorGridCellAt(event.x, event.y);
        if (st.Current_Vector_Mouse_Down && cell)
        {
            st.Current_Vector_Beats = cell->beats;
            st.Current_Vector_Steps = cell->steps;
            Load_Base_Vector(1);
        }
        st.Current_Vector_Selected = 0;
        st.Current_Vector_Mouse_Down = false;
    }
}

void TolvaneProcessorEditor::LabelMenu::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        showBackgroundMenu(editor, event.getScreenPosition());
}

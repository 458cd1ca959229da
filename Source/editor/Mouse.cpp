// The editor's mouse: the morph pad on page 0 (editor/MorphPad.cpp), drawing pitches with a drag
// on page 2, and picking a rhythm vector in the grid of page 5. Events use the editor's integer
// positions.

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

void TolvaneProcessorEditor::mouseMove(const juce::MouseEvent& event)
{
    if (st.pages.shows(5))
    {
        st.Current_Vector_Mouse_X = event.x;
        st.Current_Vector_Mouse_Y = event.y;
    }
}

void TolvaneProcessorEditor::mouseDown(const juce::MouseEvent& event)
{
    if (st.pages.shows(0))
        padMouseDown(*this, event.getPosition());
    if (st.pages.shows(5))
    {
        st.Current_Vector_Mouse_X = event.x;
        st.Current_Vector_Mouse_Y = event.y;
        st.Current_Vector_Mouse_Down = true;
    }
}

void TolvaneProcessorEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (st.pages.shows(0))
        padMouseDrag(*this, event.getPosition());
    if (st.pages.shows(2))
        drawPitch(*this, event.getPosition());
}

void TolvaneProcessorEditor::mouseUp(const juce::MouseEvent& event)
{
    if (st.pages.shows(0))
        padMouseUp(*this, event.getPosition());
    if (st.pages.shows(5))
    {
        // The grid drawing recorded the pick while the button was down.
        if (st.Current_Vector_Selected != 0 || st.Current_Vector_Mouse_Down)
        {
            Load_Base_Vector(1);
            st.Current_Vector_Selected = 0;
        }
        st.Current_Vector_Mouse_Down = false;
    }
}

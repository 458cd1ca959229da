// The editor's zoom: the content keeps the layout's 875 x 500 coordinates and is drawn scaled, so
// every control, text and shape is drawn at the window's size (not a scaled picture of it), and
// JUCE maps the mouse through the same scale. The host's own display scale (setScaleFactor) is
// JUCE's transform of the whole editor and stays apart from this.

#include "instance/EditorZoom.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

using namespace gyrelles;

void TolvaneProcessorEditor::showZoom(float scale)
{
    shownZoom = zoom::valid(scale);
    setSize(zoom::widthAt(shownZoom), zoom::heightAt(shownZoom));
    contentComponent.setTransform(juce::AffineTransform::scale(shownZoom));
}

// A window of the size of the zoom shown keeps that zoom exactly (75 % is 656 x 375, not
// 656 / 875); any other size comes from the host, and the scale that fits it becomes the
// instance's zoom, to be shown again when the editor reopens.
void TolvaneProcessorEditor::resized()
{
    if (getWidth() != zoom::widthAt(shownZoom) || getHeight() != zoom::heightAt(shownZoom))
    {
        shownZoom = zoom::fitting(getWidth(), getHeight());
        if (sized)
            owner.setEditorZoom(shownZoom, false);
    }
    contentComponent.setTransform(juce::AffineTransform::scale(shownZoom));
}

void TolvaneProcessorEditor::chooseZoom(float scale)
{
    owner.setEditorZoom(zoom::valid(scale), true);
    showZoom(scale);
}

// A restore while the editor is open brings the zoom the project was saved with.
void TolvaneProcessorEditor::followInstanceZoom()
{
    const float wanted = owner.instanceState().editorZoom.load();
    if (wanted != shownZoom)
        showZoom(wanted);
}

void TolvaneProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xffd1d0d2)); // the pages' light grey
}

#pragma once

// The page background: light grey, the page's decorative discs and the faint title; and the
// page's theme: a bar down the navigation column and the title again in the theme colour.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace gyrelles::editor
{

struct PageTheme
{
    std::uint32_t colour;  // the page's theme colour
    float discX;           // centre of the decorative discs...
    bool discXAtHalfWidth; // ...or at half the editor width
    float discY;
    float scale; // disc diameters are multiples of this
};

// The theme of page 0 .. 5.
const PageTheme& pageTheme(int page);

// Draws the background of `page` (0 .. 5; anything else is drawn as page 0) for an editor
// `width` pixels wide.
void drawBackground(juce::Graphics& g, int page, int width);

// Draws the theme bar and the theme-coloured title of `page`.
void drawTheme(juce::Graphics& g, int page);

} // namespace gyrelles::editor

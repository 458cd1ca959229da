#pragma once

// The plug-in's own X window inside a test's window, as the X server sees it: a click sent to it
// (delivered to the plug-in's window code as the server delivers a user's click) and its pixels
// read back (what the screen shows). Through a display connection of the test's own; Xlib is
// loaded at run time, as the plug-in's window code loads it, and its headers stay in
// XWindows.cpp, away from JUCE's and the VST3 SDK's names.
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace gyrelles::testing
{

class XWindows
{
public:
    XWindows();
    ~XWindows();
    bool ready() const;
    // The first child window of `parent` (the plug-in's window inside the host's), or 0.
    unsigned long firstChild(unsigned long parent);
    // A press and a release of the left button at (x, y) of `window`.
    void click(unsigned long window, int x, int y);
    // The window's size, and its pixels from its top left corner as they are on the screen (the
    // part of the window inside the screen; invalid when they cannot be read).
    juce::Point<int> size(unsigned long window);
    juce::Image grab(unsigned long window, int width, int height);

private:
    struct Xlib;
    std::unique_ptr<Xlib> x;
};

} // namespace gyrelles::testing

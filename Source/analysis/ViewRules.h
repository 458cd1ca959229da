#pragma once

// Two small rules of the editor's views: the window of the zoomed pitch views of page 2, and the
// interlock between the morph mode and the input modes that the viewer update enforces.

namespace gyrelles::analysis
{

// First pitch of the zoomed views for the "rangeValue" id (1 .. 11; others are taken at the nearest).
int croppedWindowStart(int rangeId);
// Whether a pitch shows in a zoomed view of `span` semitones (12 or 24) starting at `start`.
bool inCroppedWindow(double pitch, int start, int span);

// The toggles the interlock reads.
struct ModeToggles
{
    bool morphMode = false;
    bool fxOnly = false;   // "midiControl11"
    bool internal = false; // "midiControl13"
    bool external = false; // "midiControl14"
    bool addCC = false;    // "midiControl17"
    bool arp1 = false;
    bool arp2 = false;
};

struct Interlock
{
    // "MorphMode", "ExpertMode" and "Animation" are switched off, and the "Page_0" toggle shows
    // on page 0 only.
    bool morphOff = false;
    // The "Page_0" toggle shows whatever the page.
    bool showPage0Toggle = false;
    // An internal or external clock drives the viewer (StepViewChanged).
    bool stepViewChanged = false;
};

// The morph mode lives only while no mode that plays from outside (FX only, Add CC, the ARPs) is on.
Interlock viewerInterlock(const ModeToggles& t);

} // namespace gyrelles::analysis

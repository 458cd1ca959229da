#pragma once

// What one editor keeps between frames: the page on show, the deferred-action flags its handlers
// raise and its frame update consumes, and the values the update computes for drawing. Each editor
// has its own; nothing here is shared between editors or plug-in instances, and nothing here is
// saved (a new editor starts afresh on page 0).

#include "analysis/SequenceCommands.h"
#include "morph/MorphRules.h"

#include "editor/AnalysisModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gyrelles::editor
{

// The page on show (exactly one of page_0 .. page_5 is set) and page 2's sub-views: the pitch
// sliders of range 0..127 (a), 0..12 (b) or 0..24 (c), and the parallel (d), legato (e) or
// ratchet (f) row of per-step toggles.
struct PageFlags
{
    std::array<bool, 6> page{true, false, false, false, false, false};
    bool page_2a = false;
    bool page_2b = false;
    bool page_2c = false;
    bool page_2d = false;
    bool page_2e = false;
    bool page_2f = false;

    bool shows(int p) const { return p >= 0 && p < 6 && page[static_cast<std::size_t>(p)]; }
    // The page on show (the lowest set flag), or -1 when none is set.
    int current() const
    {
        for (int p = 0; p < 6; ++p)
            if (page[static_cast<std::size_t>(p)])
                return p;
        return -1;
    }
    void showOnly(int p)
    {
        for (int q = 0; q < 6; ++q)
            page[static_cast<std::size_t>(q)] = q == p;
    }
};

// Work the handlers and the timer ask the next frame update to do. Level-triggered: a flag raised
// several times between two frames causes one call; the update clears each after its call.
struct DeferredFlags
{
    bool viewerChanged_Active = false;
    bool sliderToMouse_Activate = false;
    bool SequencerLiveCheck_Active = false;
    bool VelocityLiveCheck_Active = false;
    bool updateQuantised_Active = false;
    bool GenerateSubsetLink_Active = false;
    std::array<bool, 5> Euclidean_Changed{}; // sequencers 1 .. 4
    bool StepViewChanged = false;
    bool Do_Update_Page_5 = false;
};

// The cycle figures of the rhythm and pitch analysis that the viewer texts and the published loop
// length are made from.
struct CycleFigures
{
    int LCM = 16;
    int LCM_PitchPlus = 16;
    int BeatCount1 = 4, Remainder1 = 0;
    int BeatCount2 = 4, Remainder2 = 0;
    int TotalPitchCountForLCM = 0;
    int stepsInSequence = 0;
    bool LCM_PP_verified = false;
    int verified_rc = 0;
};

// The page-3 viewer: up to 256 sixteenth cells in six rows (sequencers 1 .. 4, pitch, rhythm).
constexpr int kViewerCells = 256;
constexpr int kViewerRows = 6;

struct ViewerModel
{
    bool drawn = false; // page 3 on show, the viewer selector on "Auto" and no animation
    int cells = 16;
    int cellWidth = 47;
    // ARGB fill of each cell, already with the current step highlighted.
    std::array<std::array<std::uint32_t, kViewerCells>, kViewerRows> colour{};
};

// The morph pad as the drawing needs it: geometry and what is armed or grabbed.
struct PadModel
{
    int centreX = 438;
    int centreY = 251;
    std::array<int, 8> radi{0, 200, 140, 16, 32, 48, 64, 80}; // radi_1 .. radi_7
    float T1_x1 = 438.0f, T1_y1 = 51.0f;                      // corner 1 (top)
    float T1_x2 = 611.205f, T1_y2 = 351.0f;                   // corner 2
    float T1_x3 = 264.795f, T1_y3 = 351.0f;                   // corner 3
    float currentX_i = 438.0f, currentY_i = 51.0f;            // the indicator
    int Button_Armed = 0;
    bool Hitted_1 = false;
};

// The page-5 vector grid: rows 2 .. 32 (Beats), columns 1 .. row - 1 (Steps).
constexpr int kGridRows = 33;
struct GridCell
{
    std::uint32_t fill = 0xaaefefef;
    std::uint32_t outline = 0; // 0: no outline
};
struct GridModel
{
    std::array<std::array<GridCell, kGridRows>, kGridRows> cell{};
};

// What paint() last drew from, kept per editor so that a frame marks only the regions whose
// content changed (Drawing.cpp); the rest of the window is fixed for a page and a size.
struct DrawnFrame
{
    bool valid = false; // nothing drawn yet: the whole window is marked
    int page = -1;
    int width = 0;
    int height = 0;
    std::array<bool, 3> auxRowsOn{};
    std::array<bool, 3> octaveViewsOn{};
    ViewerModel viewer;
    PadModel pad;
    GridModel grid;
    // Pixels marked for repainting by this editor's frames and pad gestures, over its lifetime, and
    // the regions (x, y, width, height) the last marking asked for.
    std::int64_t markedArea = 0;
    std::vector<std::array<int, 4>> lastMarked;
};

// Everything the frame update leaves for drawing and for the next frame.
struct EditorState
{
    PageFlags pages;
    DeferredFlags flags;
    CycleFigures cycles;

    int internalBPM = 0;
    bool IncludePitchSequencer = true;
    int EuclideanViewer = 16;
    bool View_Sequencer_Settings = false;
    bool updateMe = false;
    std::array<bool, 5> updateMe_n{}; // sequencers 1 .. 4
    std::array<int, 512> PitchSequencer{};
    std::array<int, 512> RhythmSequencer{};
    int ER_Counter = 0;
    int Loop_Master_Counter = 0;
    bool Gyrelle_Solo = true; // the indicator starts on corner 1
    bool Auto_Moving_On = false;
    bool RealityLock = false;
    bool FixThisSequence = false;
    // "ARP 2" as its handler last saw it: only a real change of the toggle acts, not a hover.
    bool Arpeggiator_2_On = false;
    // The input-mode toggle the user is pressing (-1: none); a click on it selects that mode.
    int inputModePressed = -1;
    bool KMap_A_Selected = false;
    bool KMap_B_Selected = false;
    bool Load_Base_Vectors_Active = false;
    int arpStep = 1;
    float Adjust_Blend_Percentage = 100.0f;
    float Adjust_Blend_Total = 1.0f;
    // Mouse position and button over the page-5 grid.
    int Current_Vector_Mouse_X = 0;
    int Current_Vector_Mouse_Y = 0;
    bool Current_Vector_Mouse_Down = false;
    // The grid cell a click picked (Beats, Steps), for the mouse-up to load as the base vector.
    int Current_Vector_Beats = 0;
    int Current_Vector_Steps = 0;
    int Current_Vector_Selected = 0;

    // The morph options ("Morph Mode", "Exclude Rhythm Morph", the overrides) and Gyrelle_Solo as
    // this editor last showed them: a difference is a change made in the editor, which goes to the
    // instance; otherwise the editor shows the instance's.
    morph::MorphOptions morphOptionsShown;
    bool soloShown = true;

    // The analysis texts as this editor last wrote them into its labels, so that labels are set
    // only when their numbers change (the analysis itself is the instance's: instance/ViewModel.h).
    std::optional<gyrelles::analysis::VectorTextInput> textsShown;
    std::optional<gyrelles::analysis::SharedInput> sharedTextsShown;
    bool intervalMapLabelsSet = false;
    ViewerModel viewer;
    PadModel pad;
    GridModel grid;
    std::array<std::string, 3> viewerTexts{};
    int frames = 0; // frame updates run by this editor
    DrawnFrame drawnFrame;
};

} // namespace gyrelles::editor

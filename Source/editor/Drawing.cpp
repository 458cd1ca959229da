// Drawing: paintContent() draws what the frame update left in the editor state, reading controls only for
// what they show, and changes nothing, so it may run any number of times per frame.

#include "editor/Background.h"
#include "plugin/PluginEditor.h"

#include <algorithm>
#include <vector>

using namespace gyrelles::editor;

namespace
{

constexpr std::uint32_t kLightGrey = 0xffd1d0d2;
constexpr std::uint32_t kBlue = 0xff22477e;
constexpr std::uint32_t kRed = 0xff93282c;
constexpr std::uint32_t kNavy = 0xff073763;
constexpr std::uint32_t kGreyStripe = 0x99aaaaaa;
constexpr std::uint32_t kWhite = 0xffffffff;

constexpr const char* releaseVersion = " Release Version 1.2.0";
constexpr const char* kBanner = "Gyrelles  ::  generative step sequencer, made by Tolvane";

void text(juce::Graphics& g, const char* s, juce::Rectangle<int> box, juce::Justification j)
{
    // At most one line is allowed, so drawFittedText squeezes or truncates the text to fit the box
    // rather than wrapping it onto a second line.
    g.drawFittedText(s, box, j, 1);
}

// Fixed texts and shapes of the pages: the mute row of page 1, the row names of page 2 (the
// auxiliary row's name for each of `auxRowsOn`, drawn over each other when several are on), the
// viewer row names of page 3 and the grid's square of page 5.
void drawPageDecor(juce::Graphics& g, int page, const std::array<bool, 3>& auxRowsOn)
{
    const auto whitesmoke = juce::Colours::whitesmoke;
    // Each page's decor is drawn only for that page, and pages 0 and 4 get none here.
    if (page == 1)
    {
        g.setColour(whitesmoke);
        g.setFont(12.0f);
        text(g, "Mute", {600, 298, 50, 35}, juce::Justification::left);
    }
    if (page == 2)
    {
        g.setColour(whitesmoke);
        g.setFont(13.0f);
        const char* const auxNames[3] = {"/P/", "Leg.", "Rat."}; // see Aux
        // Row indices follow Aux::Parallel, Legato, Ratchet, the same order in which auxRowsOn is
        // filled from the AuxSelector toggles.
        for (std::size_t row = 0; row < 3; ++row)
            if (auxRowsOn[row])
                text(g, auxNames[row], {30, 332, 30, 35}, juce::Justification::centred);
        text(g, "Kill", {30, 357, 30, 35}, juce::Justification::centred);
        text(g, "Mute", {30, 382, 30, 35}, juce::Justification::centred);
    }
    if (page == 3)
    {
        g.setColour(juce::Colour(kWhite));
        g.setFont(10.0f);
        // Each name sits beside a viewer row of kViewerRowPlaces; for example, "S I" spans y 338
        // to 348, around row 0 at y 340 with height 8.
        const std::pair<int, const char*> rowNames[6] = {{338, "S I"},  {348, "S II"},  {358, "S III"},
                                                         {368, "S IV"}, {393, "Pitch"}, {418, "Rhythm"}};
        for (const auto& [y, name] : rowNames)
            text(g, name, {25, y, 30, 10}, juce::Justification::right);
    }
    if (page == 5)
    {
        // The first square is offset 5 px right and down, so it shows along the right and bottom
        // edges of the white square drawn over it; both are drawn before drawGrid, so the cells
        // lie on top.
        g.setColour(juce::Colour(0x07733333));
        g.fillRect(270, 95, 330, 330);
        g.setColour(juce::Colour(kWhite));
        g.fillRect(265, 90, 330, 330);
    }
}

void drawBannerAndVersion(juce::Graphics& g, int page)
{
    g.setColour(juce::Colour(kWhite));
    g.setFont(11.0f);
    // Page 4 shows no banner, while the release text is drawn on every page.
    if (page != 4)
        text(g, kBanner, {5, 478, 300, 25}, juce::Justification::left);
    text(g, releaseVersion, {5, 0, 200, 25}, juce::Justification::left);
}

// Keyboard guide lines behind the pitch sliders of page 2, one set per octave view.
struct GuideLine
{
    int y;
    std::uint32_t colour;
};
struct GuideSet
{
    float thickness;
    std::vector<GuideLine> lines;
};

// The sets of "Octave_All", "Octave_1" and "Octave_2" (see Octave), in drawing order.
const std::array<GuideSet, 3>& guideSets()
{
    // The sets are built once, on the first call, by the lambda; a function-local static is
    // initialised thread-safely and lives until the program ends.
    static const std::array<GuideSet, 3> sets = []
    {
        const std::uint32_t g = kGreyStripe, n = kNavy;
        // One octave as keyboard stripes from the bottom up; the top note closes it in grey.
        const std::uint32_t octave[12] = {g, n, g, n, g, g, n, g, n, g, n, g};
        // Thicknesses follow the Octave order: All gets 3 px, One gets 14 px and Two gets 6 px.
        std::array<GuideSet, 3> result{GuideSet{3.0f, {}}, GuideSet{14.0f, {}}, GuideSet{6.0f, {}}};

        // The all-octaves view is eleven navy lines with no keyboard pattern.
        for (int y : {129, 145, 164, 180, 196, 215, 232, 249, 265, 282, 300})
            result[Octave::All].lines.push_back({y, n});
        std::size_t i = 0;
        for (int y : {300, 285, 270, 255, 240, 225, 210, 195, 180, 165, 150, 135, 120})
        {
            // For example, y 300 gets grey and y 285 gets navy; the thirteenth line, at y 120,
            // falls past the pattern and gets the closing grey.
            result[Octave::One].lines.push_back({y, i < 12 ? octave[i] : g});
            ++i;
        }
        i = 0;
        for (int y : {301, 293, 285, 278, 270, 262, 254, 247, 240, 232, 225, 217, 209,
                      201, 194, 187, 179, 172, 164, 157, 150, 142, 134, 127, 120})
        {
            // i % 12 repeats the octave's pattern over the first 24 lines, and the 25th line, at y
            // 120, gets the closing grey.
            result[Octave::Two].lines.push_back({y, i < 24 ? octave[i % 12] : g});
            ++i;
        }
        return result;
    }();
    return sets;
}

void drawGuideLines(juce::Graphics& g, const std::array<bool, 3>& octaveViewsOn)
{
    // Views are drawn in Octave order, so when several are on, a later view's lines paint over an
    // earlier one's.
    for (std::size_t view = 0; view < 3; ++view)
    {
        if (!octaveViewsOn[view])
            continue;
        const auto& set = guideSets()[view];
        for (const auto& line : set.lines)
        {
            g.setColour(juce::Colour(line.colour));
            const auto y = static_cast<float>(line.y);
            // Every line spans x 70 to 805, with the set's thickness centred on y.
            g.drawLine(70.0f, y, 805.0f, y, set.thickness);
        }
    }
}

// The page-3 viewer: rows of sequencers 1 .. 4, pitch and rhythm as (y, height).
constexpr std::pair<int, int> kViewerRowPlaces[kViewerRows] = {{340, 8}, {350, 8},  {360, 8},
                                                               {370, 8}, {390, 16}, {410, 32}};

void drawViewer(juce::Graphics& g, const ViewerModel& viewer)
{
    for (std::size_t row = 0; row < kViewerRows; ++row)
    {
        const auto [y, h] = kViewerRowPlaces[row];
        // viewer.cells bounds j, so each colour row must hold at least that many entries.
        for (int j = 0; j < viewer.cells; ++j)
        {
            g.setColour(juce::Colour(viewer.colour[row][static_cast<std::size_t>(j)]));
            // Each cell is one pixel narrower than its pitch, which leaves a 1 px gap; with
            // cellWidth 10, cell 2 starts at x 81 and is 9 wide.
            g.fillRect(61 + j * viewer.cellWidth, y, viewer.cellWidth - 1, h);
        }
    }
}

void disc(juce::Graphics& g, float cx, float cy, int diameter, std::uint32_t colour)
{
    const auto d = static_cast<float>(diameter);
    // Halving is in integers, so a disc of diameter 9 spans cx-4 to cx+5; discBounds() repeats the
    // same arithmetic, so the repaint area matches the drawn pixels.
    const auto half = static_cast<float>(diameter / 2);
    g.setColour(juce::Colour(colour));
    g.fillEllipse(cx - half, cy - half, d, d);
}

// The morph pad: at each corner the store ring, a gap and the randomise ring, lit white while
// armed; the triangle over their inner parts; the load discs on top; last the indicator, which
// sits centred on its position as the mouse grabs it there.
void drawPad(juce::Graphics& g, const PadModel& pad)
{
    const std::pair<float, float> corner[3] = {
        {pad.T1_x1, pad.T1_y1}, {pad.T1_x2, pad.T1_y2}, {pad.T1_x3, pad.T1_y3}};
    // Button_Armed names one button as a ring code plus the corner number: 20+k is the load disc,
    // 30+k the randomise ring and 40+k the store ring. For example, 42 lights corner 2's store
    // ring white.
    const auto lit = [&pad](int code, std::uint32_t colour)
    { return pad.Button_Armed == code ? kWhite : colour; };
    // Each corner's discs are drawn from radi[7] down to radi[5], each one over the previous,
    // which leaves the grey disc showing as a gap between the blue and the red.
    for (int k = 1; k <= 3; ++k)
    {
        const auto [x, y] = corner[k - 1];
        disc(g, x, y, pad.radi[7], lit(40 + k, kBlue));
        disc(g, x, y, pad.radi[6], kLightGrey);
        disc(g, x, y, pad.radi[5], lit(30 + k, kRed));
    }
    // The triangle comes after the rings, so it covers their inner parts, and before the load
    // discs, so those stay on top.
    juce::Path triangle;
    triangle.addTriangle(pad.T1_x1, pad.T1_y1, pad.T1_x2, pad.T1_y2, pad.T1_x3, pad.T1_y3);
    g.setColour(juce::Colour(kLightGrey));
    g.fillPath(triangle);
    g.setColour(juce::Colour(0xff888888));
    g.strokePath(triangle, juce::PathStrokeType(1.0f));
    for (int k = 1; k <= 3; ++k)
    {
        const auto [x, y] = corner[k - 1];
        disc(g, x, y, pad.radi[4], lit(20 + k, kLightGrey));
    }
    // The indicator is drawn last so nothing covers it; it is red while Hitted_1 is set and blue
    // otherwise.
    disc(g, pad.currentX_i, pad.currentY_i, pad.radi[3], pad.Hitted_1 ? kRed : kBlue);
}

void drawGrid(juce::Graphics& g, const GridModel& grid)
{
    // Only cells below the diagonal are drawn, from row 2 with columns 1 to r-1; row 2 has just
    // column 1, at x 277, y 100.
    for (int r = 2; r < kGridRows; ++r)
        for (int c = 1; c < r; ++c)
        {
            const auto& cell = grid.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            g.setColour(juce::Colour(cell.fill));
            g.fillRect(267 + 10 * c, 80 + 10 * r, 9, 8);
            // An outline of zero means none; any other value draws a 1 px frame 3 px outside the
            // fill on every side.
            if (cell.outline != 0)
            {
                g.setColour(juce::Colour(cell.outline));
                g.drawRect(264 + 10 * c, 77 + 10 * r, 15, 14, 1);
            }
        }
}

// The pixels a disc drawn by disc() may touch, with a pixel of anti-aliasing around it.
juce::Rectangle<int> discBounds(float cx, float cy, int diameter)
{
    const auto d = static_cast<float>(diameter);
    const auto half = static_cast<float>(diameter / 2);
    // The float box is rounded out to whole pixels and then grown by one pixel on each side, so
    // anti-aliased edge pixels are repainted too.
    return juce::Rectangle<float>(cx - half, cy - half, d, d).getSmallestIntegerContainer().expanded(1);
}

juce::Rectangle<int> indicatorBounds(const PadModel& pad)
{
    return discBounds(pad.currentX_i, pad.currentY_i, pad.radi[3]);
}

// Everything drawPad() draws: the corner rings (the largest is the outer one), the triangle
// between their centres and the indicator.
juce::Rectangle<int> padBounds(const PadModel& pad)
{
    // The largest radi entry is used as the diameter at every corner, so the bounds cover every
    // disc drawn there, whatever order radi holds.
    const auto outer = *std::max_element(pad.radi.begin(), pad.radi.end());
    return discBounds(pad.T1_x1, pad.T1_y1, outer)
        .getUnion(discBounds(pad.T1_x2, pad.T1_y2, outer))
        .getUnion(discBounds(pad.T1_x3, pad.T1_y3, outer))
        .getUnion(indicatorBounds(pad));
}

bool sameGeometry(const PadModel& a, const PadModel& b)
{
    // Indicator position and Hitted_1 are left out, so markPad can repaint just the indicator when
    // only those change; Button_Armed is included because arming recolours corner rings.
    return a.centreX == b.centreX && a.centreY == b.centreY && a.radi == b.radi && a.T1_x1 == b.T1_x1 &&
           a.T1_y1 == b.T1_y1 && a.T1_x2 == b.T1_x2 && a.T1_y2 == b.T1_y2 && a.T1_x3 == b.T1_x3 &&
           a.T1_y3 == b.T1_y3 && a.Button_Armed == b.Button_Armed;
}

void markPad(juce::RectangleList<int>& dirty, const PadModel& was, const PadModel& now)
{
    // A geometry change marks both the old and the new pad bounds, so what moved is erased where
    // it was and drawn where it now is.
    if (!sameGeometry(was, now))
    {
        dirty.add(padBounds(was));
        dirty.add(padBounds(now));
    }
    else if (was.currentX_i != now.currentX_i || was.currentY_i != now.currentY_i ||
             was.Hitted_1 != now.Hitted_1)
    {
        dirty.add(indicatorBounds(was));
        dirty.add(indicatorBounds(now));
    }
}

juce::Rectangle<int> viewerCellBounds(const ViewerModel& viewer, std::size_t row, int j)
{
    const auto [y, h] = kViewerRowPlaces[row];
    return {61 + j * viewer.cellWidth, y, viewer.cellWidth - 1, h};
}

juce::Rectangle<int> viewerBounds(const ViewerModel& viewer)
{
    // The union of row 0's first cell and the last row's last cell spans every cell, since rows go
    // down the page and cells go right.
    return viewerCellBounds(viewer, 0, 0)
        .getUnion(viewerCellBounds(viewer, kViewerRows - 1, viewer.cells - 1));
}

// `drawn`: whether the viewer is drawn at all on the frame of `viewer`.
void markViewer(juce::RectangleList<int>& dirty, bool wasDrawn, const ViewerModel& was, bool nowDrawn,
                const ViewerModel& now)
{
    if (!wasDrawn && !nowDrawn)
        return;
    // A change of visibility or cell size moves every cell, so the whole old and new areas are
    // marked instead of comparing colours.
    if (wasDrawn != nowDrawn || was.cells != now.cells || was.cellWidth != now.cellWidth)
    {
        if (wasDrawn)
            dirty.add(viewerBounds(was));
        if (nowDrawn)
            dirty.add(viewerBounds(now));
        return;
    }
    // Here was and now have the same cell count, so colours are compared index by index and only
    // changed cells are marked.
    for (std::size_t row = 0; row < kViewerRows; ++row)
        for (int j = 0; j < now.cells; ++j)
            if (was.colour[row][static_cast<std::size_t>(j)] != now.colour[row][static_cast<std::size_t>(j)])
                dirty.add(viewerCellBounds(now, row, j));
}

void markGrid(juce::RectangleList<int>& dirty, const GridModel& was, const GridModel& now)
{
    for (int r = 2; r < kGridRows; ++r)
        for (int c = 1; c < r; ++c)
        {
            const auto& a = was.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            const auto& b = now.cell[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // The outline's rectangle contains the fill, so one rectangle covers a change of
            // either; for row 2, column 1 it is x 274, y 97, 15 by 14.
            if (a.fill != b.fill || a.outline != b.outline)
                dirty.add({264 + 10 * c, 77 + 10 * r, 15, 14}); // the outline, around the fill
        }
}

} // namespace

void TolvaneProcessorEditor::markChangedRegions()
{
    // drawnFrame holds what the previous call saw; comparing it with st decides what to repaint,
    // and then it is overwritten with the current state.
    auto& last = st.drawnFrame;
    const int page = st.pages.current();
    std::array<bool, 3> auxRowsOn{}, octaveViewsOn{};
    // The toggles are read the same way as in paintContent(), so the decision here matches what
    // painting will draw.
    for (int i = 0; i < 3; ++i)
    {
        auxRowsOn[static_cast<std::size_t>(i)] = toggle(Ctl::AuxSelector, i).getToggleState();
        octaveViewsOn[static_cast<std::size_t>(i)] = toggle(Ctl::OctaveSelector, i).getToggleState();
    }

    juce::RectangleList<int> dirty;
    auto& content = contentComponent;
    // Everything is repainted when there is no previous frame, or when the page or size changed.
    // On page 2 it is also repainted when the aux or octave toggles changed, since they alter that
    // page's row names and guide lines, which have no finer marking.
    const bool whole = !last.valid || last.page != page || last.width != content.getWidth() ||
                       last.height != content.getHeight() ||
                       (page == 2 && (last.auxRowsOn != auxRowsOn || last.octaveViewsOn != octaveViewsOn));
    if (whole)
        dirty.add(content.getLocalBounds());
    else
    {
        // Only pages 3, 0 and 5 get finer marking; on any other page an unchanged frame marks
        // nothing.
        if (page == 3)
            markViewer(dirty, last.viewer.drawn, last.viewer, st.viewer.drawn, st.viewer);
        if (page == 0)
            markPad(dirty, last.pad, st.pad);
        if (page == 5)
            markGrid(dirty, last.grid, st.grid);
    }

    // The snapshot is taken after the comparison; taking it first would make every frame look
    // unchanged.
    last.valid = true;
    last.page = page;
    last.width = content.getWidth();
    last.height = content.getHeight();
    last.auxRowsOn = auxRowsOn;
    last.octaveViewsOn = octaveViewsOn;
    last.viewer = st.viewer;
    last.pad = st.pad;
    last.grid = st.grid;

    // Clipping keeps areas that reach past the content's edge from being repainted or counted.
    dirty.clipTo(content.getLocalBounds());
    // lastMarked lists only this call's rectangles, while markedArea keeps adding up across calls.
    last.lastMarked.clear();
    for (const auto& area : dirty)
    {
        last.lastMarked.push_back({area.getX(), area.getY(), area.getWidth(), area.getHeight()});
        content.repaint(area);
        // The product is taken in 64 bits, so the running total of marked pixels does not overflow
        // over many frames.
        last.markedArea += static_cast<std::int64_t>(area.getWidth()) * area.getHeight();
    }
}

void TolvaneProcessorEditor::paintContent(juce::Graphics& g)
{
    const int page = st.pages.current();
    std::array<bool, 3> auxRowsOn{}, octaveViewsOn{};
    for (int i = 0; i < 3; ++i)
    {
        auxRowsOn[static_cast<std::size_t>(i)] = toggle(Ctl::AuxSelector, i).getToggleState();
        octaveViewsOn[static_cast<std::size_t>(i)] = toggle(Ctl::OctaveSelector, i).getToggleState();
    }

    // The calls run in painting order, each drawing over the ones before, so the page's changing
    // parts come after the fixed background, theme, decor and texts.
    drawBackground(g, page, contentComponent.getWidth());
    drawTheme(g, page);
    drawPageDecor(g, page, auxRowsOn);
    drawBannerAndVersion(g, page);
    if (page == 2)
        drawGuideLines(g, octaveViewsOn);
    // The viewer is skipped while its model says it is not drawn, matching markViewer, which then
    // marks nothing for it.
    if (page == 3 && st.viewer.drawn)
        drawViewer(g, st.viewer);
    if (page == 0)
        drawPad(g, st.pad);
    if (page == 5)
        drawGrid(g, st.grid);
}

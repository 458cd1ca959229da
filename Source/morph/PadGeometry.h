#pragma once

// The morph pad's geometry and the maths on it: the triangle whose corners stand for the three
// stored states, the mapping between the morph parameters (slider units 0 .. 100) and pixels, the
// indicator's distances that weight the morph, the inside test, and the ring buttons around the
// corners. All constants are computed together, once, before anything reads them.

#include <array>

namespace gyrelles::morph
{

struct PadGeometry
{
    int centreX = 0;
    int centreY = 0;
    std::array<int, 8> radi{};  // radi_1 .. radi_7 at 1 .. 7: 200, 140, 16, 32, 48, 64, 80
    float T1_x1 = 0, T1_y1 = 0; // corner 1 (state 1), at 270 degrees: top
    float T1_x2 = 0, T1_y2 = 0; // corner 2 (state 2), at 30 degrees: lower right
    float T1_x3 = 0, T1_y3 = 0; // corner 3 (state 3), at 150 degrees: lower left
    float fixed_Comparitor = 0; // the reference length of the corner distances
    float pi = 3.1415927f;
    float _360Rads = 0, _150Rads = 0, _120Rads = 0, _30Rads = 0;
};

// The geometry of an editor of the given size.
PadGeometry makePadGeometry(int editorWidth, int editorHeight);
// The geometry of the 875 x 500 editor, shared by every editor and instance (read-only).
const PadGeometry& padGeometry();

struct Point
{
    float x = 0;
    float y = 0;
};

Point corner(const PadGeometry&, int state);

// Slider units (the "Sequencer_Morph_X" / "_Y" values) to pixels, computed in double precision;
// slider space is the triangle's bounding box, top corner (50, 0), lower corners (100, 100), (0, 100).
Point sliderToPixel(const PadGeometry&, double sliderX, double sliderY);
// Pixels to slider units (the mouse's way), in single precision.
Point pixelToSlider(const PadGeometry&, float x, float y);

// Where the indicator sits, as the morph weighs it, each 0 .. 100: Aa, Bb, Cc from points just
// inside corners 1, 2, 3 in percent of fixed_Comparitor (below 2 counts as 0), Rr from the centre
// in percent of radi_2.
struct Distances
{
    float Aa = 0;
    float Bb = 0;
    float Cc = 0;
    float Rr = 0;
};
Distances morphDistances(const PadGeometry&, float x, float y);

// Whether (x, y) lies inside the triangle shrunk by `margin` pixels: within the shrunk bounding box
// and between the two slanted sides as seen from the apex moved down by `margin`. On the centre
// column (no horizontal offset from the apex) a point is inside when it lies below that apex.
bool insidePad(const PadGeometry&, float x, float y, float margin);
// The margin the indicator keeps from the edges.
constexpr float kIndicatorMargin = 8.0f;

// The first corner (1, 2, 3 in that order) within `radius` pixels of (x, y), or 0.
int cornerWithin(const PadGeometry&, float x, float y, float radius);

// The ring buttons. Codes per corner k: load disc 20 + k (within 16 px), randomise ring 30 + k
// (16 .. 24 px), store ring 40 + k (32 .. 40 px); 0 none. The first click on a button arms it, a
// second click on the same button fires it (Button_Selection holds it for one press).
struct PadButtons
{
    int Button_Armed = 0;
    int Button_Selection = 0;
};
// The button under (x, y): its code; 0 in the gap between 24 and 32 px; -1 farther than 40 px from
// every corner.
int buttonAt(const PadGeometry&, float x, float y);
// A mouse press at (x, y): arm, fire or disarm. A press far from every corner or inside the
// triangle disarms.
void pressButtons(PadButtons&, const PadGeometry&, float x, float y);

} // namespace gyrelles::morph

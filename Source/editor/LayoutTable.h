#pragma once

// Where every control sits and how it looks: rows of bounds, row-offset flag, colours, font and
// justification. A row covers one family member or a run of members placed at a fixed stride.

#include "editor/ControlTable.h"

#include <cstdint>
#include <vector>

namespace gyrelles::editor
{

// The page flag whose value (0 or 1) is added to a control's y when the layout pass runs.
enum class RowFlag : std::uint8_t
{
    None,
    Page0,
    Page1,
    Page2,
    Page3,
    Page4,
    Page5,
    Page2d,
    Page2e,
    Page2f
};

enum class Justify : std::uint8_t
{
    Default,
    Left,
    Centred,
    Right
};

// Colour roles a row may set; a role not set keeps the look-and-feel default.
enum Role : std::uint8_t
{
    TextRole,         // label text, toggle text
    ThumbRole,        // slider thumb
    TrackRole,        // slider track
    BackgroundRole,   // slider background, combo-box background
    TickRole,         // toggle tick
    TickDisabledRole, // toggle disabled tick
    NumRoles
};

struct Look
{
    std::uint32_t colour[NumRoles] = {};
    std::uint8_t roles = 0; // bit r set: colour[r] applies
    float fontHeight = 0;   // 0: the default font
    bool bold = false;
    Justify justify = Justify::Default;
};

struct Place
{
    Ctl family{};
    int first = 0; // first member number
    int count = 1;
    bool xFromCentre = false; // x is measured from w / 2
    bool yFromBottom = false; // y is measured from h
    int x = 0, y = 0, w = 0, h = 0;
    int dx = 0, dy = 0; // stride from one member to the next
    RowFlag flag = RowFlag::None;
    Look look;
    bool byConstructor = false; // bounds and look are set by the constructor, not the layout pass

    // Builders, so that the table reads like the layout sheet.
    Place& at(int px, int py)
    {
        x = px;
        y = py;
        return *this;
    }
    Place& atMid(int offset, int py) // x = w / 2 + offset
    {
        xFromCentre = true;
        return at(offset, py);
    }
    Place& fromBottom(int offset) // y = h - offset
    {
        yFromBottom = true;
        y = -offset;
        return *this;
    }
    Place& size(int pw, int ph)
    {
        w = pw;
        h = ph;
        return *this;
    }
    Place& members(int firstNumber, int n, int strideX, int strideY = 0)
    {
        first = firstNumber;
        count = n;
        dx = strideX;
        dy = strideY;
        return *this;
    }
    Place& on(RowFlag f)
    {
        flag = f;
        return *this;
    }
    Place& font(float height, bool isBold = false)
    {
        look.fontHeight = height;
        look.bold = isBold;
        return *this;
    }
    Place& left()
    {
        look.justify = Justify::Left;
        return *this;
    }
    Place& centred()
    {
        look.justify = Justify::Centred;
        return *this;
    }
    Place& right()
    {
        look.justify = Justify::Right;
        return *this;
    }
    Place& colour(Role role, std::uint32_t argb)
    {
        look.colour[role] = argb;
        look.roles = static_cast<std::uint8_t>(look.roles | (1u << role));
        return *this;
    }
    Place& text(std::uint32_t c) { return colour(TextRole, c); }
    Place& thumb(std::uint32_t c) { return colour(ThumbRole, c); }
    Place& track(std::uint32_t c) { return colour(TrackRole, c); }
    Place& background(std::uint32_t c) { return colour(BackgroundRole, c); }
    Place& ticks(std::uint32_t tick, std::uint32_t disabled)
    {
        return colour(TickRole, tick).colour(TickDisabledRole, disabled);
    }
    Place& constructorLook()
    {
        byConstructor = true;
        return *this;
    }
};

// The layout sheet: every control except the never-placed "Invert" label.
const std::vector<Place>& layoutTable();

} // namespace gyrelles::editor

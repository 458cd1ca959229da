#pragma once

// Process-wide page state of the editor. Shared by every editor of every plug-in instance in the
// host process, kept across closing and reopening the editor, never saved. Message thread only.

// The page on show: exactly one of page_0 .. page_5 is set.
extern bool page_0;
extern bool page_1;
extern bool page_2;
extern bool page_3;
extern bool page_4;
extern bool page_5;

// Page 2's sub-views: the pitch sliders of range 0..127 (a), 0..12 (b) or 0..24 (c), and the
// parallel (d), legato (e) or ratchet (f) row of per-step toggles.
extern bool page_2a;
extern bool page_2b;
extern bool page_2c;
extern bool page_2d;
extern bool page_2e;
extern bool page_2f;

namespace gyrelles::pages
{

// The flag of page 0 .. 5.
bool& pageFlag(int page);

// The page on show (the lowest set flag), or -1 when none is set.
int currentPage();

// Makes `page` the only set page flag.
void showOnly(int page);

} // namespace gyrelles::pages

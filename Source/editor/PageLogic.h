#pragma once

// Page logic that needs no control: the page switch, the sub-view flags of page 2 and the row
// offset of the layout pass, all working on one editor's page flags.

#include "editor/EditorState.h"
#include "editor/LayoutTable.h"

#include <array>
#include <functional>

namespace gyrelles::editor
{

// The page switch of every frame after the first: the page toggles are checked in page order, and
// each one found on while its page flag is clear makes its page the only one set and calls
// `onSwitch` (several toggles on at once end on the highest page). Returns the number of switches.
int switchPages(PageFlags& pages, const std::array<bool, 6>& toggleOn, const std::function<void()>& onSwitch);

// Recomputes page_2a .. page_2f from the selector toggles ("Octave_All", "Octave_1", "Octave_2" and
// "Parallel", "Legato", "Ratchet", in that order) while page 2 is shown; clears all six otherwise.
// Of each trio, the last toggle found on wins.
void updateSubViewFlags(PageFlags& pages, const std::array<bool, 3>& octaveViewOn,
                        const std::array<bool, 3>& auxRowOn);

// The value, 0 or 1, of the page flag a control's row is offset by.
int rowOffset(const PageFlags& pages, RowFlag flag);

// Whether page 1 shows the "Ratchets" label and the ratchet value box: with the "Ratchet" row
// selector on, or a ratchet loop chosen (box id 2 or more).
bool ratchetsVisible(bool ratchetRowOn, int ratchetLoopId);

} // namespace gyrelles::editor

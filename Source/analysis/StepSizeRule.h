#pragma once

namespace gyrelles::analysis
{

// The "Step Size" id the step-size handler settles on, computed in one go so that the handler writes
// the box at most once, and only when the id differs, and never calls itself without end:
//   1. with "Pitch Sequencer Steps" at or below the id, the step size falls back to 1;
//   2. the stepping paths 5 .. 8 need at least 2;
//   3. the random path 9 (and above) always uses 1.
// `pitchSteps` and `path` are the truncated slider values.
int finalStepSizeId(int currentId, int pitchSteps, int path);

} // namespace gyrelles::analysis

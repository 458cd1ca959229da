#pragma once

#include <string>

namespace gyrelles::analysis
{

// The symbol of a "Sequencer Path" value (truncated): 1 "->" .. 8 "<<->", 9 "???" for the random
// path; anything outside 1 .. 9 gives an empty text.
std::string SequencerPathway(float path);

// A "Pitch Sequencer Range" value as a percentage, e.g. "100%".
std::string NumberToNumber_P(int value);

} // namespace gyrelles::analysis

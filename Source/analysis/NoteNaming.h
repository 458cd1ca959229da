#pragma once

#include <string>

namespace gyrelles::analysis
{

// The label of a pitch-step value: its decimal text when "Add CC" is on (the steps then carry
// controller values), otherwise the name of the nearest pitch class found by the quantiser's search
// over all twelve classes. That is the value's own class for 0 .. 131; -6 .. -1 are named "C" and
// 132 .. 136 "B". Values beyond -6 .. 136 have no name and give an empty text.
std::string NumberToNote(int value, bool addCC);

// The octave number shown beside a note name (60 is octave 5).
int octaveNumber(int value);

} // namespace gyrelles::analysis

#include "ControlTexts.h"

#include <array>

namespace gyrelles::analysis
{

std::string SequencerPathway(float path)
{
    static constexpr std::array<const char*, 10> symbols{"",     "->",   "<-",   "< >",  "<< >>",
                                                         ">-><", "<-<>", ">>-<", "<<->", "???"};
    // The range check comes first so that no out-of-range float is converted to int.
    if (!(path >= 1.0f && path < 10.0f))
        return {};
    return symbols[static_cast<std::size_t>(path)];
}

std::string NumberToNumber_P(int value)
{
    return std::to_string(value) + "%";
}

} // namespace gyrelles::analysis

#pragma once

#include <algorithm>
#include <cstdint>

namespace gyrelles
{

// Status bytes of what the engine sends, all on MIDI channel 1.
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kController = 0xb0;

inline uint8_t dataByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

// Counters that could pass the largest int on absurd relocations stop there.
inline void saturatingIncrement(int& counter)
{
    if (counter < INT32_MAX)
        ++counter;
}

} // namespace gyrelles

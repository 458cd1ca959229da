#pragma once

// How the state fuzz target turns its input into a chunk for setStateInformation, shared with the
// tests that replay the committed seeds. The first byte chooses the form of the rest: even, the
// rest is the chunk as a host hands it over (the framework's binary form, or anything else); odd,
// the rest is XML text, which gets the framework's binary header (magic number, length) and a
// terminating zero byte, so that mutations of the text reach the parser.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

namespace gyrelles::fuzz
{

inline juce::MemoryBlock chunkFromFuzzInput(const std::uint8_t* data, std::size_t size)
{
    juce::MemoryBlock chunk;
    if (size == 0)
        return chunk;
    const auto* rest = data + 1;
    const auto restSize = size - 1;
    if ((data[0] & 1) == 0)
    {
        chunk.append(rest, restSize);
        return chunk;
    }
    juce::MemoryOutputStream out(chunk, false);
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(restSize));
    out.write(rest, restSize);
    out.writeByte(0);
    return chunk;
}

} // namespace gyrelles::fuzz

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/Sequencer.h"

#include <array>

namespace gyrelles
{

// Hands a block's MIDI output to the host in the host's own MidiBuffer, without allocating on the
// audio thread: the engine's events, and, in a block that passes the incoming events on, those
// after them, up to the most events a host takes from one block (BlockOutput::kCapacity).
//
// Ownership: JUCE's plug-in wrappers keep one MidiBuffer per instance and hand it over every block,
// reserved for about 227 events. The first block fills `spare` (reserved off the audio thread) and
// swaps its storage into the host's buffer, which keeps and owns it from then on; later blocks
// write into the host's buffer in place. `storageWithHost` only remembers where that storage was,
// to tell whether the host still holds it after a new reservation: it is compared, never read
// through, so a host that grows, frees or replaces its buffer leaves no dangling read here.
//
// Length: a host's MidiBuffer carries messages of up to 65,535 bytes (its events have a 16-bit
// size; the VST3 wrapper drops a longer SysEx from the host before the plug-in sees it). Passed
// events that fit the reserve beside the engine's are copied through it; a block with more
// (several of the longest SysEx messages) is rearranged in place inside the host's buffer, which
// already holds them, so every message the host delivered goes on whatever its length.
class MidiHandOver
{
public:
    // Room for the engine's fullest block and one of the longest messages beside it.
    static constexpr int kReservedBytes = 1 << 17;

    // Off the audio thread (construction, prepareToPlay).
    void reserve();
    // On the audio thread: replaces `midi`'s events by the block's output.
    void handOver(const BlockOutput& out, juce::MidiBuffer& midi);

private:
    void passInPlace(const BlockOutput& out, juce::MidiBuffer& midi);

    juce::MidiBuffer spare, passed;
    const juce::uint8* spareStorage = nullptr;             // spare's reserved storage, while it has it
    const juce::uint8* storageWithHost = nullptr;          // that storage once swapped into the host's buffer
    std::array<MidiOut, BlockOutput::kCapacity> ordered{}; // the engine's events in time order
};

} // namespace gyrelles

#pragma once

// The editor's typed handles to the processor's display cells. They draw nothing and are never
// added to the editor's hierarchy. Readers load the cell and truncate it towards zero; the one
// writer (the loop length) stores with an atomic exchange.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace gyrelles::editor
{

class DisplayCell : public juce::Component
{
public:
    explicit DisplayCell(std::atomic<float>& cellToUse) : cell(cellToUse) {}
    ~DisplayCell() override = default;

    // Each cell is a value of its own; nothing else is handed over through it, so the accesses
    // need no ordering beyond their own atomicity.
    int value() const { return static_cast<int>(cell.load(std::memory_order_relaxed)); }
    void publish(int newValue) { cell.exchange(static_cast<float>(newValue), std::memory_order_relaxed); }

protected:
    std::atomic<float>& cell;
};

} // namespace gyrelles::editor

#define GYRELLES_DISPLAY_COMPONENT(ClassName)                                                                \
    class ClassName : public gyrelles::editor::DisplayCell                                                   \
    {                                                                                                        \
    public:                                                                                                  \
        explicit ClassName(std::atomic<float>& cellToUse) : DisplayCell(cellToUse) {}                        \
        ~ClassName() override = default;                                                                     \
    };

// Tick count inside the master loop (engine → editor).
GYRELLES_DISPLAY_COMPONENT(CurrentClockMaster)
// Number of master loops run (engine → editor).
GYRELLES_DISPLAY_COMPONENT(CurrentLoopMaster)
// Current pitch step plus 1 (engine → editor).
GYRELLES_DISPLAY_COMPONENT(CurrentPitchStep)
// Current velocity step (engine → editor).
GYRELLES_DISPLAY_COMPONENT(CurrentVelocityStep)
// Host tempo (engine → editor).
GYRELLES_DISPLAY_COMPONENT(CurrentBPM)
// The loop length the editor computes (editor → engine).
GYRELLES_DISPLAY_COMPONENT(CurrentLCM)
// Reserved; neither read nor written by the editor.
GYRELLES_DISPLAY_COMPONENT(CurrentCPU)

#undef GYRELLES_DISPLAY_COMPONENT

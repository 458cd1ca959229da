#pragma once

#include "EngineRandom.h"
#include "Euclid.h"
#include "EventQueue.h"
#include "NoteShaping.h"
#include "ParameterTable.h"
#include "PitchPath.h"
#include "TickClock.h"

#include <atomic>
#include <cstdint>

namespace gyrelles
{

// One incoming MIDI event of a block. status 0 marks a message the sequencer does not read
// (system exclusive, meta); it still counts as an event for the external clock.
struct MidiIn
{
    int offset = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// One outgoing event, at a sample offset inside the current block. `passed` marks an incoming
// event handed on unchanged (the release of a note that was passed through earlier).
struct MidiOut
{
    int offset = 0;
    uint8_t bytes[3] = {0, 0, 0};
    bool passed = false;
};

// The events a block hands to the host: the engine's own in time order, then passed-on releases.
struct BlockOutput
{
    // The most events a host takes in one block; the engine's own never exceed it (the event queue
    // is smaller by the room a block's direct events need).
    static constexpr int kCapacity = 2048;
    MidiOut events[kCapacity];
    int count = 0;

    // Appends an event unless the block is full.
    void add(int offset, uint8_t status, uint8_t data1, uint8_t data2, bool passed = false)
    {
        if (count == kCapacity)
            return;
        events[count++] = {offset, {status, data1, data2}, passed};
    }
    // True when the host's incoming events stay in the buffer (a tick while stopped, a bypassed
    // block); the events above are then added to them. Otherwise they replace the incoming events.
    bool passThrough = false;
};

// Receives the engine's own parameter changes (recording, held chords), in plain values.
class ParameterWriter
{
public:
    virtual ~ParameterWriter() = default;
    virtual void writeParameter(int index, float plainValue) = 0;
};

// The cells the editor reads, written atomically.
struct DisplayCells
{
    std::atomic<float>* clockMaster = nullptr;
    std::atomic<float>* loopMaster = nullptr;
    std::atomic<float>* pitchStep = nullptr;
    std::atomic<float>* velocityStep = nullptr;
    std::atomic<float>* bpm = nullptr;
    std::atomic<float>* lcm = nullptr;
};

// Where the sequencer stands after the last block, for tests and tools.
struct SequencerView
{
    int masterTick = 1;
    int masterLoopCount = 1;
    int pitchStep = 0;
    int velocityStep = 0;
    int rhythmPosition[4] = {};
    int catchUpTicks = 0; // boundaries replayed by the last relocation
};

// The working values a step refreshes from the parameters (loadArrays). Whole numbers are
// truncated towards zero, switches are on when not 0; per-step arrays are indexed from 1.
struct StepSettings
{
    int velocityValues[10] = {}; // 0 master, 1 .. 8 steps, 9 compress
    int pitchValues[22] = {};
    int legatoSteps[22] = {};
    int ratchetSteps[22] = {};
    int killSteps[22] = {1}; // entry 0 always 1: the reset position counts as killed
    int muteSteps[22] = {1};
    int velocityMuteSteps[9] = {};
    QuantiserScale quantiserInclude;
    int quantiserNoteCount = 0;
    float swingAmount = 0.0f;
    int ratchetCount = 0;
    float velocityMaster = 0.0f, velocityCompress = 0.0f;
    int velocitySteps = 0, pitchSteps = 0, gateLength = 0, sequencerPath = 0;
    float pitchRange = 0.0f;
    int transpose = 0;
    bool invertPitches = false;
    int humanise = 0;
    bool quantiserOn = false;
    int compressAbout = 0;
    int ccControllerNumber = 0;
    int stepSize = 0, legatoLoopLength = 0, ratchetLoopLength = 0, masterLoopLength = 0;
    bool recordOn = false;
};

// The input mode switches, read at every block and refreshed by every step.
struct ModeSwitches
{
    bool fxOnly = false, internalOnly = false, externalOnly = false, addCc = false;
    bool bassNote = false, chord = false;

    bool internalClock() const { return internalOnly || addCc || bassNote || chord; }
    bool noteClock() const { return externalOnly || fxOnly; }
    bool euclideanSequencers() const { return internalOnly || externalOnly || addCc || bassNote || chord; }
    bool controllerLayer() const { return addCc && !fxOnly; }
};

// The sequencing engine: follows the host transport block by block, finds the sixteenth ticks,
// runs the Euclidean, pitch and velocity sequencers at each and emits notes on MIDI channel 1.
// Works on fixed arrays only: no allocation, lock or unbounded loop, safe on the audio thread.
class Sequencer
{
public:
    Sequencer(const std::atomic<float>* const* rawParameters, DisplayCells cells);

    // One block: the host's transport and incoming events (any range of MidiIn, in time order) in,
    // the block's output out. The engine's own parameter changes go to `parameterWriter` (may be
    // null).
    template <typename Incoming>
    void processBlock(const HostPosition& host, const Incoming& incoming, BlockOutput& out,
                      ParameterWriter* parameterWriter)
    {
        beginBlock(host, out, parameterWriter, incoming.begin() != incoming.end());
        for (const MidiIn e : incoming)
            handleIncoming(e);
        endBlock(out);
        for (const MidiIn e : incoming)
            settlePassedNote(e, out);
    }

    // A block while the host bypasses the plug-in: every incoming event passes, and the first such
    // block ends every note the engine still sounds.
    template <typename Incoming> void bypassBlock(int numSamples, const Incoming& incoming, BlockOutput& out)
    {
        beginBypassedBlock(numSamples, out);
        for (const MidiIn e : incoming)
            settlePassedNote(e, out);
    }

    // Asks the next block to end every sounding note first (the host released its resources).
    void requestRelease() { releaseRequested.store(true, std::memory_order_relaxed); }

    // Restarts the engine's random source from `seed` (tests).
    void seedRandom(uint32_t seed) { random.reseed(seed); }

    SequencerView view() const;

    // Refreshes the step settings from the parameters, as the next step will.
    void loadArrays();
    const StepSettings& settings() const { return set; }
    // Read-only names of three settings, read back by the processor's parameter-write test.
    const int (&pitchValues)[22] = set.pitchValues;
    const int (&velocityValues)[10] = set.velocityValues;
    const int& pitchSteps = set.pitchSteps;

private:
    // The host's values for the current block, and the ticks found in it.
    struct Transport
    {
        HostPosition host; // as the host gave it for this block
        int blockSamples = 0;
        bool playing = false, wasPlaying = false, bypassed = false;
        float bpm = 0.0f; // 0 when the host gives no usable tempo
        double samplesPerSixteenth = 0.0, beatsPerSample = 0.0;
        double derivedFromBpm = -1.0, derivedFromRate = -1.0; // what the two values above follow
        bool positionKnown = false;
        double currentPpq = 0.0, previousPpq = 0.0;
        double previousBlockBeats = 0.0; // length of the previous block with a position
        int catchUpTicks = 0;
        int64_t blockStart = 0; // absolute sample of the block's first sample
        TickClock clock;
        int tickOffsets[TickClock::kMaxTicksPerBlock] = {};
        int tickCount = 0;
        bool tickOutputPending = false;
        float tickSampleOffset = 0.0f;
    };

    struct MasterLoop
    {
        int tick = 1;
        int count = 1;
        int autoLength = 0;
    };

    struct Rhythm
    {
        EuclidSeq seq[4];
        EuclidPrev prev[4];
        bool changed[4] = {}; // a setting changed since the pattern was built
        int hitSum = 0;
        StepKind kind = StepKind::Play;
    };

    enum class LegatoRelease
    {
        None,
        Emitted,       // the pending legato note's release was staged at this step
        EmittedDropped // ... and the step was dropped, so the note stays pending
    };

    // Velocity, note, timing and length of the step being made, and the legato note left sounding.
    struct Articulation
    {
        int velocityStep = 0;
        float velocityRaw = 0.0f;
        int velocityOut = 0;
        int humaniseVelocity = 0; // this note's humanise share of the velocity
        int noteOut = 0;
        int playedPitchStep = 0;
        float swingDelay = 0.0f;
        float noteOnTime = 0.0f, noteOffTime = 0.0f;
        int ratchetInterval = 0, ratchetRemaining = 0, ratchetNote = 0;
        int ratchetLoopPos = 1, legatoLoopPos = 1;
        bool ratchetThisStep = false, legatoThisStep = false;
        bool heldThisStep = false; // this step's note was held as legato
        bool legatoPending = false;
        int legatoPendingNote = -1;
        LegatoRelease release = LegatoRelease::None;
        bool nextLegatoPending = false;
        int nextLegatoPendingNote = -1;
    };

    // What the incoming events of the block leave for the input modes.
    struct Inputs
    {
        int eventCount = 0;
        int incomingNote = 0, incomingVelocity = 0;   // "FX Only"
        int ccLayerInNote = 0, ccLayerInVelocity = 0; // "Add CC", this block
        int ccLayerNote = 0, ccLayerVelocity = 0;     // "Add CC", the current step
        bool ccReceived = false;
        int ccNumber = 0, ccValue = 0;
        int bassNote = 0;         // "ARP 1"
        bool heldNotes[128] = {}; // "ARP 2"
        int chordLastNote = 0;
        bool chordChanged = false;
        // Note-ons passed through to the host, per channel and key: their releases pass too.
        uint16_t passedNotes[16][128] = {};
        bool passing = false;
    };

    struct Recorder
    {
        int step = 1;
        bool held = false;
        int note = 0, velocity = 0;
    };

    // Events waiting for their block, and the step's own before they join them.
    struct Schedule
    {
        EventQueue pending;
        static constexpr int kStagedCapacity = 64;
        TimedMidi staged[kStagedCapacity];
        int stagedCount = 0;
        int64_t lastNoteOnTime[128];
        bool releaseDue = false;
    };

    // Parameters
    float param(int index) const;
    int whole(int index) const;
    bool on(int index) const { return param(index) != 0.0f; }
    void readModeSwitches();
    void loadRhythmSettings();

    // Block stages
    void beginBlock(const HostPosition& host, BlockOutput& out, ParameterWriter* parameterWriter,
                    bool hasIncoming);
    void readHost(const HostPosition& host);
    void releaseIfDue(BlockOutput& out);
    void checkTransport(const HostPosition& host);
    void sequenceReset();
    void catchUp();
    void handleIncoming(const MidiIn& e);
    void recordIncoming(bool isNoteOn, bool isNoteOff, int note, int velocity);
    void stopRecording();
    void writeModeParameters();
    void endBlock(BlockOutput& out);
    void decideStoppedOutput(BlockOutput& out);
    void deliverDue(BlockOutput& out);
    void releaseSounding(BlockOutput& out);
    void beginBypassedBlock(int numSamples, BlockOutput& out);
    void settlePassedNote(const MidiIn& e, BlockOutput& out);

    // Step stages, in the order a step runs them
    void runStep(BlockOutput& out, bool withBlockController);
    void advanceMasterLoop();
    void runRhythm();
    void takeModeInputs();
    void advanceVelocity();
    void advancePitchStep();
    void advanceArticulationLoops();
    void shapeStepNote();
    void timeStepNote();
    void releasePendingLegato();
    void emitStep();
    void emitNote(uint8_t velocity);
    bool holdAsLegato();
    void finishStep(BlockOutput& out, bool withBlockController);

    void advancePitch();
    PathSettings pathSettings();
    void stage(float time, uint8_t status, uint8_t data1, uint8_t data2);
    bool commitStaged(BlockOutput& out);
    void publish(std::atomic<float>* cell, float value);

    const std::atomic<float>* const* raw;
    float defaults[kNumParameters] = {};
    DisplayCells cells;
    ParameterWriter* writer = nullptr; // the current block's
    std::atomic<bool> releaseRequested{false};

    StepSettings set;
    ModeSwitches modes;
    Transport transport;
    MasterLoop master;
    Rhythm rhythm;
    PitchPath path;
    Articulation art;
    Inputs inputs;
    Recorder recorder;
    Schedule schedule;
    EngineRandom random;
};

} // namespace gyrelles

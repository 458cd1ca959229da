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

// The events a block hands to the host, in time order.
struct BlockOutput
{
    // The most events a host takes in one block; the engine's own events never exceed it (the
    // event queue is smaller by the room a block's direct events need).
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
    // True when the host's incoming events stay in the buffer (a tick while stopped); the events
    // above are then added to them. Otherwise they replace the incoming events.
    bool passThrough = false;
};

// Receives the engine's own parameter changes (recording, held chords), in plain values.
class ParameterWriter
{
public:
    virtual ~ParameterWriter() = default;
    virtual void writeParameter(int index, float plainValue) = 0;
};

// The cells the editor reads, written with atomic exchanges.
struct DisplayCells
{
    std::atomic<float>* clockMaster = nullptr;
    std::atomic<float>* loopMaster = nullptr;
    std::atomic<float>* pitchStep = nullptr;
    std::atomic<float>* velocityStep = nullptr;
    std::atomic<float>* bpm = nullptr;
    std::atomic<float>* lcm = nullptr;
};

// The sequencing engine: follows the host transport block by block, finds sixteenth ticks, runs
// the Euclidean, pitch and velocity sequencers and emits notes on MIDI channel 1. Works on fixed
// arrays only; safe to call on the audio thread.
class Sequencer
{
public:
    Sequencer(const std::atomic<float>* const* rawParameters, DisplayCells cells);

    // One block: the host's transport and incoming events (any range of MidiIn, in time order) in,
    // the block's output out. The engine's own parameter changes go to `writer` (may be null).
    template <typename Incoming>
    void processBlock(const HostPosition& host, const Incoming& incoming, BlockOutput& out,
                      ParameterWriter* parameterWriter)
    {
        beginBlock(host, out, parameterWriter);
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
    void requestRelease() { releaseRequested.store(true); }

    // Restarts the engine's random source from `seed` (tests).
    void seedRandom(uint32_t seed) { random.reseed(seed); }

    // ---- working fields (public for tests and the editor-independent tools) ----
    int blockSamples = 0;
    float sampleRate = 0.0f;
    bool hostPlaying = false;
    float hostBpm = 0.0f;
    double samplesPerBeat = 0.0;
    double samplesPerSixteenth = 0.0;
    double beatsPerSample = 0.0;
    double currentPpq = 0.0;
    double previousPpq = 0.0;
    double previousBlockBeats = 0.0; // length of the previous block with a position, in beats
    int catchUpTicks = 0;
    bool tickOutputPending = false;
    float tickSampleOffset = 0.0f;
    int masterTick = 1;
    int masterLoopCount = 1;
    int masterLoopLength = 0;
    int autoLoopLength = 0;
    int stepKind = 0;
    bool ccReceived = false;
    int ccNumber = 0, ccValue = 0;

    // refreshed by loadArrays
    int velocityValues[10] = {};
    int pitchValues[22] = {};
    int legatoSteps[22] = {};
    int ratchetSteps[22] = {};
    int killSteps[22] = {1};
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
    bool fxOnlyMode = false, internalOnlyMode = false, externalOnlyMode = false, addCcMode = false;
    bool bassNoteMode = false, chordMode = false, recordOn = false;
    int ccControllerNumber = 0;
    int stepSize = 0, legatoLoopLength = 0, ratchetLoopLength = 0;

    // Euclidean sequencers
    EuclidSeq euclid[4];
    EuclidPrev euclidPrev[4];
    bool euclidChanged[4] = {};
    int euclidHitSum = 0;

    // pitch and velocity sequencers, note output
    PitchPath path;
    int velocityStep = 0;
    float velocityRaw = 0.0f;
    int velocityOut = 0;
    int humaniseVelocity = 0; // this note's humanise share of the velocity
    int noteOut = 0;
    float swingDelay = 0.0f;
    float noteOnTime = 0.0f, noteOffTime = 0.0f;
    int ratchetInterval = 0, ratchetRemaining = 0, ratchetNote = 0;
    int ratchetLoopPos = 1, legatoLoopPos = 1;
    bool ratchetThisStep = false;
    int legatoThisStep = 0;
    int legatoPending = 0, legatoPendingNote = -1;
    int legatoReleaseState = 0;
    int nextLegatoPending = 0, nextLegatoPendingNote = -1;
    int playedPitchStep = 0;

    // input modes
    int incomingNote = 0, incomingVelocity = 0;
    int ccLayerNote = 0, ccLayerVelocity = 0;
    int ccLayerInNote = 0, ccLayerInVelocity = 0;
    int bassNote = 0;
    bool heldNotes[128] = {};
    int chordLastNote = 0;
    bool chordChanged = false;
    int recordStep = 1;
    bool recordNoteHeld = false;
    int recordNote = 0, recordVelocity = 0;

    int64_t blockStartSample = 0; // absolute time of the block's first sample
    int64_t lastNoteOnTime[128];
    TickClock clock;
    EventQueue pending;

    void loadArrays();
    void sequenceReset();
    void catchUp();
    void runStep(BlockOutput& out, bool withBlockController = true);
    void sortEuclideanSequencer_1();
    void sortEuclideanSequencer_2();
    void sortEuclideanSequencer_3();
    void sortEuclideanSequencer_4();

private:
    float param(int index) const;
    int whole(int index) const;
    bool on(int index) const { return param(index) != 0.0f; }
    void beginBlock(const HostPosition& host, BlockOutput& out, ParameterWriter* writer);
    void handleIncoming(const MidiIn& e);
    void endBlock(BlockOutput& out);
    void beginBypassedBlock(int numSamples, BlockOutput& out);
    void settlePassedNote(const MidiIn& e, BlockOutput& out);
    void recordIncoming(bool isNoteOn, bool isNoteOff, int note, int velocity);
    void stopRecording();
    void readModeSwitches();
    bool euclidModesOn() const;
    bool internalClockOn() const;
    void writeModeParameters();
    void advancePitch();
    void sortEuclideanSequencer(int index);
    PathSettings pathSettings();
    void stage(float time, uint8_t status, uint8_t data1, uint8_t data2);
    void commitStaged(BlockOutput& out);
    void deliverDue(BlockOutput& out);
    void releaseSounding(BlockOutput& out);

    const std::atomic<float>* const* raw;
    float defaults[kNumParameters] = {};
    DisplayCells cells;
    ParameterWriter* writer = nullptr; // the current block's
    EngineRandom random;

    // The ticks of the current block, as sample offsets.
    int tickOffsets[TickClock::kMaxTicksPerBlock] = {};
    int tickCount = 0;

    // Incoming note-ons passed through to the host, per channel and key, whose releases must pass
    // too whatever the block does with its other events.
    uint16_t passedNotes[16][128] = {};
    bool passing = false;  // this block's incoming events are passed on
    bool bypassed = false; // the previous block was bypassed
    bool releaseDue = false;

    // The events of the step being built; they reach the queue only when the step sounds.
    static constexpr int kStagedCapacity = 64;
    TimedMidi staged[kStagedCapacity];
    int stagedCount = 0;
    bool wasPlaying = false;
    std::atomic<bool> releaseRequested{false};
};

} // namespace gyrelles

// The block stages of the engine: host values, transport check and catch-up, the tick search,
// incoming MIDI and the engine's own parameter writes, and the block's output.
#include "Sequencer.h"

#include "MidiBytes.h"

#include <algorithm>
#include <cmath>

namespace gyrelles
{
namespace
{

// The longest stretch of a catch-up replayed tick by tick; anything before it is skipped to the
// last master-loop restart, which leaves the same positions without an unbounded loop.
constexpr int64_t kCatchUpReplay = 4096;

} // namespace

Sequencer::Sequencer(const std::atomic<float>* const* rawParameters, DisplayCells displayCells)
    : raw(rawParameters), cells(displayCells)
{
    const auto& table = parameterTable();
    for (std::size_t i = 0; i < kNumParameters; ++i)
        defaults[i] = table[i].defaultValue;
    for (auto& t : schedule.lastNoteOnTime)
        t = INT64_MIN;
}

SequencerView Sequencer::view() const
{
    SequencerView v;
    v.masterTick = master.tick;
    v.masterLoopCount = master.count;
    v.pitchStep = path.pitchStep;
    v.velocityStep = art.velocityStep;
    for (int s = 0; s < 4; ++s)
        v.rhythmPosition[s] = rhythm.seq[s].position;
    v.catchUpTicks = transport.catchUpTicks;
    return v;
}

void Sequencer::publish(std::atomic<float>* cell, float value)
{
    cell->store(value, std::memory_order_relaxed);
}

// ---- Parameters ----

// A value that is not a finite number (a damaged state chunk, odd automation) reads as the
// parameter's default.
float Sequencer::param(int index) const
{
    const float v = raw[index]->load(std::memory_order_relaxed);
    return std::isfinite(v) ? v : defaults[index];
}

int Sequencer::whole(int index) const
{
    // Parameter values sit on a 0.01 grid; the small bias keeps a stored 60 that reads back as
    // 59.999996 at 60 before truncating towards zero.
    const float v = std::clamp(param(index), -1.0e9f, 1.0e9f);
    return static_cast<int>(v + (v >= 0.0f ? 1.0e-3f : -1.0e-3f));
}

void Sequencer::readModeSwitches()
{
    modes.fxOnly = on(param::midiControl11);
    modes.internalOnly = on(param::midiControl13);
    modes.externalOnly = on(param::midiControl14);
    modes.addCc = on(param::midiControl17);
    modes.bassNote = on(param::arpeggiator1);
    modes.chord = on(param::arpeggiator2);
}

void Sequencer::loadArrays()
{
    for (int n = 0; n <= 9; ++n)
        set.velocityValues[n] = whole(param::midiVolume(n));
    for (int n = 1; n <= 21; ++n)
    {
        set.pitchValues[n] = whole(param::midiPitch(n));
        set.legatoSteps[n] = on(param::midiLegato(n)) ? 1 : 0;
        set.ratchetSteps[n] = on(param::midiRatchet(n)) ? 1 : 0;
        set.killSteps[n] = on(param::midiSequencer(n)) ? 1 : 0;
        set.muteSteps[n] = on(param::midiSequencer(n + 21)) ? 1 : 0;
    }
    set.killSteps[0] = 1;
    set.muteSteps[0] = 1;
    for (int n = 1; n <= 8; ++n)
        set.velocityMuteSteps[n] = on(param::midiVelocityMute(n)) ? 1 : 0;
    set.quantiserNoteCount = 0;
    for (int n = 1; n <= 12; ++n)
    {
        set.quantiserInclude.include[n - 1] = on(param::midiQuantiser(n));
        set.quantiserNoteCount += set.quantiserInclude.include[n - 1] ? 1 : 0;
    }
    set.swingAmount = param(param::midiSwing) / 100.0f;
    set.ratchetCount = whole(param::ratchetValue);
    set.velocityMaster = param(param::midiVolume(0));
    set.velocityCompress = param(param::midiVolume(9));
    set.velocitySteps = std::min(whole(param::midiControl1), 8);
    set.pitchSteps = std::min(whole(param::midiControl2), 21);
    set.gateLength = whole(param::midiControl3);
    set.sequencerPath = std::min(whole(param::midiControl4), 9);
    set.pitchRange = param(param::midiControl5);
    set.transpose = whole(param::midiControl6);
    set.invertPitches = on(param::midiControl7);
    set.humanise = whole(param::midiControl8);
    set.quantiserOn = on(param::midiControl9);
    set.compressAbout = whole(param::midiControl10);
    readModeSwitches();
    set.ccControllerNumber = whole(param::addController) - 1;
    set.stepSize = whole(param::stepSize);
    set.legatoLoopLength = whole(param::legatoLoop);
    set.ratchetLoopLength = whole(param::ratchetLoop);
    set.masterLoopLength = whole(param::masterLoop);
    const bool wasRecording = set.recordOn;
    set.recordOn = on(param::recordSequencer);
    if (wasRecording && !set.recordOn)
    {
        // A key held when recording went off is forgotten: its release may never come while
        // recording is on again.
        recorder.held = false;
        recorder.note = 0;
        recorder.velocity = 0;
    }
    loadRhythmSettings();
}

void Sequencer::loadRhythmSettings()
{
    for (int s = 0; s < 4; ++s)
    {
        EuclidSeq& e = rhythm.seq[s];
        EuclidPrev& prev = rhythm.prev[s];
        prev = {e.type, e.length, e.pulses, e.offset, e.speed, e.inverted, e.reversed};
        const int seq = s + 1;
        e.type = whole(param::euclideanType(seq));
        e.length = std::clamp(whole(param::euclideanBeats(seq)), 2, 34);
        e.pulses = whole(param::euclideanSteps(seq));
        e.speed = std::clamp(whole(param::euclideanSpeed(seq)), 1, 16);
        e.offset = whole(param::euclideanOffset(seq));
        e.inverted = on(param::euclideanInverted(seq));
        e.reversed = on(param::euclideanReversed(seq));
        // A change stays marked until the pattern is rebuilt: steps that do not run the sequencers
        // ("FX Only") must not lose it.
        rhythm.changed[s] = rhythm.changed[s] || prev.type != e.type || prev.length != e.length ||
                            prev.pulses != e.pulses || prev.speed != e.speed || prev.offset != e.offset ||
                            prev.inverted != e.inverted || prev.reversed != e.reversed;
    }
}

// ---- Block start ----

void Sequencer::beginBlock(const HostPosition& host, BlockOutput& out, ParameterWriter* parameterWriter,
                           bool hasIncoming)
{
    out.count = 0;
    out.passThrough = false;
    writer = parameterWriter;
    transport.bypassed = false;

    readHost(host); // 1, 2
    releaseIfDue(out);
    checkTransport(host); // 3

    // 4, 5: the internal clock. While the transport is stopped a boundary in the block only decides
    // whether incoming events pass; that is looked up at the end of a block that has any, and a
    // stopped block without incoming events needs not even the mode switches.
    transport.tickCount = 0;
    transport.tickOutputPending = false;
    transport.tickSampleOffset = 0.0f;
    inputs.ccReceived = false;
    inputs.ccNumber = 0;
    inputs.ccValue = 0;
    if (transport.playing || hasIncoming)
        readModeSwitches();
    if (transport.playing && transport.positionKnown && modes.internalClock())
    {
        transport.tickCount = transport.clock.findTicks(host, transport.tickOffsets);
        transport.tickOutputPending = transport.tickCount > 0;
    }

    // 6: incoming MIDI (handleIncoming per event) starts from nothing
    inputs.eventCount = 0;
    inputs.incomingNote = inputs.incomingVelocity = 0;
    inputs.ccLayerInNote = inputs.ccLayerInVelocity = 0;
}

// Missing or absurd host values count as none.
void Sequencer::readHost(const HostPosition& host)
{
    transport.host = host;
    transport.blockSamples = std::max(host.numSamples, 0);
    transport.playing = host.playing;
    transport.positionKnown = host.hasPpq && positionUsable(host.ppq);
    const double bpm = host.hasTempo ? host.bpm : 0.0;
    if (bpm == transport.derivedFromBpm && host.sampleRate == transport.derivedFromRate)
        return; // same tempo and rate as the previous block
    transport.derivedFromBpm = bpm;
    transport.derivedFromRate = host.sampleRate;
    const bool tempoValid = tempoUsable(bpm);
    const double samplesPerBeat =
        (tempoValid && sampleRateUsable(host.sampleRate)) ? 60.0 / bpm * host.sampleRate : 0.0;
    transport.bpm = tempoValid ? static_cast<float>(bpm) : 0.0f;
    transport.beatsPerSample = samplesPerBeat > 0.0 ? 1.0 / samplesPerBeat : 0.0;
    transport.samplesPerSixteenth = samplesPerBeat * 0.25;
    publish(cells.bpm, transport.bpm);
}

// Every sounding note ends, at the start of the first block with samples, when the transport stops
// or the host released its resources.
void Sequencer::releaseIfDue(BlockOutput& out)
{
    if (releaseRequested.load(std::memory_order_relaxed) &&
        releaseRequested.exchange(false, std::memory_order_relaxed))
        schedule.releaseDue = true;
    if (transport.wasPlaying && !transport.playing)
        schedule.releaseDue = true;
    transport.wasPlaying = transport.playing;
    if (schedule.releaseDue && transport.blockSamples > 0)
    {
        releaseSounding(out);
        schedule.releaseDue = false;
    }
}

// Without a position there is no transport information: nothing resets.
void Sequencer::checkTransport(const HostPosition& host)
{
    if (!transport.positionKnown)
        return;
    transport.previousPpq = transport.currentPpq;
    transport.currentPpq = host.ppq;
    if (transport.currentPpq == 0.0)
    {
        sequenceReset();
        transport.previousPpq = 0.0;
        transport.clock.resetBefore(0.0);
    }
    else if (transport.previousPpq > transport.currentPpq ||
             transport.currentPpq > transport.previousPpq + transport.previousBlockBeats + 0.5)
    {
        // Back, or forward by more than half a beat beyond where the previous block ended (a block
        // longer than half a beat is no jump).
        sequenceReset();
        catchUp();
        transport.clock.resetBefore(transport.currentPpq);
    }
    transport.previousBlockBeats = transport.blockSamples * transport.beatsPerSample;
}

void Sequencer::sequenceReset()
{
    art.velocityStep = 0;
    path.pitchStep = 0;
    art.legatoLoopPos = 1;
    art.ratchetLoopPos = 1;
    for (auto& e : rhythm.seq)
        e.position = 0;
    master.tick = 0;
    path.pathPhase = 1;
    if (!transport.playing)
    {
        publish(cells.clockMaster, 1.0f);
        publish(cells.loopMaster, 1.0f);
        publish(cells.pitchStep, 1.0f);
        master.tick = 1;
        master.count = 1;
    }
}

// The sequence fast-forwarded to the new position: the Euclidean positions and the pitch step
// where steady play would have left them. Nothing sounds.
void Sequencer::catchUp()
{
    master.count = 1;
    const double ticks = std::floor(transport.currentPpq * 4.0);
    if (ticks < 0.0)
        return;
    // Positions beyond any real song still end here rather than in a loop of billions.
    const int64_t total = static_cast<int64_t>(std::min(ticks, 1.0e15)) + 1;
    transport.catchUpTicks = static_cast<int>(std::min<int64_t>(total - 1, INT32_MAX));
    const int loopParam = whole(param::masterLoop);

    int64_t local[4] = {0, 0, 0, 0};
    int64_t done = 0;

    // Skip ahead to just before the last master-loop restart ahead of the final stretch: a restart
    // clears the pitch step and path phase, so only the ticks from it on decide where the sequence
    // stands, and the rhythm positions simply wrap around their cycles.
    if (total > kCatchUpReplay)
    {
        const int64_t limit = total - kCatchUpReplay;
        const int64_t period = loopParam <= 1 ? 1 : loopParam - 1;
        const int64_t first = loopParam <= 1 ? 1 : std::max<int64_t>(1, loopParam - master.tick);
        if (limit >= first)
        {
            const int64_t lastRestart = first + ((limit - first) / period) * period; // 1-based tick
            done = lastRestart - 1;
            const int64_t skippedRestarts = (lastRestart - first) / period;
            if (skippedRestarts == 0)
                master.tick += static_cast<int>(done);
            else
            {
                master.tick = loopParam <= 1 ? 1 : loopParam - 1;
                master.count =
                    transport.playing
                        ? static_cast<int>(std::min<int64_t>(master.count + skippedRestarts, INT32_MAX))
                        : 2;
            }
            for (int s = 0; s < 4; ++s)
                if (rhythm.seq[s].type >= 2)
                    local[s] = done % (rhythm.seq[s].length * rhythm.seq[s].speed);
        }
    }

    for (int64_t i = done; i < total; ++i)
    {
        ++master.tick;
        if (master.tick >= loopParam)
        {
            sequenceReset();
            master.tick = 1;
            saturatingIncrement(master.count);
        }
        bool wantsAdvance = false;
        for (int s = 0; s < 4; ++s)
        {
            const EuclidSeq& e = rhythm.seq[s];
            if (e.type < 2)
                continue;
            if (e.pattern[local[s]] == 1 && (e.type == 2 || e.type == 4))
                wantsAdvance = true;
            if (++local[s] >= e.length * e.speed)
                local[s] = 0;
        }
        if (wantsAdvance)
            advancePitch();
    }
    for (int s = 0; s < 4; ++s)
        rhythm.seq[s].position = static_cast<int>(local[s]);
}

// ---- Incoming MIDI ----

void Sequencer::handleIncoming(const MidiIn& e)
{
    const uint8_t kind = e.status & 0xf0;
    const bool isNoteOn = kind == 0x90 && e.data2 > 0;
    const bool isNoteOff = kind == 0x80 || (kind == 0x90 && e.data2 == 0);
    const int note = e.data1 & 0x7f;
    const int velocity = e.data2 & 0x7f;
    ++inputs.eventCount;

    if (kind == 0xb0)
    {
        inputs.ccReceived = true;
        inputs.ccNumber = e.data1 & 0x7f;
        inputs.ccValue = e.data2 & 0x7f;
    }
    // Note clock: the block ticks, at offset 0, exactly when its last event is a note-on.
    if (modes.noteClock())
    {
        transport.tickCount = 0;
        transport.tickOutputPending = false;
        transport.tickSampleOffset = 0.0f;
        if (isNoteOn)
        {
            transport.tickOffsets[0] = 0;
            transport.tickCount = 1;
            transport.tickOutputPending = true;
            if (modes.fxOnly)
            {
                inputs.incomingNote = note;
                inputs.incomingVelocity = velocity;
            }
        }
    }
    if (modes.addCc && isNoteOn)
    {
        inputs.ccLayerInNote = note;
        inputs.ccLayerInVelocity = velocity;
    }
    if (set.recordOn)
        recordIncoming(isNoteOn, isNoteOff, note, velocity);
    if (modes.bassNote)
    {
        if (isNoteOn)
            inputs.bassNote = note;
        else if (isNoteOff && note == inputs.bassNote)
            inputs.bassNote = 0;
    }
    if (modes.chord && (isNoteOn || isNoteOff))
    {
        inputs.chordLastNote = note;
        inputs.heldNotes[note] = isNoteOn;
        inputs.chordChanged = true;
    }
}

// A played note goes into its step as it starts; the step moves on when it is released, and when
// every active step is filled recording switches itself off at once. Other notes played while one is
// held are ignored.
void Sequencer::recordIncoming(bool isNoteOn, bool isNoteOff, int note, int velocity)
{
    if (recorder.held)
    {
        if (!isNoteOff || note != recorder.note)
            return;
        recorder.held = false;
        ++recorder.step;
        recorder.note = 0;
        recorder.velocity = 0;
        if (recorder.step > set.pitchSteps)
            stopRecording();
        return;
    }
    if (!isNoteOn)
        return;
    recorder.note = note;
    recorder.velocity = velocity;
    recorder.held = true;
    if (recorder.note != 0 && recorder.step <= set.pitchSteps && writer != nullptr)
    {
        writer->writeParameter(param::midiPitch(recorder.step), static_cast<float>(recorder.note));
        if (recorder.step <= 8)
            writer->writeParameter(param::midiVolume(recorder.step), static_cast<float>(recorder.velocity));
    }
}

void Sequencer::stopRecording()
{
    if (writer != nullptr)
        writer->writeParameter(param::recordSequencer, 0.0f);
    set.recordOn = false;
    recorder = Recorder{};
}

// 7: the engine's own parameter writes after the incoming events.
void Sequencer::writeModeParameters()
{
    // "Pitch Sequencer Steps" may have been lowered below the step to record.
    if (set.recordOn && recorder.step > set.pitchSteps)
        stopRecording();
    if (writer == nullptr || !inputs.chordChanged)
        return;
    // Held notes, ascending, become steps 2, 3, ...; the write position wraps after step 21.
    int position = 2;
    for (int note = 0; note <= 126; ++note)
    {
        if (!inputs.heldNotes[note])
            continue;
        writer->writeParameter(param::midiPitch(position), static_cast<float>(note));
        if (++position > 21)
            position = 2;
    }
    writer->writeParameter(param::midiControl2, static_cast<float>(position - 1));
    inputs.chordChanged = false;
}

// ---- Block end ----

void Sequencer::endBlock(BlockOutput& out)
{
    writeModeParameters(); // 7

    // 8: one step per tick while the transport plays; 9: otherwise the block's output
    if (transport.playing && transport.tickCount > 0)
    {
        for (int i = 0; i < transport.tickCount; ++i)
        {
            transport.tickSampleOffset = static_cast<float>(transport.tickOffsets[i]);
            runStep(out, i == 0);
        }
    }
    else
        decideStoppedOutput(out);
    transport.tickOutputPending = false;
    inputs.passing = out.passThrough;

    deliverDue(out);
    transport.blockStart += transport.blockSamples;
    writer = nullptr;
}

// A block without a step passes its incoming events on when a tick was found in it (the transport is
// stopped), and otherwise replaces them by nothing but the block's controller message.
void Sequencer::decideStoppedOutput(BlockOutput& out)
{
    bool tickFound = transport.tickOutputPending;
    const bool noteClockRuled = modes.noteClock() && inputs.eventCount > 0;
    if (!transport.playing && !noteClockRuled && inputs.eventCount > 0 && transport.positionKnown &&
        modes.internalClock())
    {
        int offsets[TickClock::kMaxTicksPerBlock];
        tickFound = transport.clock.findTicks(transport.host, offsets) > 0;
    }
    if (tickFound)
        out.passThrough = true;
    else if (inputs.ccReceived)
    {
        schedule.stagedCount = 0;
        stage(art.noteOnTime, kController, dataByte(inputs.ccNumber), dataByte(inputs.ccValue));
        commitStaged(out);
    }
}

void Sequencer::deliverDue(BlockOutput& out)
{
    // A block of 0 samples may be dropped by the host with everything in it: its events wait.
    if (transport.blockSamples == 0 || schedule.pending.empty())
        return;
    const int64_t start = transport.blockStart;
    const int last = transport.blockSamples - 1;
    schedule.pending.popBefore(
        start + transport.blockSamples,
        [&](const TimedMidi& e)
        {
            const auto offset = std::clamp<int64_t>(e.time - start, 0, last);
            out.add(static_cast<int>(offset), e.bytes[0], e.bytes[1], e.bytes[2]);
        },
        BlockOutput::kCapacity - out.count); // the rest follows in the next block
}

// Note-offs still queued go out now; note-ons that have not started are dropped together with their
// own note-offs, and a pending legato note is released unless its note-on was among them.
void Sequencer::releaseSounding(BlockOutput& out)
{
    int droppedOn[128] = {};
    schedule.pending.drain(
        [&](const TimedMidi& e)
        {
            const int note = e.bytes[1] & 0x7f;
            if (e.isNoteOn())
            {
                ++droppedOn[note];
                return;
            }
            if (e.isNoteOff() && droppedOn[note] > 0)
            {
                --droppedOn[note];
                return;
            }
            out.add(0, e.bytes[0], e.bytes[1], e.bytes[2]);
        });
    const auto releaseNote = [&](int note)
    {
        if (note < 0 || note > 127)
            return;
        if (droppedOn[note] > 0)
        {
            --droppedOn[note];
            return;
        }
        out.add(0, kNoteOff, static_cast<uint8_t>(note), 0);
    };
    if (art.legatoPending)
        releaseNote(art.legatoPendingNote);
    if (art.nextLegatoPending)
        releaseNote(art.nextLegatoPendingNote);
    art.legatoPending = false;
    art.legatoPendingNote = -1;
    art.nextLegatoPending = false;
    art.nextLegatoPendingNote = -1;
    art.release = LegatoRelease::None;
}

void Sequencer::beginBypassedBlock(int numSamples, BlockOutput& out)
{
    out.count = 0;
    out.passThrough = true;
    inputs.passing = true;
    transport.blockSamples = std::max(numSamples, 0);
    if (!transport.bypassed || releaseRequested.exchange(false, std::memory_order_relaxed))
        schedule.releaseDue = true;
    transport.bypassed = true;
    if (schedule.releaseDue && transport.blockSamples > 0)
    {
        releaseSounding(out);
        schedule.releaseDue = false;
    }
    transport.blockStart += transport.blockSamples;
}

// Keeps count of the note-ons passed to the host, per channel and key; a block that does not pass
// its events still passes the release of such a note, so that no passed note is left hanging.
void Sequencer::settlePassedNote(const MidiIn& e, BlockOutput& out)
{
    const int kind = e.status & 0xf0;
    const bool isNoteOn = kind == 0x90 && e.data2 > 0;
    const bool isNoteOff = kind == 0x80 || (kind == 0x90 && e.data2 == 0);
    if (!isNoteOn && !isNoteOff)
        return;
    uint16_t& count = inputs.passedNotes[e.status & 0x0f][e.data1 & 0x7f];
    if (inputs.passing)
    {
        if (isNoteOn && count < UINT16_MAX)
            ++count;
        else if (isNoteOff && count > 0)
            --count;
        return;
    }
    if (!isNoteOff || count == 0)
        return;
    --count;
    out.add(std::clamp(e.offset, 0, std::max(transport.blockSamples - 1, 0)), e.status, e.data1, e.data2,
            true);
}

} // namespace gyrelles

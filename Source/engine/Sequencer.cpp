#include "Sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gyrelles
{
namespace
{

constexpr uint8_t kNoteOn = 0x90;  // channel 1
constexpr uint8_t kNoteOff = 0x80; // channel 1
constexpr uint8_t kController = 0xb0;

// The longest stretch of a catch-up replayed tick by tick; anything before it is skipped to the
// last master-loop restart, which leaves the same positions without an unbounded loop.
constexpr int64_t kCatchUpReplay = 4096;

// Event times beyond this many samples from the block start are as good as never.
constexpr float kLatestEventTime = 1.0e12f;

uint8_t velocityByte(int velocity)
{
    return static_cast<uint8_t>(std::clamp(velocity, 0, 127));
}

// Counters that could pass the largest int on absurd relocations stop there.
void saturatingIncrement(int& counter)
{
    if (counter < INT32_MAX)
        ++counter;
}

} // namespace

Sequencer::Sequencer(const std::atomic<float>* const* rawParameters, DisplayCells displayCells)
    : raw(rawParameters), cells(displayCells)
{
    const auto& table = parameterTable();
    for (std::size_t i = 0; i < kNumParameters; ++i)
        defaults[i] = table[i].defaultValue;
    killSteps[0] = 1;
    muteSteps[0] = 1;
    for (auto& t : lastNoteOnTime)
        t = INT64_MIN;
}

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
    fxOnlyMode = on(param::midiControl11);
    internalOnlyMode = on(param::midiControl13);
    externalOnlyMode = on(param::midiControl14);
    addCcMode = on(param::midiControl17);
    bassNoteMode = on(param::arpeggiator1);
    chordMode = on(param::arpeggiator2);
}

bool Sequencer::internalClockOn() const
{
    return internalOnlyMode || addCcMode || bassNoteMode || chordMode;
}

bool Sequencer::euclidModesOn() const
{
    return internalOnlyMode || externalOnlyMode || addCcMode || bassNoteMode || chordMode;
}

void Sequencer::loadArrays()
{
    for (int n = 0; n <= 9; ++n)
        velocityValues[n] = whole(param::midiVolume(n));
    for (int n = 1; n <= 21; ++n)
    {
        pitchValues[n] = whole(param::midiPitch(n));
        legatoSteps[n] = on(param::midiLegato(n)) ? 1 : 0;
        ratchetSteps[n] = on(param::midiRatchet(n)) ? 1 : 0;
        killSteps[n] = on(param::midiSequencer(n)) ? 1 : 0;
        muteSteps[n] = on(param::midiSequencer(n + 21)) ? 1 : 0;
    }
    killSteps[0] = 1;
    muteSteps[0] = 1;
    for (int n = 1; n <= 8; ++n)
        velocityMuteSteps[n] = on(param::midiVelocityMute(n)) ? 1 : 0;
    quantiserNoteCount = 0;
    for (int n = 1; n <= 12; ++n)
    {
        quantiserInclude.include[n - 1] = on(param::midiQuantiser(n));
        quantiserNoteCount += quantiserInclude.include[n - 1] ? 1 : 0;
    }
    swingAmount = param(param::midiSwing) / 100.0f;
    ratchetCount = whole(param::ratchetValue);
    velocityMaster = param(param::midiVolume(0));
    velocityCompress = param(param::midiVolume(9));
    velocitySteps = std::min(whole(param::midiControl1), 8);
    pitchSteps = std::min(whole(param::midiControl2), 21);
    gateLength = whole(param::midiControl3);
    sequencerPath = std::min(whole(param::midiControl4), 9);
    pitchRange = param(param::midiControl5);
    transpose = whole(param::midiControl6);
    invertPitches = on(param::midiControl7);
    humanise = whole(param::midiControl8);
    quantiserOn = on(param::midiControl9);
    compressAbout = whole(param::midiControl10);
    readModeSwitches();
    ccControllerNumber = whole(param::addController) - 1;
    stepSize = whole(param::stepSize);
    legatoLoopLength = whole(param::legatoLoop);
    ratchetLoopLength = whole(param::ratchetLoop);
    masterLoopLength = whole(param::masterLoop);
    const bool wasRecording = recordOn;
    recordOn = on(param::recordSequencer);
    if (wasRecording && !recordOn)
    {
        // A key held when recording went off is forgotten: its release may never come while
        // recording is on again.
        recordNoteHeld = false;
        recordNote = 0;
        recordVelocity = 0;
    }

    for (int s = 0; s < 4; ++s)
    {
        EuclidSeq& e = euclid[s];
        EuclidPrev& prev = euclidPrev[s];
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
        euclidChanged[s] = euclidChanged[s] || prev.type != e.type || prev.length != e.length ||
                           prev.pulses != e.pulses || prev.speed != e.speed || prev.offset != e.offset ||
                           prev.inverted != e.inverted || prev.reversed != e.reversed;
    }
}

void Sequencer::sequenceReset()
{
    velocityStep = 0;
    path.pitchStep = 0;
    legatoLoopPos = 1;
    ratchetLoopPos = 1;
    for (auto& e : euclid)
        e.position = 0;
    stepKind = 0;
    masterTick = 0;
    path.pathPhase = 1;
    if (!hostPlaying)
    {
        cells.clockMaster->exchange(1.0f);
        cells.loopMaster->exchange(1.0f);
        cells.pitchStep->exchange(1.0f);
        masterTick = 1;
        masterLoopCount = 1;
    }
}

PathSettings Sequencer::pathSettings()
{
    PathSettings s;
    s.pitchSteps = pitchSteps;
    s.sequencerPath = sequencerPath;
    s.stepSize = stepSize;
    s.killSteps = killSteps;
    s.random = &random;
    return s;
}

void Sequencer::advancePitch()
{
    advanceWithKillSkipping(path, pathSettings());
}

void Sequencer::catchUp()
{
    masterLoopCount = 1;
    const double ticks = std::floor(currentPpq * 4.0);
    if (ticks < 0.0)
        return;
    // Positions beyond any real song still end here rather than in a loop of billions.
    const int64_t total = static_cast<int64_t>(std::min(ticks, 1.0e15)) + 1;
    catchUpTicks = static_cast<int>(std::min<int64_t>(total - 1, INT32_MAX));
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
        const int64_t first = loopParam <= 1 ? 1 : std::max<int64_t>(1, loopParam - masterTick);
        if (limit >= first)
        {
            const int64_t lastRestart = first + ((limit - first) / period) * period; // 1-based tick
            done = lastRestart - 1;
            const int64_t skippedRestarts = (lastRestart - first) / period;
            if (skippedRestarts == 0)
                masterTick += static_cast<int>(done);
            else
            {
                masterTick = loopParam <= 1 ? 1 : loopParam - 1;
                masterLoopCount =
                    hostPlaying
                        ? static_cast<int>(std::min<int64_t>(masterLoopCount + skippedRestarts, INT32_MAX))
                        : 2;
            }
            for (int s = 0; s < 4; ++s)
                if (euclid[s].type >= 2)
                    local[s] = done % (euclid[s].length * euclid[s].speed);
        }
    }

    for (int64_t i = done; i < total; ++i)
    {
        ++masterTick;
        if (masterTick >= loopParam)
        {
            sequenceReset();
            masterTick = 1;
            saturatingIncrement(masterLoopCount);
        }
        bool wantsAdvance = false;
        for (int s = 0; s < 4; ++s)
        {
            const EuclidSeq& e = euclid[s];
            if (e.type < 2)
                continue;
            const int count = e.length * e.speed;
            if (e.pattern[local[s]] == 1 && (e.type == 2 || e.type == 4))
                wantsAdvance = true;
            if (++local[s] >= count)
                local[s] = 0;
        }
        if (wantsAdvance)
            advancePitch();
    }
    for (int s = 0; s < 4; ++s)
        euclid[s].position = static_cast<int>(local[s]);
}

void Sequencer::handleIncoming(const MidiIn& e)
{
    const uint8_t kind = e.status & 0xf0;
    const bool isNoteOn = kind == 0x90 && e.data2 > 0;
    const bool isNoteOff = kind == 0x80 || (kind == 0x90 && e.data2 == 0);
    const int note = e.data1 & 0x7f;
    const int velocity = e.data2 & 0x7f;

    if (kind == 0xb0)
    {
        ccReceived = true;
        ccNumber = e.data1 & 0x7f;
        ccValue = e.data2 & 0x7f;
    }
    if (externalOnlyMode || fxOnlyMode)
    {
        tickCount = 0;
        tickOutputPending = false;
        tickSampleOffset = 0.0f;
        if (isNoteOn)
        {
            tickOffsets[0] = 0;
            tickCount = 1;
            tickOutputPending = true;
            if (fxOnlyMode)
            {
                incomingNote = note;
                incomingVelocity = velocity;
            }
        }
    }
    if (addCcMode && isNoteOn)
    {
        ccLayerInNote = note;
        ccLayerInVelocity = velocity;
    }
    if (recordOn)
        recordIncoming(isNoteOn, isNoteOff, note, velocity);
    if (bassNoteMode)
    {
        if (isNoteOn)
            bassNote = note;
        else if (isNoteOff && note == bassNote)
            bassNote = 0;
    }
    if (chordMode && (isNoteOn || isNoteOff))
    {
        chordLastNote = note;
        heldNotes[note] = isNoteOn;
        chordChanged = true;
    }
}

// A played note goes into its step as it starts; the step moves on when it is released, and when
// every active step is filled recording switches itself off at once. Other notes played while one is
// held are ignored.
void Sequencer::recordIncoming(bool isNoteOn, bool isNoteOff, int note, int velocity)
{
    if (recordNoteHeld)
    {
        if (!isNoteOff || note != recordNote)
            return;
        recordNoteHeld = false;
        ++recordStep;
        recordNote = 0;
        recordVelocity = 0;
        if (recordStep > pitchSteps)
            stopRecording();
        return;
    }
    if (!isNoteOn)
        return;
    recordNote = note;
    recordVelocity = velocity;
    recordNoteHeld = true;
    if (recordNote != 0 && recordStep <= pitchSteps && writer != nullptr)
    {
        writer->writeParameter(param::midiPitch(recordStep), static_cast<float>(recordNote));
        if (recordStep <= 8)
            writer->writeParameter(param::midiVolume(recordStep), static_cast<float>(recordVelocity));
    }
}

void Sequencer::stopRecording()
{
    if (writer != nullptr)
        writer->writeParameter(param::recordSequencer, 0.0f);
    recordOn = false;
    recordNoteHeld = false;
    recordStep = 1;
    recordNote = 0;
    recordVelocity = 0;
}

void Sequencer::writeModeParameters()
{
    // "Pitch Sequencer Steps" may have been lowered below the step to record.
    if (recordOn && recordStep > pitchSteps)
        stopRecording();
    if (writer == nullptr)
        return;
    if (chordChanged)
    {
        int position = 2;
        for (int note = 0; note <= 126; ++note)
        {
            if (!heldNotes[note])
                continue;
            writer->writeParameter(param::midiPitch(position), static_cast<float>(note));
            if (++position > 21)
                position = 2;
        }
        writer->writeParameter(param::midiControl2, static_cast<float>(position - 1));
        chordChanged = false;
    }
}

void Sequencer::stage(float time, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (stagedCount == kStagedCapacity)
        return;
    TimedMidi& e = staged[stagedCount++];
    e.time = blockStartSample + static_cast<int64_t>(std::clamp(time, 0.0f, kLatestEventTime));
    e.bytes[0] = status;
    e.bytes[1] = static_cast<uint8_t>(data1 & 0x7f);
    e.bytes[2] = static_cast<uint8_t>(data2 & 0x7f);
}

void Sequencer::runStep(BlockOutput& out, bool withBlockController)
{
    stagedCount = 0;
    humaniseVelocity = 0;

    // 1, 2: master loop
    stepKind = kStepPlay;
    ++masterTick;
    if (masterLoopLength >= 2 && masterTick >= masterLoopLength)
    {
        sequenceReset();
        masterTick = 1;
        saturatingIncrement(masterLoopCount);
    }
    else if (masterLoopLength < 2)
    {
        const float lcm = cells.lcm->load();
        autoLoopLength = (std::isfinite(lcm) && lcm >= 1.0f && lcm < 1.0e9f) ? static_cast<int>(lcm) : 0;
        if (autoLoopLength == 0)
            autoLoopLength = 256;
        if (masterTick > autoLoopLength)
        {
            sequenceReset();
            masterTick = 1;
            masterLoopCount = 1;
        }
    }
    cells.clockMaster->exchange(static_cast<float>(masterTick));
    cells.loopMaster->exchange(static_cast<float>(masterLoopCount));

    // 3: swing delays every second tick
    swingDelay = (masterTick % 2 == 0) ? static_cast<float>(samplesPerSixteenth) * swingAmount : 0.0f;

    // 4, 5: refresh and rhythm
    loadArrays();
    if (euclidModesOn())
    {
        euclidHitSum = 0;
        if (euclid[0].type >= 2)
            sortEuclideanSequencer_1();
        if (euclid[1].type >= 2)
            sortEuclideanSequencer_2();
        if (euclid[2].type >= 2)
            sortEuclideanSequencer_3();
        if (euclid[3].type >= 2)
            sortEuclideanSequencer_4();
        stepKind = stepKindFromSum(euclidHitSum);
    }

    // 6: mode inputs
    if (fxOnlyMode)
    {
        stepKind = kStepPlay;
        noteOut = incomingNote;
    }
    if (addCcMode)
    {
        ccLayerNote = ccLayerInNote;
        ccLayerVelocity = ccLayerInVelocity;
    }

    const bool rest = stepKind == kStepRest;
    if (!rest)
    {
        // 7: velocity
        if (stepKind == kStepPlay || stepKind == kStepSoundOnly)
        {
            if (++velocityStep > velocitySteps)
                velocityStep = 1;
            cells.velocityStep->exchange(static_cast<float>(velocityStep));
        }
        const int vIndex = std::clamp(velocityStep, 0, 9);
        VelocitySettings v;
        v.stepVelocity = velocityValues[vIndex];
        v.velocityMaster = velocityMaster;
        v.velocityCompress = velocityCompress;
        v.internalOnly = internalOnlyMode;
        v.fxOnly = fxOnlyMode;
        v.incomingVelocity = incomingVelocity;
        velocityRaw = rawVelocity(v);
        if (vIndex >= 1 && vIndex <= 8 && velocityMuteSteps[vIndex] == 1)
            path.skipNote = true;
        else
            velocityOut = scaledVelocity(velocityRaw, velocityMaster);

        // 8: pitch step
        if (!fxOnlyMode)
        {
            if (stepKind == kStepAdvanceSilent || stepKind == kStepPlay)
                advancePitch();
            else if (stepKind == kStepSoundOnly && path.pitchStep == 0)
                path.pitchStep = 1;
            path.pitchStep = std::clamp(path.pitchStep, 0, std::max(pitchSteps, 0));
            noteOut = pitchValues[std::clamp(path.pitchStep, 0, 21)];
            cells.pitchStep->exchange(static_cast<float>(path.pitchStep + 1));
            playedPitchStep = path.pitchStep;
        }

        // 9: legato and ratchet patterns
        const int stepIndex = std::clamp(path.pitchStep, 0, 21);
        if (++legatoLoopPos >= legatoLoopLength + 1 || legatoLoopPos > 22)
            legatoLoopPos = 2;
        if (legatoLoopLength <= 1)
        {
            legatoLoopPos = 1;
            legatoThisStep = legatoSteps[stepIndex] == 1 ? 1 : 0;
        }
        else
            legatoThisStep = legatoSteps[std::clamp(legatoLoopPos - 1, 0, 21)] == 1 ? 1 : 0;
        if (++ratchetLoopPos >= ratchetLoopLength + 1 || ratchetLoopPos > 22)
            ratchetLoopPos = 2;
        if (ratchetLoopLength <= 1)
        {
            ratchetLoopPos = 1;
            ratchetThisStep = ratchetSteps[stepIndex] == 1;
        }
        else
            ratchetThisStep = ratchetSteps[std::clamp(ratchetLoopPos - 1, 0, 21)] == 1;

        // 10: note shaping
        ShapeSettings shape;
        shape.compressAbout = compressAbout;
        shape.pitchRange = pitchRange;
        shape.invertPitches = invertPitches;
        shape.transpose = transpose;
        shape.bassNoteShift = (bassNoteMode && bassNote > 0) ? bassNote - pitchValues[1] : 0;
        shape.quantiserOn = quantiserOn;
        shape.quantiserNoteCount = quantiserNoteCount;
        shape.scale = quantiserInclude;
        noteOut = shapeNote(noteOut, shape);
        if (stepKind == kStepAdvanceSilent)
            path.skipNote = true;

        // 11: timing. The humanise share of the velocity belongs to this note only: a muted
        // velocity step in "FX Only" keeps the last velocity, not the sum of every share.
        noteOnTime = tickSampleOffset + swingDelay;
        if (humanise >= 11)
        {
            path.randomValue = random.draw() % humanise + 1;
            noteOnTime += static_cast<float>(path.randomValue);
            humaniseVelocity = path.randomValue / 100;
        }
    }
    if (legatoPending == 1)
    {
        // The old note ends 10 samples after the tick, overlapping the new one; on the same pitch it
        // ends where the new one starts, before it, so that receivers pairing releases by key keep
        // the new note.
        const int newNote = addCcMode && !fxOnlyMode ? ccLayerNote : noteOut;
        const float release = legatoPendingNote == newNote ? 1.0f : 10.0f;
        stage(noteOnTime + release, kNoteOff, static_cast<uint8_t>(std::clamp(legatoPendingNote, 0, 127)), 0);
        noteOnTime += 1.0f;
        legatoReleaseState = 1;
    }

    // 12: emission
    const uint8_t velocity = velocityByte(velocityOut + humaniseVelocity);
    const auto noteEnd = [&]
    {
        if (legatoThisStep)
        {
            if (legatoReleaseState == 1)
            {
                nextLegatoPending = 1;
                nextLegatoPendingNote = noteOut;
            }
            else
            {
                legatoPendingNote = noteOut;
                legatoPending = 1;
            }
            legatoThisStep = 0;
            return true;
        }
        return false;
    };

    // A note-on of velocity 0 is a note-off to every receiver: such a step stays silent. The
    // controller layer plays the incoming velocity and is not concerned.
    const bool silentVelocity = velocity == 0 && !(addCcMode && !fxOnlyMode);
    if (fxOnlyMode && !silentVelocity)
    {
        stage(noteOnTime, kNoteOn, static_cast<uint8_t>(noteOut), velocity);
        if (!noteEnd())
        {
            noteOffTime = noteOnTime + static_cast<float>(gateLength);
            stage(noteOffTime, kNoteOff, static_cast<uint8_t>(noteOut), 0);
            if (legatoReleaseState == 0)
                legatoPendingNote = -1;
        }
    }
    else if (fxOnlyMode || muteSteps[std::clamp(playedPitchStep, 0, 21)] == 1 || path.skipNote || rest ||
             silentVelocity)
    {
        stagedCount = 0;
        path.skipNote = false;
        if (legatoReleaseState == 1)
            legatoReleaseState = 2;
    }
    else if (addCcMode)
    {
        if (ccLayerVelocity > 0)
        {
            stage(noteOnTime, kNoteOn, static_cast<uint8_t>(ccLayerNote),
                  static_cast<uint8_t>(ccLayerVelocity));
            stage(noteOnTime + static_cast<float>(gateLength), kNoteOff, static_cast<uint8_t>(ccLayerNote),
                  0);
        }
        stage(noteOnTime, kController, static_cast<uint8_t>(std::clamp(ccControllerNumber, 0, 127)),
              static_cast<uint8_t>(noteOut));
    }
    else
    {
        // Without a usable tempo a sixteenth has no length to split: the step plays a plain note.
        if (ratchetThisStep && samplesPerSixteenth <= 0.0)
            ratchetThisStep = false;
        if (ratchetThisStep)
        {
            ratchetInterval = static_cast<int>(samplesPerSixteenth / std::max(ratchetCount, 1));
            ratchetRemaining = ratchetCount;
            ratchetNote = noteOut;
        }
        else
            ratchetRemaining = 1;
        stage(noteOnTime, kNoteOn, static_cast<uint8_t>(noteOut), velocity);
        if (!noteEnd())
        {
            if (ratchetThisStep)
            {
                noteOffTime = noteOnTime + static_cast<float>(ratchetInterval - 10);
                stage(noteOffTime, kNoteOff, static_cast<uint8_t>(noteOut), 0);
                while (ratchetRemaining >= 2)
                {
                    noteOnTime += static_cast<float>(ratchetInterval);
                    stage(noteOnTime, kNoteOn, static_cast<uint8_t>(ratchetNote), velocity);
                    stage(noteOnTime + static_cast<float>(ratchetInterval - 10), kNoteOff,
                          static_cast<uint8_t>(ratchetNote), 0);
                    --ratchetRemaining;
                }
            }
            else
            {
                noteOffTime = noteOnTime + static_cast<float>(gateLength);
                stage(noteOffTime, kNoteOff, static_cast<uint8_t>(noteOut), 0);
            }
            if (legatoReleaseState == 0)
                legatoPendingNote = -1;
        }
    }

    // 13: the block's controller message (with the block's first step), then the step's events go out
    if (ccReceived && withBlockController)
        stage(noteOnTime, kController, static_cast<uint8_t>(ccNumber), static_cast<uint8_t>(ccValue));
    commitStaged(out);

    if (legatoReleaseState == 2)
        legatoReleaseState = 1;
    else if (legatoReleaseState == 1)
    {
        legatoReleaseState = 0;
        legatoPending = nextLegatoPending;
        legatoPendingNote = nextLegatoPendingNote;
        nextLegatoPending = 0;
        nextLegatoPendingNote = -1;
    }
}

void Sequencer::commitStaged(BlockOutput& out)
{
    // Every note-off comes after the latest note-on of its note, so a release can never end a
    // note before it starts (a humanised note-on may lie later than the next tick's release).
    for (int i = 0; i < stagedCount; ++i)
    {
        TimedMidi& e = staged[i];
        const int note = e.bytes[1] & 0x7f;
        if (e.isNoteOff() && e.time <= lastNoteOnTime[note])
            e.time = lastNoteOnTime[note] + 1;
        else if (e.isNoteOn())
            lastNoteOnTime[note] = std::max(lastNoteOnTime[note], e.time);
    }

    if (pending.size() + stagedCount <= EventQueue::kCapacity)
    {
        for (int i = 0; i < stagedCount; ++i)
            pending.push(staged[i]);
        stagedCount = 0;
        return;
    }

    // The queue is full: the step's new notes are dropped with their own note-offs, and any other
    // note-off (a legato release) is delivered early, in this block, rather than lost.
    int droppedOn[128] = {};
    for (int i = 0; i < stagedCount; ++i)
    {
        const TimedMidi& e = staged[i];
        const int note = e.bytes[1] & 0x7f;
        if (e.isNoteOn())
            ++droppedOn[note];
        else if (e.isNoteOff() && droppedOn[note] > 0)
            --droppedOn[note];
        else if (e.isNoteOff())
            out.add(std::max(blockSamples - 1, 0), e.bytes[0], e.bytes[1], e.bytes[2]);
    }
    stagedCount = 0;
}

void Sequencer::deliverDue(BlockOutput& out)
{
    // A block of 0 samples may be dropped by the host with everything in it: its events wait.
    if (blockSamples == 0)
        return;
    const int64_t end = blockStartSample + blockSamples;
    pending.popBefore(
        end,
        [&](const TimedMidi& e)
        {
            const auto offset = std::clamp<int64_t>(e.time - blockStartSample, 0, blockSamples - 1);
            out.add(static_cast<int>(offset), e.bytes[0], e.bytes[1], e.bytes[2]);
        },
        BlockOutput::kCapacity - out.count); // the rest follows in the next block
}

void Sequencer::releaseSounding(BlockOutput& out)
{
    // Note-offs still queued go out now; note-ons that have not started are dropped together with
    // their own note-offs.
    int droppedOn[128] = {};
    pending.drain(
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
    // A pending legato note whose note-on was just dropped never sounded and needs no release.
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
    if (legatoPending == 1)
        releaseNote(legatoPendingNote);
    if (nextLegatoPending == 1)
        releaseNote(nextLegatoPendingNote);
    legatoPending = 0;
    legatoPendingNote = -1;
    nextLegatoPending = 0;
    nextLegatoPendingNote = -1;
    legatoReleaseState = 0;
}

void Sequencer::beginBlock(const HostPosition& host, BlockOutput& out, ParameterWriter* blockWriter)
{
    out.count = 0;
    out.passThrough = false;
    writer = blockWriter;
    bypassed = false;

    // 1, 2: block and host values. Missing or absurd values count as none.
    blockSamples = std::max(host.numSamples, 0);
    sampleRate = static_cast<float>(host.sampleRate);
    hostPlaying = host.playing;
    const bool tempoValid = host.hasTempo && tempoUsable(host.bpm);
    const bool rateValid = sampleRateUsable(host.sampleRate);
    const bool positionKnown = host.hasPpq && positionUsable(host.ppq);
    hostBpm = tempoValid ? static_cast<float>(host.bpm) : 0.0f;
    samplesPerBeat = (tempoValid && rateValid) ? 60.0 / host.bpm * host.sampleRate : 0.0;
    beatsPerSample = samplesPerBeat > 0.0 ? 1.0 / samplesPerBeat : 0.0;
    samplesPerSixteenth = samplesPerBeat * 0.25;
    cells.bpm->exchange(hostBpm);

    // Every sounding note ends, at the start of the first block with samples, when the transport
    // stops or the host released its resources.
    if (releaseRequested.exchange(false) || (wasPlaying && !hostPlaying))
        releaseDue = true;
    wasPlaying = hostPlaying;
    if (releaseDue && blockSamples > 0)
    {
        releaseSounding(out);
        releaseDue = false;
    }

    // 3: transport check. Without a position there is no transport information: no reset.
    if (positionKnown)
    {
        previousPpq = currentPpq;
        currentPpq = host.ppq;
        if (currentPpq == 0.0)
        {
            sequenceReset();
            previousPpq = 0.0;
            clock.resetBefore(0.0);
        }
        else if (previousPpq > currentPpq || currentPpq > previousPpq + previousBlockBeats + 0.5)
        {
            // Back, or forward by more than half a beat beyond where the previous block ended (a
            // block longer than half a beat is no jump).
            sequenceReset();
            catchUp();
            clock.resetBefore(currentPpq);
        }
        previousBlockBeats = blockSamples * beatsPerSample;
    }

    // 4, 5: the internal clock
    tickCount = 0;
    ccReceived = false;
    ccNumber = 0;
    ccValue = 0;
    tickSampleOffset = 0.0f;
    readModeSwitches();
    if (internalClockOn() && positionKnown)
    {
        tickCount = clock.findTicks(host, tickOffsets);
        if (tickCount > 0)
            tickOutputPending = true;
    }

    // 6: incoming MIDI (handleIncoming per event) starts from nothing
    incomingNote = incomingVelocity = 0;
    ccLayerInNote = ccLayerInVelocity = 0;
}

void Sequencer::endBlock(BlockOutput& out)
{
    // 7: the engine's own parameter writes
    writeModeParameters();

    // 8, 9: the block's steps, one per tick, or the output of a block without one
    if (hostPlaying && tickCount > 0)
    {
        for (int i = 0; i < tickCount; ++i)
        {
            tickSampleOffset = static_cast<float>(tickOffsets[i]);
            runStep(out, i == 0);
        }
        tickOutputPending = false;
    }
    else if (tickOutputPending)
    {
        tickOutputPending = false;
        out.passThrough = true;
    }
    else if (ccReceived)
    {
        stagedCount = 0;
        stage(noteOnTime, kController, static_cast<uint8_t>(ccNumber), static_cast<uint8_t>(ccValue));
        commitStaged(out);
    }
    passing = out.passThrough;

    deliverDue(out);
    blockStartSample += blockSamples;
    writer = nullptr;
}

void Sequencer::beginBypassedBlock(int numSamples, BlockOutput& out)
{
    out.count = 0;
    out.passThrough = true;
    passing = true;
    blockSamples = std::max(numSamples, 0);
    if (!bypassed || releaseRequested.exchange(false))
        releaseDue = true;
    bypassed = true;
    if (releaseDue && blockSamples > 0)
    {
        releaseSounding(out);
        releaseDue = false;
    }
    blockStartSample += blockSamples;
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
    uint16_t& count = passedNotes[e.status & 0x0f][e.data1 & 0x7f];
    if (passing)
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
    out.add(std::clamp(e.offset, 0, std::max(blockSamples - 1, 0)), e.status, e.data1, e.data2, true);
}

void Sequencer::sortEuclideanSequencer(int index)
{
    EuclidSeq& e = euclid[index];
    if (euclidChanged[index])
    {
        rebuildPattern(e);
        euclidChanged[index] = false;
    }
    euclidHitSum += euclidTick(e);
}

void Sequencer::sortEuclideanSequencer_1()
{
    sortEuclideanSequencer(0);
}
void Sequencer::sortEuclideanSequencer_2()
{
    sortEuclideanSequencer(1);
}
void Sequencer::sortEuclideanSequencer_3()
{
    sortEuclideanSequencer(2);
}
void Sequencer::sortEuclideanSequencer_4()
{
    sortEuclideanSequencer(3);
}

} // namespace gyrelles

// The step stages of the engine, in the order one step runs them: master loop, settings, rhythm,
// mode inputs, velocity, pitch step, legato and ratchet loops, note shaping, timing, emission.
#include "Sequencer.h"

#include "MidiBytes.h"

#include <algorithm>
#include <cmath>

namespace gyrelles
{
namespace
{

// Event times beyond this many samples from the block start are as good as never.
constexpr float kLatestEventTime = 1.0e12f;

} // namespace

void Sequencer::runStep(BlockOutput& out, bool withBlockController)
{
    schedule.stagedCount = 0;
    art.humaniseVelocity = 0;
    art.heldThisStep = false;

    // 1, 2: the tick counts in the master loop
    rhythm.kind = StepKind::Play;
    ++master.tick;
    advanceMasterLoop();

    // 3: swing delays every second tick
    art.swingDelay =
        master.tick % 2 == 0 ? static_cast<float>(transport.samplesPerSixteenth) * set.swingAmount : 0.0f;

    loadArrays();                      // 4
    runRhythm();                       // 5
    takeModeInputs();                  // 6
    if (rhythm.kind != StepKind::Rest) // a rest keeps the previous step's note-on time
    {
        advanceVelocity();          // 7
        advancePitchStep();         // 8
        advanceArticulationLoops(); // 9
        shapeStepNote();            // 10
        timeStepNote();             // 11
    }
    releasePendingLegato();               // 11
    emitStep();                           // 12
    finishStep(out, withBlockController); // 13
}

// "Master Loop" N restarts the sequence every N - 1 ticks and counts the loops; "Master Loop" 1 uses
// the loop length the editor publishes (256 ticks without an editor) and keeps the count at 1.
void Sequencer::advanceMasterLoop()
{
    if (set.masterLoopLength >= 2 && master.tick >= set.masterLoopLength)
    {
        sequenceReset();
        master.tick = 1;
        saturatingIncrement(master.count);
    }
    else if (set.masterLoopLength < 2)
    {
        // The editor publishes lengths up to the largest float below 2^31; a longer value is taken
        // as that, and 0 (no editor yet) or a value that is not finite as 256 ticks.
        constexpr float longest = 2147483520.0f;
        const float lcm = cells.lcm->load(std::memory_order_relaxed);
        master.autoLength =
            std::isfinite(lcm) && lcm >= 1.0f ? static_cast<int>(std::min(lcm, longest)) : 256;
        if (master.tick > master.autoLength)
        {
            sequenceReset();
            master.tick = 1;
            master.count = 1;
        }
    }
    publish(cells.clockMaster, static_cast<float>(master.tick));
    publish(cells.loopMaster, static_cast<float>(master.count));
}

// The four Euclidean sequencers run only with a mode that uses them; "FX Only" alone plays every tick.
void Sequencer::runRhythm()
{
    if (!modes.euclideanSequencers())
        return;
    rhythm.hitSum = 0;
    for (int s = 0; s < 4; ++s)
        if (rhythm.seq[s].type >= 2)
            rhythm.hitSum += runEuclideanSequencer(rhythm.seq[s], rhythm.changed[s]);
    rhythm.kind = stepKindFromSum(rhythm.hitSum);
}

void Sequencer::takeModeInputs()
{
    if (modes.fxOnly)
    {
        rhythm.kind = StepKind::Play;
        art.noteOut = inputs.incomingNote;
    }
    if (modes.addCc)
    {
        inputs.ccLayerNote = inputs.ccLayerInNote;
        inputs.ccLayerVelocity = inputs.ccLayerInVelocity;
    }
}

void Sequencer::advanceVelocity()
{
    if (rhythm.kind == StepKind::Play || rhythm.kind == StepKind::SoundOnly)
    {
        if (++art.velocityStep > set.velocitySteps)
            art.velocityStep = 1;
        publish(cells.velocityStep, static_cast<float>(art.velocityStep));
    }
    const int step = std::clamp(art.velocityStep, 0, 9);
    VelocitySettings v;
    v.stepVelocity = set.velocityValues[step];
    v.velocityMaster = set.velocityMaster;
    v.velocityCompress = set.velocityCompress;
    v.internalOnly = modes.internalOnly;
    v.fxOnly = modes.fxOnly;
    v.incomingVelocity = inputs.incomingVelocity;
    art.velocityRaw = rawVelocity(v);
    // A muted velocity step keeps the last velocity (and silences the step outside "FX Only").
    if (step >= 1 && step <= 8 && set.velocityMuteSteps[step] == 1)
        path.skipNote = true;
    else
        art.velocityOut = scaledVelocity(art.velocityRaw, set.velocityMaster);
}

void Sequencer::advancePitchStep()
{
    if (modes.fxOnly)
        return;
    if (rhythm.kind == StepKind::AdvanceSilent || rhythm.kind == StepKind::Play)
        advancePitch();
    else if (rhythm.kind == StepKind::SoundOnly && path.pitchStep == 0)
        path.pitchStep = 1;
    // "Pitch Sequencer Steps" may have been lowered below the current step.
    path.pitchStep = std::clamp(path.pitchStep, 0, std::max(set.pitchSteps, 0));
    art.noteOut = set.pitchValues[std::clamp(path.pitchStep, 0, 21)];
    publish(cells.pitchStep, static_cast<float>(path.pitchStep + 1));
    art.playedPitchStep = path.pitchStep;
}

PathSettings Sequencer::pathSettings()
{
    PathSettings s;
    s.pitchSteps = set.pitchSteps;
    s.sequencerPath = set.sequencerPath;
    s.stepSize = set.stepSize;
    s.killSteps = set.killSteps;
    s.random = &random;
    return s;
}

void Sequencer::advancePitch()
{
    advanceWithKillSkipping(path, pathSettings());
}

// "Legato Loop" and "Ratchet Loop" of 1 tie legato and ratchet to the pitch step; a length L from 2
// on runs the first L - 1 switches as a pattern of their own, one entry per step.
void Sequencer::advanceArticulationLoops()
{
    const int stepIndex = std::clamp(path.pitchStep, 0, 21);
    const auto advance = [stepIndex](int& position, int length, const int* steps)
    {
        if (++position >= length + 1 || position > 22)
            position = 2;
        if (length <= 1)
        {
            position = 1;
            return steps[stepIndex] == 1;
        }
        return steps[std::clamp(position - 1, 0, 21)] == 1;
    };
    art.legatoThisStep = advance(art.legatoLoopPos, set.legatoLoopLength, set.legatoSteps);
    art.ratchetThisStep = advance(art.ratchetLoopPos, set.ratchetLoopLength, set.ratchetSteps);
}

void Sequencer::shapeStepNote()
{
    ShapeSettings shape;
    shape.compressAbout = set.compressAbout;
    shape.pitchRange = set.pitchRange;
    shape.invertPitches = set.invertPitches;
    shape.transpose = set.transpose;
    shape.bassNoteShift = (modes.bassNote && inputs.bassNote > 0) ? inputs.bassNote - set.pitchValues[1] : 0;
    shape.quantiserOn = set.quantiserOn;
    shape.quantiserNoteCount = set.quantiserNoteCount;
    shape.scale = set.quantiserInclude;
    art.noteOut = shapeNote(art.noteOut, shape);
    if (rhythm.kind == StepKind::AdvanceSilent)
        path.skipNote = true;
}

// Swing and humanise only ever delay. The humanise share of the velocity belongs to this note only:
// a muted velocity step in "FX Only" keeps the last velocity, not the sum of every share.
void Sequencer::timeStepNote()
{
    art.noteOnTime = transport.tickSampleOffset + art.swingDelay;
    if (set.humanise >= 11)
    {
        path.randomValue = random.draw() % set.humanise + 1;
        art.noteOnTime += static_cast<float>(path.randomValue);
        art.humaniseVelocity = path.randomValue / 100;
    }
}

// The pending legato note ends 10 samples after the tick and the new note starts 1 sample after it,
// so they overlap; on the same pitch the old note ends where the new one starts, before it, so that
// receivers pairing releases by key keep the new note.
void Sequencer::releasePendingLegato()
{
    if (!art.legatoPending)
        return;
    const int newNote = modes.controllerLayer() ? inputs.ccLayerNote : art.noteOut;
    const float release = art.legatoPendingNote == newNote ? 1.0f : 10.0f;
    stage(art.noteOnTime + release, kNoteOff, dataByte(art.legatoPendingNote), 0);
    art.noteOnTime += 1.0f;
    art.release = LegatoRelease::Emitted;
}

void Sequencer::emitStep()
{
    const uint8_t velocity = dataByte(art.velocityOut + art.humaniseVelocity);
    // A note-on of velocity 0 is a note-off to every receiver: such a step stays silent. The
    // controller layer plays the incoming velocity and is not concerned.
    const bool silentVelocity = velocity == 0 && !modes.controllerLayer();

    // "FX Only" plays the incoming note, shaped, whatever mute, kill or a silent advance say.
    if (modes.fxOnly && !silentVelocity)
    {
        stage(art.noteOnTime, kNoteOn, dataByte(art.noteOut), velocity);
        if (!holdAsLegato())
        {
            art.noteOffTime = art.noteOnTime + static_cast<float>(set.gateLength);
            stage(art.noteOffTime, kNoteOff, dataByte(art.noteOut), 0);
            if (art.release == LegatoRelease::None)
                art.legatoPendingNote = -1;
        }
        return;
    }

    // A silent step drops everything it staged, a legato release too: the legato note stays pending.
    const bool muted = set.muteSteps[std::clamp(art.playedPitchStep, 0, 21)] == 1;
    if (modes.fxOnly || muted || path.skipNote || rhythm.kind == StepKind::Rest || silentVelocity)
    {
        schedule.stagedCount = 0;
        path.skipNote = false;
        if (art.release == LegatoRelease::Emitted)
            art.release = LegatoRelease::EmittedDropped;
        return;
    }

    // "Add CC": the incoming note with its own velocity for the gate length, and the sequencer's
    // shaped note as the controller value.
    if (modes.addCc)
    {
        if (inputs.ccLayerVelocity > 0)
        {
            stage(art.noteOnTime, kNoteOn, dataByte(inputs.ccLayerNote), dataByte(inputs.ccLayerVelocity));
            stage(art.noteOnTime + static_cast<float>(set.gateLength), kNoteOff, dataByte(inputs.ccLayerNote),
                  0);
        }
        stage(art.noteOnTime, kController, dataByte(set.ccControllerNumber), dataByte(art.noteOut));
        return;
    }

    emitNote(velocity);
}

// The sequencer's note: held as legato, split into ratchets a sixteenth / count apart, each 10
// samples shorter than that spacing, or ended after the gate length.
void Sequencer::emitNote(uint8_t velocity)
{
    // Without a usable tempo a sixteenth has no length to split: the step plays a plain note.
    if (art.ratchetThisStep && transport.samplesPerSixteenth <= 0.0)
        art.ratchetThisStep = false;
    if (art.ratchetThisStep)
    {
        art.ratchetInterval = static_cast<int>(transport.samplesPerSixteenth / std::max(set.ratchetCount, 1));
        art.ratchetRemaining = set.ratchetCount;
        art.ratchetNote = art.noteOut;
    }
    else
        art.ratchetRemaining = 1;
    stage(art.noteOnTime, kNoteOn, dataByte(art.noteOut), velocity);
    if (holdAsLegato()) // a legato step plays a single note even when it is also ratcheted
        return;
    if (art.ratchetThisStep)
    {
        const auto length = static_cast<float>(art.ratchetInterval - 10);
        art.noteOffTime = art.noteOnTime + length;
        stage(art.noteOffTime, kNoteOff, dataByte(art.noteOut), 0);
        for (; art.ratchetRemaining >= 2; --art.ratchetRemaining)
        {
            art.noteOnTime += static_cast<float>(art.ratchetInterval);
            stage(art.noteOnTime, kNoteOn, dataByte(art.ratchetNote), velocity);
            stage(art.noteOnTime + length, kNoteOff, dataByte(art.ratchetNote), 0);
        }
    }
    else
    {
        art.noteOffTime = art.noteOnTime + static_cast<float>(set.gateLength);
        stage(art.noteOffTime, kNoteOff, dataByte(art.noteOut), 0);
    }
    if (art.release == LegatoRelease::None)
        art.legatoPendingNote = -1;
}

// A legato step sends no note-off now: its note becomes the pending one, or the next pending one
// when this step already released the previous.
bool Sequencer::holdAsLegato()
{
    if (!art.legatoThisStep)
        return false;
    if (art.release == LegatoRelease::Emitted)
    {
        art.nextLegatoPending = true;
        art.nextLegatoPendingNote = art.noteOut;
    }
    else
    {
        art.legatoPendingNote = art.noteOut;
        art.legatoPending = true;
    }
    art.legatoThisStep = false;
    art.heldThisStep = true;
    return true;
}

// 13: the block's controller message (with the block's first step), then the step's events join the
// queue; the legato bookkeeping closes the step.
void Sequencer::finishStep(BlockOutput& out, bool withBlockController)
{
    if (inputs.ccReceived && withBlockController)
        stage(art.noteOnTime, kController, dataByte(inputs.ccNumber), dataByte(inputs.ccValue));
    // A held note whose note-on found no room in the queue never starts: there is nothing to release.
    if (!commitStaged(out) && art.heldThisStep)
    {
        if (art.release == LegatoRelease::Emitted)
        {
            art.nextLegatoPending = false;
            art.nextLegatoPendingNote = -1;
        }
        else
        {
            art.legatoPending = false;
            art.legatoPendingNote = -1;
        }
    }

    if (art.release == LegatoRelease::EmittedDropped)
        art.release = LegatoRelease::Emitted;
    else if (art.release == LegatoRelease::Emitted)
    {
        art.release = LegatoRelease::None;
        art.legatoPending = art.nextLegatoPending;
        art.legatoPendingNote = art.nextLegatoPendingNote;
        art.nextLegatoPending = false;
        art.nextLegatoPendingNote = -1;
    }
}

void Sequencer::stage(float time, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (schedule.stagedCount == Schedule::kStagedCapacity)
        return;
    TimedMidi& e = schedule.staged[schedule.stagedCount++];
    e.time = transport.blockStart + static_cast<int64_t>(std::clamp(time, 0.0f, kLatestEventTime));
    e.bytes[0] = status;
    e.bytes[1] = static_cast<uint8_t>(data1 & 0x7f);
    e.bytes[2] = static_cast<uint8_t>(data2 & 0x7f);
}

// Moves the staged events into the queue and returns true, or, when the step does not fit, drops
// its new notes with their own note-offs and its controller message and returns false. The queue
// keeps room for the release of every legato note still held, so that such a release (a note-off
// without its note-on among the staged events) always joins the queue, behind its own note-on.
bool Sequencer::commitStaged(BlockOutput& out)
{
    const int heldNotes = (art.legatoPending ? 1 : 0) + (art.nextLegatoPending ? 1 : 0);
    const bool fits = schedule.pending.size() + schedule.stagedCount + heldNotes <= EventQueue::kCapacity;
    int droppedOn[128] = {};
    for (int i = 0; i < schedule.stagedCount; ++i)
    {
        TimedMidi& e = schedule.staged[i];
        const int note = e.bytes[1] & 0x7f;
        if (!fits)
        {
            if (e.isNoteOn())
                ++droppedOn[note];
            if (!e.isNoteOff())
                continue;
            if (droppedOn[note] > 0)
            {
                --droppedOn[note];
                continue;
            }
        }
        // Every note-off comes after the latest note-on of its note, so a release can never end a
        // note before it starts (a humanised note-on may lie later than the next tick's release).
        int64_t& lastOn = schedule.lastNoteOnTime[note];
        if (e.isNoteOff() && e.time <= lastOn)
            e.time = lastOn + 1;
        else if (e.isNoteOn())
            lastOn = std::max(lastOn, e.time);
        // The room kept above makes this fail never; a release would still end its note now.
        if (!schedule.pending.push(e) && e.isNoteOff())
            out.add(std::max(transport.blockSamples - 1, 0), e.bytes[0], e.bytes[1], e.bytes[2]);
    }
    schedule.stagedCount = 0;
    return fits;
}

} // namespace gyrelles

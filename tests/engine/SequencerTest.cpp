#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

using namespace gyrelles;
using namespace gyrelles::testing;

namespace
{

// 120 BPM at 48 kHz: a sixteenth is 6000 samples.
constexpr double kBpm = 120.0;
constexpr double kRate = 48000.0;

// A harness at 120 BPM and 48 kHz, without humanise.
struct Rig
{
    Harness h;
    Rig() { h.params.set(param::midiControl8, 0.0f); }
    void play(int blocks, int blockSize = 512, double startPpq = 0.0)
    {
        h.play(kBpm, kRate, blockSize, blocks, startPpq);
    }
};

struct SequencerTest : ::testing::Test, Rig
{
};

} // namespace

TEST_F(SequencerTest, DefaultsPlayFourOnTheFloorFromTheStart)
{
    play(187); // up to just before the fifth sixteenth tick (96000)
    const auto ons = h.noteOns();
    ASSERT_EQ(ons.size(), 4u);
    const int notes[] = {60, 48, 72, 65};
    const int velocities[] = {120, 110, 115, 110};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ons[i].time, static_cast<int64_t>(i) * 24000);
        EXPECT_EQ(ons[i].data1, notes[i]);
        EXPECT_EQ(ons[i].data2, velocities[i]);
        EXPECT_EQ(ons[i].status, 0x90);
    }
    // Each note ends one gate (3000 samples) later.
    int offs = 0;
    for (const auto& e : h.all)
        if (e.noteOff())
        {
            EXPECT_EQ(e.time % 24000, 3000);
            ++offs;
        }
    EXPECT_EQ(offs, 4);
}

TEST_F(SequencerTest, EveryEventLiesInsideItsBlockAtItsAbsoluteTime)
{
    h.params.set(param::midiControl3, 9000.0f); // gate longer than a sixteenth and than a block
    h.params.set(param::midiSwing, 34.0f);
    h.params.set(param::euclideanSteps(1), 16.0f);
    play(400, 100);
    ASSERT_FALSE(h.all.empty());
    for (const auto& e : h.all)
    {
        EXPECT_GE(e.offset, 0);
        EXPECT_LT(e.offset, 100);
    }
    // Swing delays every second tick by 34 % of a sixteenth; gate note-offs 9000 samples on.
    const auto ons = h.noteOns();
    ASSERT_GE(ons.size(), 4u);
    EXPECT_EQ(ons[0].time, 0);
    EXPECT_EQ(ons[1].time, 6000 + 2040);
    EXPECT_EQ(ons[2].time, 12000);
    int firstOff = -1;
    for (const auto& e : h.all)
        if (e.noteOff() && e.data1 == ons[0].data1)
        {
            firstOff = static_cast<int>(e.time);
            break;
        }
    EXPECT_EQ(firstOff, 9000);
}

TEST_F(SequencerTest, RatchetsSplitTheSixteenth)
{
    h.params.set(param::ratchetValue, 4.0f);
    h.params.set(param::midiRatchet(1), 1.0f);
    play(30);
    std::vector<Event> first;
    for (const auto& e : h.all)
        if (e.time < 6000)
            first.push_back(e);
    ASSERT_EQ(first.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(first[2 * i].noteOn());
        EXPECT_EQ(first[2 * i].time, static_cast<int64_t>(i) * 1500);
        EXPECT_TRUE(first[2 * i + 1].noteOff());
        EXPECT_EQ(first[2 * i + 1].time, static_cast<int64_t>(i) * 1500 + 1490);
    }
}

TEST_F(SequencerTest, LegatoOverlapsTheNextNoteAndStopReleasesIt)
{
    h.params.set(param::euclideanSteps(1), 16.0f); // every sixteenth plays
    h.params.set(param::midiLegato(1), 1.0f);
    h.params.set(param::midiLegato(2), 1.0f);
    play(13); // ticks at 0 and 6000 (block 11 holds sample 6000)
    std::vector<Event> notes(h.all.begin(), h.all.end());
    ASSERT_GE(notes.size(), 3u);
    EXPECT_TRUE(notes[0].noteOn());
    EXPECT_EQ(notes[0].time, 0);
    EXPECT_TRUE(notes[1].noteOn());
    EXPECT_EQ(notes[1].time, 6001);
    EXPECT_TRUE(notes[2].noteOff());
    EXPECT_EQ(notes[2].data1, 60);
    EXPECT_EQ(notes[2].time, 6010);

    // Stopping the transport releases the second, still pending legato note at once.
    const auto stopped = h.block(Harness::position(0.0, kBpm, kRate, 512, false));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped[0].noteOff());
    EXPECT_EQ(stopped[0].data1, 48);
    EXPECT_EQ(stopped[0].offset, 0);
}

TEST_F(SequencerTest, MutedStepIsSilentAndKeepsALegatoNoteOn)
{
    h.params.set(param::euclideanSteps(1), 16.0f);
    h.params.set(param::midiLegato(1), 1.0f);
    h.params.set(param::midiSequencer(22 + 1), 1.0f); // mute step 2
    play(24);                                         // ticks at 0, 6000, 12000
    const auto ons = h.noteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].data1, 60);
    EXPECT_EQ(ons[1].data1, 72);
    EXPECT_EQ(ons[1].time, 12001);
    std::vector<Event> offs;
    for (const auto& e : h.all)
        if (e.noteOff())
            offs.push_back(e);
    ASSERT_GE(offs.size(), 1u);
    EXPECT_EQ(offs[0].data1, 60);
    EXPECT_EQ(offs[0].time, 12010);
}

TEST_F(SequencerTest, HumaniseOnlyDelaysWithinItsRange)
{
    h.params.set(param::midiControl8, 11.0f);
    h.params.set(param::euclideanSteps(1), 16.0f);
    play(600);
    const auto ons = h.noteOns();
    ASSERT_GT(ons.size(), 40u);
    for (const auto& e : ons)
    {
        const int64_t delay = e.time % 6000;
        EXPECT_GE(delay, 1);
        EXPECT_LE(delay, 11);
    }
}

TEST_F(SequencerTest, MasterLoopRestartsAndCounts)
{
    h.params.set(param::masterLoop, 17.0f);
    h.params.set(param::euclideanSteps(1), 16.0f);
    std::vector<float> loops;
    std::vector<int> pitch;
    for (int b = 0; b < 12 * 49; ++b)
    {
        const double ppq = b * 512.0 / 24000.0;
        const auto events = h.block(Harness::position(ppq, kBpm, kRate, 512));
        for (const auto& e : events)
            if (e.noteOn())
            {
                loops.push_back(h.cells[1].load());
                pitch.push_back(h.seq->view().pitchStep);
            }
    }
    ASSERT_GE(loops.size(), 49u);
    // The first 16 ticks form loop 1 and the sequence restarts every 16 ticks after that.
    EXPECT_EQ(loops[0], 1.0f);
    EXPECT_EQ(loops[15], 1.0f);
    EXPECT_EQ(loops[16], 2.0f);
    EXPECT_EQ(loops[32], 3.0f);
    EXPECT_EQ(loops[48], 4.0f);
    EXPECT_EQ(pitch[16], 1);
    EXPECT_EQ(pitch[32], 1);
}

// "Master Loop" 1 loops over the length the editor published: 256 ticks without an editor (0) or
// for a damaged value; lengths of a billion ticks and more (four long rhythms at slow speeds) were
// taken as damaged and looped after 256 ticks.
TEST(SequencerLoop, PublishedLengthSetsTheLoop)
{
    const struct
    {
        float published;
        int restartsAt; // the tick that starts the second loop, -1 for none in 1,000 ticks
    } cases[] = {{0.0f, 257}, {48.0f, 49}, {1.5e9f, -1}, {3.0e9f, -1}, {std::nanf(""), 257}, {-5.0f, 257}};
    for (const auto& c : cases)
    {
        Harness h;
        h.params.set(param::midiControl8, 0.0f);
        h.params.set(param::euclideanSteps(1), 16.0f);
        h.cells[5].store(c.published);
        int restartsAt = -1;
        int tick = 0;
        for (int b = 0; b < 12 * 1000; ++b)
            for (const auto& e : h.block(Harness::position(b * 512.0 / 24000.0, kBpm, kRate, 512)))
                if (e.noteOn())
                {
                    ++tick;
                    if (tick > 1 && h.seq->view().masterTick == 1 && restartsAt < 0)
                        restartsAt = tick;
                }
        EXPECT_GT(tick, 700) << c.published;
        EXPECT_EQ(restartsAt, c.restartsAt) << c.published;
    }
}

TEST_F(SequencerTest, RelocationCatchesUpToWhereThePlayWouldBe)
{
    h.params.set(param::masterLoop, 97.0f);
    h.params.set(param::euclideanSteps(1), 5.0f);

    Harness steady;
    steady.params.set(param::midiControl8, 0.0f);
    steady.params.set(param::masterLoop, 97.0f);
    steady.params.set(param::euclideanSteps(1), 5.0f);
    // Steady play up to 4.3 quarter notes: boundaries 0 .. 17 tick.
    for (int b = 0; b * 512.0 / 24000.0 <= 4.3; ++b)
        steady.block(Harness::position(b * 512.0 / 24000.0, kBpm, kRate, 512));
    steady.block(Harness::position(4.3, kBpm, kRate, 1));

    h.block(Harness::position(0.0, kBpm, kRate, 512)); // loads the settings
    h.block(Harness::position(4.3, kBpm, kRate, 1));   // jump: reset and catch-up
    EXPECT_EQ(h.seq->view().catchUpTicks, 17);
    EXPECT_EQ(h.seq->view().rhythmPosition[0], steady.seq->view().rhythmPosition[0]);
    EXPECT_EQ(h.seq->view().pitchStep, steady.seq->view().pitchStep);
}

TEST_F(SequencerTest, StoppedTransportPlaysNothingAndFiltersInput)
{
    const std::vector<MidiIn> input = {{10, 0x90, 64, 100}, {20, 0xb0, 7, 99}, {30, 0x80, 64, 0}};
    // Stopped away from a boundary: only the controller message survives, on channel 1.
    auto events = h.block(Harness::position(1.1, kBpm, kRate, 512, false), input);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, 0xb0);
    EXPECT_EQ(events[0].data1, 7);
    EXPECT_EQ(events[0].data2, 99);
    EXPECT_FALSE(h.passedThrough);
    // Stopped on a boundary: the host's events pass through untouched.
    events = h.block(Harness::position(2.0, kBpm, kRate, 512, false), input);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(h.passedThrough);
    EXPECT_TRUE(h.noteOns().empty());
}

TEST_F(SequencerTest, ModesOffOrMissingHostValuesProduceNoTicks)
{
    HostPosition noTempo = Harness::position(0.0, kBpm, kRate, 512);
    noTempo.hasTempo = false;
    HostPosition noPosition = Harness::position(0.0, kBpm, kRate, 512);
    noPosition.hasPpq = false;
    for (int b = 0; b < 50; ++b)
    {
        h.block(noTempo);
        h.block(noPosition);
        h.block(Harness::position(0.0, 0.0, kRate, 512));
        h.block(Harness::position(0.0, kBpm, 0.0, 512));
    }
    EXPECT_TRUE(h.noteOns().empty());
}

TEST_F(SequencerTest, VelocityIsCompressedAndCappedAt127)
{
    h.params.set(param::midiVolume(9), 50.0f);
    h.params.set(param::midiVolume(1), 100.0f);
    play(2);
    ASSERT_EQ(h.noteOns().size(), 1u);
    EXPECT_EQ(h.noteOns()[0].data2, 113);

    Harness loud;
    loud.params.set(param::midiVolume(1), 127.0f);
    loud.params.set(param::midiControl8, 1000.0f);
    loud.play(kBpm, kRate, 512, 2000);
    for (const auto& e : loud.noteOns())
        EXPECT_LE(e.data2, 127);
}

TEST_F(SequencerTest, ReleasedResourcesEndTheSoundingLegatoNote)
{
    h.params.set(param::midiLegato(1), 1.0f);
    play(2);
    ASSERT_EQ(h.noteOns().size(), 1u);
    h.seq->requestRelease();
    const auto events = h.block(Harness::position(1024.0 / 24000.0, kBpm, kRate, 512));
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events[0].noteOff());
    EXPECT_EQ(events[0].data1, 60);
    EXPECT_EQ(events[0].offset, 0);
}

// A note-on of velocity 0 means note-off to every receiver, so a step whose velocity works out at
// 0 sends nothing rather than a note-off first and a stray one later.
TEST_F(SequencerTest, ZeroVelocityStepStaysSilent)
{
    h.params.set(param::midiVolume(1), 0.0f);
    h.params.set(param::euclideanSteps(1), 16.0f);
    play(32); // ticks at 0 (velocity step 1: 0), 6000 and 12000
    const auto ons = h.noteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].time, 6000);
    int offs = 0;
    for (const auto& e : h.all)
        offs += e.noteOff() ? 1 : 0;
    EXPECT_EQ(offs, 2);
}

// Two legato steps in a row: a new note of another pitch starts 1 sample after the tick and the old
// one ends 10 samples after it; on the same pitch the old note ends first, at the new note's start,
// so that a receiver pairing releases by key keeps the new note.
TEST_F(SequencerTest, LegatoReleaseOfTheSamePitchComesFirst)
{
    struct Case
    {
        float secondPitch;
        int offTime;
        bool offBeforeOn;
    };
    for (const auto& c : {Case{48.0f, 6010, false}, Case{60.0f, 6001, true}})
    {
        Rig t;
        t.h.params.set(param::euclideanSteps(1), 16.0f);
        t.h.params.set(param::midiLegato(1), 1.0f);
        t.h.params.set(param::midiLegato(2), 1.0f);
        t.h.params.set(param::midiPitch(2), c.secondPitch);
        t.play(13);
        int on = -1, off = -1;
        for (int i = 0; i < static_cast<int>(t.h.all.size()); ++i)
        {
            const auto& e = t.h.all[static_cast<std::size_t>(i)];
            if (e.noteOn() && e.time == 6001)
                on = i;
            if (e.noteOff() && e.data1 == 60 && off < 0)
                off = i;
        }
        ASSERT_GE(on, 0);
        ASSERT_GE(off, 0);
        EXPECT_EQ(t.h.all[static_cast<std::size_t>(off)].time, c.offTime) << c.secondPitch;
        EXPECT_EQ(off < on, c.offBeforeOn) << c.secondPitch;
    }
}

// Tempi far below any real one (here with notes clocked by incoming MIDI) give no ratchet split or
// swing delay: each note ends one gate after it starts, in time order.
TEST_F(SequencerTest, AbsurdTempiKeepNotesWhole)
{
    struct Case
    {
        double bpm;
        bool ratchets;
        float swing;
    };
    for (const auto& c : {Case{1.0e-5, true, 0.0f}, Case{1.0e-15, false, 34.0f}})
    {
        Harness t;
        t.params.set(param::midiControl8, 0.0f);
        t.params.set(param::midiControl13, 0.0f);
        t.params.set(param::midiControl14, 1.0f);
        t.params.set(param::euclideanSteps(1), 16.0f);
        t.params.set(param::ratchetValue, 4.0f);
        for (int step = 1; step <= 21; ++step)
            t.params.set(param::midiRatchet(step), c.ratchets ? 1.0f : 0.0f);
        t.params.set(param::midiSwing, c.swing);
        double ppq = 1.0;
        for (int b = 0; b < 40; ++b)
        {
            const MidiIn in{0, 0x90, 40, 100};
            t.block(Harness::position(ppq, c.bpm, kRate, 512),
                    b % 8 == 0 ? std::vector<MidiIn>{in} : std::vector<MidiIn>{});
            ppq += 512 * c.bpm / 60.0 / kRate;
        }
        const auto ons = t.noteOns();
        ASSERT_EQ(ons.size(), 5u) << c.bpm;
        for (const auto& on : ons)
        {
            EXPECT_EQ(on.time % (8 * 512), 0) << c.bpm;
            int offs = 0;
            for (const auto& e : t.all)
                offs += (e.noteOff() && e.data1 == on.data1 && e.time == on.time + 3000) ? 1 : 0;
            EXPECT_EQ(offs, 1) << c.bpm << " note at " << on.time;
        }
    }
}

// Relocating by billions of master loops keeps the loop count a positive number.
TEST_F(SequencerTest, LoopCountSaturatesOnHugeRelocations)
{
    for (const float masterLoop : {1.0f, 2.0f, 17.0f})
    {
        Harness t;
        t.params.set(param::masterLoop, masterLoop);
        t.block(Harness::position(0.0, kBpm, kRate, 512));
        t.block(Harness::position(1.0e12, kBpm, kRate, 512));
        t.block(Harness::position(1.0e12 + 512 / 24000.0, kBpm, kRate, 512));
        EXPECT_GE(t.cells[1].load(), 1.0f) << masterLoop;
    }
}

// Every fresh engine draws the same random sequence (humanise, random path), whatever else in the
// process draws random numbers.
TEST_F(SequencerTest, FreshEnginesDrawTheSameRandomSequence)
{
    const auto run = []
    {
        Harness t;
        t.params.set(param::midiControl8, 500.0f);
        t.params.set(param::midiControl4, 9.0f);
        t.params.set(param::euclideanSteps(1), 16.0f);
        for (int b = 0; b < 200; ++b)
        {
            std::rand(); // another user of the C library's generator
            t.block(Harness::position(b * 512.0 / 24000.0, kBpm, kRate, 512));
        }
        std::vector<std::pair<int64_t, int>> notes;
        for (const auto& e : t.noteOns())
            notes.push_back({e.time, e.data1});
        return notes;
    };
    const auto first = run();
    std::srand(99);
    const auto second = run();
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(first, second);
}

// Every sixteenth boundary plays once, at its own sample, whatever the block size: blocks longer
// than a sixteenth play the same notes at the same times as short ones.
TEST_F(SequencerTest, EverySixteenthPlaysInAnyBlockSize)
{
    struct Case
    {
        double bpm, rate;
        int blockSize;
    };
    for (const auto& c :
         {Case{120, 48000, 8192}, Case{999, 48000, 1024}, Case{240, 44100, 4096}, Case{999, 44100, 32768}})
    {
        const auto notes = [&](int blockSize)
        {
            Harness t;
            t.params.set(param::midiControl8, 0.0f);
            t.params.set(param::euclideanSteps(1), 16.0f);
            t.params.set(param::midiControl3, 100.0f);
            const int64_t total = 64 * 8192;
            t.play(c.bpm, c.rate, blockSize, static_cast<int>(total / blockSize));
            std::vector<std::pair<int64_t, int>> r;
            for (const auto& e : t.noteOns())
                r.push_back({e.time, e.data1});
            return r;
        };
        const auto large = notes(c.blockSize);
        const auto small = notes(32);
        const double sixteenths = 64.0 * 8192 / (60.0 / c.bpm * c.rate / 4.0);
        EXPECT_NEAR(static_cast<double>(large.size()), sixteenths, 1.0) << c.bpm << " " << c.blockSize;
        EXPECT_EQ(large, small) << c.bpm << " " << c.blockSize;
    }
}

// Events due in a block of 0 samples wait for the next block with samples, where they lead.
TEST_F(SequencerTest, ZeroSampleBlocksCarryEventsToTheNextBlock)
{
    enum class End
    {
        stop,
        release,
        gate
    };
    for (const End end : {End::stop, End::release, End::gate})
    {
        Rig t;
        if (end != End::gate)
            t.h.params.set(param::midiLegato(1), 1.0f);
        t.h.params.set(param::midiControl3, 1024.0f);
        t.play(2); // note 60 from sample 0, its gate ends at 1024
        ASSERT_EQ(t.h.noteOns().size(), 1u);
        if (end == End::release)
            t.h.seq->requestRelease();
        const bool playing = end != End::stop;
        const auto empty = t.h.block(Harness::position(1024.0 / 24000.0, kBpm, kRate, 0, playing));
        EXPECT_TRUE(empty.empty()) << static_cast<int>(end);
        const auto next = t.h.block(Harness::position(1024.0 / 24000.0, kBpm, kRate, 512, playing));
        ASSERT_FALSE(next.empty()) << static_cast<int>(end);
        EXPECT_TRUE(next[0].noteOff());
        EXPECT_EQ(next[0].data1, 60);
        EXPECT_EQ(next[0].offset, 0);
    }
}

// A non-finite parameter value (from a state chunk or automation) counts as the parameter's default.
TEST_F(SequencerTest, NonFiniteParametersPlayAsTheirDefaults)
{
    const auto run = [](float value)
    {
        Harness t;
        if (value != 0.0f)
            for (int i = 0; i < static_cast<int>(kNumParameters); ++i)
                t.params.set(i, value);
        t.play(kBpm, kRate, 512, 200);
        std::vector<std::tuple<int64_t, int, int>> r;
        for (const auto& e : t.all)
            r.push_back({e.time, e.status, e.data1 * 256 + e.data2});
        return r;
    };
    const auto defaults = run(0.0f);
    ASSERT_FALSE(defaults.empty());
    for (const float bad : {std::nanf(""), INFINITY, -INFINITY})
        EXPECT_EQ(run(bad), defaults) << bad;
}

// At a tempo the sample rate can hardly follow, the gate note-offs fill the event queue and the
// steps that find no room are dropped with their notes. A legato note whose note-on was dropped is
// never released, and one that was kept is released once, after its note-on: every note-off pairs
// with an earlier note-on of its key, and stopping leaves nothing sounding.
TEST_F(SequencerTest, FullEventQueueKeepsLegatoNotesPaired)
{
    struct Case
    {
        bool fxOnly;
        float legatoLoop; // 1: legato follows the pitch step
        int legatoSteps;  // legato on steps 3 .. 2 + legatoSteps
        float humanise;
    };
    for (const auto& c : {Case{true, 20.0f, 1, 0.0f}, Case{false, 20.0f, 1, 0.0f}, Case{false, 1.0f, 1, 0.0f},
                          Case{false, 20.0f, 2, 0.0f}, Case{true, 20.0f, 2, 1000.0f}})
    {
        SCOPED_TRACE(::testing::Message()
                     << "FX Only " << c.fxOnly << ", legato loop " << c.legatoLoop << ", legato steps "
                     << c.legatoSteps << ", humanise " << c.humanise);
        Harness t;
        t.params.set(param::midiControl11, c.fxOnly ? 1.0f : 0.0f);
        t.params.set(param::midiControl8, c.humanise);
        t.params.set(param::midiControl3, 9000.0f);    // the longest gate
        t.params.set(param::euclideanSteps(1), 16.0f); // every tick plays
        for (int step = 3; step < 3 + c.legatoSteps; ++step)
            t.params.set(param::midiLegato(step), 1.0f);
        t.params.set(param::legatoLoop, c.legatoLoop);
        // 10,000 BPM at 1 kHz: a sixteenth every 1.5 samples, about 43 ticks per block.
        constexpr double bpm = 10000.0, rate = 1000.0;
        constexpr int blockSize = 64, blocks = 200;
        t.play(bpm, rate, blockSize, blocks);
        const double end = blocks * blockSize * bpm / 60.0 / rate;
        for (int b = 0; b < 3; ++b)
            t.block(Harness::position(end, bpm, rate, blockSize, false));

        const auto ons = t.noteOns();
        const double ticks = blocks * blockSize / 1.5;
        ASSERT_LT(static_cast<double>(ons.size()), 0.9 * ticks) << "the queue never filled";
        const auto firstFault = [&]() -> std::string
        {
            int sounding[128] = {};
            for (const auto& e : t.all)
            {
                if (e.passed)
                    continue;
                if (e.noteOn())
                    ++sounding[e.data1];
                else if (e.noteOff() && sounding[e.data1]-- == 0)
                    return "note " + std::to_string(e.data1) + " ended without a note-on at " +
                           std::to_string(e.time);
            }
            for (int note = 0; note < 128; ++note)
                if (sounding[note] != 0)
                    return "note " + std::to_string(note) + " left sounding";
            return {};
        };
        EXPECT_EQ(firstFault(), "");
    }
}

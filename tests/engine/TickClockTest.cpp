/*
 * Tests the clock's sixteenth-note ticks by feeding it one host position per block and comparing
 * the offsets it reports with expected samples. The helpers build a position through the harness,
 * copy findTicks' offsets into a vector and turn a steady host's blocks into absolute sample
 * indices. straightRule recomputes the same ticks sample by sample as a reference. Every clock
 * except the one in the no-tempo case is reset with resetBefore before its first block.
 */
#include "engine/TickClock.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace gyrelles;

namespace
{

HostPosition at(double ppq, double bpm, double rate, int n)
{
    return gyrelles::testing::Harness::position(ppq, bpm, rate, n);
}

// The offsets of a block's ticks.
std::vector<int> ticksOf(TickClock& clock, const HostPosition& host)
{
    // Sized for the most ticks one block can yield; only the first count entries are written, and
    // only those are copied out.
    int offsets[TickClock::kMaxTicksPerBlock];
    const int count = clock.findTicks(host, offsets);
    return std::vector<int>(offsets, offsets + count);
}

// Absolute tick samples of a steady host from position 0.
std::vector<int64_t> steadyTicks(double bpm, double rate, int blockSize, int blocks, double jitterGrid = 0.0)
{
    TickClock clock;
    clock.resetBefore(0.0);
    std::vector<int64_t> ticks;
    for (int b = 0; b < blocks; ++b)
    {
        // Each block's position is computed from its index rather than summed, so no drift builds
        // up; at 120 BPM, 48 kHz and 512 samples, each block moves on 512 × 2 / 48000 ≈ 0.0213
        // beats.
        double ppq = static_cast<double>(b) * blockSize * bpm / 60.0 / rate;
        // Rounding to a grid such as 1/1920 beat imitates a host that reports quantised positions.
        if (jitterGrid > 0.0)
            ppq = std::round(ppq / jitterGrid) * jitterGrid;
        for (const int offset : ticksOf(clock, at(ppq, bpm, rate, blockSize)))
            ticks.push_back(static_cast<int64_t>(b) * blockSize + offset);
    }
    return ticks;
}

// The plain rule a steady host gives: the first sample whose position lies within 1/10000 beat
// after a sixteenth boundary, evaluated sample by sample, every boundary once.
std::vector<int64_t> straightRule(double bpm, double rate, int blockSize, int blocks)
{
    std::vector<int64_t> ticks;
    int64_t lastBoundary = -1;
    for (int b = 0; b < blocks; ++b)
    {
        const double start = static_cast<double>(b) * blockSize * bpm / 60.0 / rate;
        // The i <= blockSize bound also visits the first sample of the next block; lastBoundary
        // keeps a boundary seen twice this way from counting twice.
        for (int i = 0; i <= blockSize; ++i)
        {
            const double p = start + bpm / 60.0 / rate * i;
            const int64_t t = static_cast<int64_t>(b) * blockSize + i;
            // The 1e-9 nudge makes a product that lands just below a whole number count as that
            // boundary.
            const auto boundary = static_cast<int64_t>(std::floor(p * 4.0 + 1.0e-9));
            if (std::fmod(p, 0.25) * 10000.0 < 1.0 && boundary != lastBoundary)
            {
                ticks.push_back(t);
                lastBoundary = boundary;
            }
        }
    }
    return ticks;
}

} // namespace

TEST(TickClock, SixteenthsAt120Bpm48kHz)
{
    const auto ticks = steadyTicks(120.0, 48000.0, 512, 200);
    ASSERT_GE(ticks.size(), 17u);
    // 120 BPM is 2 beats a second, so a sixteenth lasts 0.125 s, or 6000 samples; 200 blocks of
    // 512 samples cover 102,400 samples, which holds ticks at 0 through 102,000.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], static_cast<int64_t>(i) * 6000);
}

// Where a boundary falls exactly on a sample, rounding in the plain rule's sum may put it one
// sample later; otherwise the ticks are the same.
TEST(TickClock, MatchesTheStraightRuleOnSteadyHosts)
{
    for (double bpm : {60.0, 90.0, 120.0, 133.0, 174.0, 240.0})
        for (double rate : {44100.0, 48000.0, 96000.0})
            for (int blockSize : {64, 512, 1000, 4096, 16384}) // from 4096 on, blocks hold several
            {
                const auto ours = steadyTicks(bpm, rate, blockSize, 400);
                const auto plain = straightRule(bpm, rate, blockSize, 400);
                // The counts must match exactly; only the positions may differ, by one sample.
                ASSERT_EQ(ours.size(), plain.size()) << bpm << " BPM " << rate << " Hz " << blockSize;
                for (std::size_t i = 0; i < ours.size(); ++i)
                    ASSERT_LE(std::abs(ours[i] - plain[i]), 1)
                        << bpm << " BPM " << rate << " Hz " << blockSize << " tick " << i;
            }
}

TEST(TickClock, OneTickPerSixteenthOnJitteredAndFastHosts)
{
    struct Case
    {
        double bpm, rate;
        int block;
        double grid;
    };
    for (const auto& c : {Case{120, 48000, 256, 1.0 / 1920}, Case{150, 44100, 333, 1.0 / 1920},
                          Case{300, 44100, 512, 0.0}, Case{300, 44100, 64, 1.0 / 1920}})
    {
        const int blocks = 2000;
        const auto ticks = steadyTicks(c.bpm, c.rate, c.block, blocks, c.grid);
        const double samplesPerSixteenth = 60.0 / c.bpm * c.rate / 4.0;
        const double span = static_cast<double>(blocks) * c.block;
        // The ticks fall at 0, s, 2s and so on before the span ends; for 120 BPM, 48 kHz and
        // 256-sample blocks, s = 6000 and span = 512,000, giving floor(511999 / 6000) + 1 = 86.
        EXPECT_EQ(static_cast<double>(ticks.size()), std::floor((span - 1) / samplesPerSixteenth) + 1)
            << c.bpm;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            ASSERT_NEAR(static_cast<double>(ticks[i]), i * samplesPerSixteenth, 14.0)
                << c.bpm << " tick " << i;
    }
}

TEST(TickClock, AbsurdHostValuesGiveNoTick)
{
    const double nan = std::nan("");
    const double inf = INFINITY;
    for (const auto& h :
         {at(0, 0, 48000, 512), at(0, -120, 48000, 512), at(0, nan, 48000, 512), at(0, inf, 48000, 512),
          at(0, 120, 0, 512), at(0, 120, -1, 512), at(nan, 120, 48000, 512), at(inf, 120, 48000, 512),
          at(0, 120, 48000, 0), at(3.0e18, 120, 48000, 512), at(-3.0e18, 120, 48000, 512),
          at(1.0e16, 120, 48000, 512), at(0, 1.0e-5, 48000, 512), at(0, 1.0e-15, 48000, 512),
          at(0, 1.0e9, 48000, 512)})
    {
        TickClock clock;
        clock.resetBefore(0.0);
        // A fresh clock for each case means no earlier block can account for the missing tick.
        EXPECT_TRUE(ticksOf(clock, h).empty()) << h.ppq << " " << h.bpm << " " << h.sampleRate;
    }
    HostPosition noTempo = at(0, 120, 48000, 512);
    noTempo.hasTempo = false;
    TickClock clock;
    EXPECT_TRUE(ticksOf(clock, noTempo).empty());
}

TEST(TickClock, RelocationOntoABoundaryTicksThere)
{
    TickClock clock;
    // 4.25 is the seventeenth sixteenth boundary, so a block starting exactly there ticks at
    // offset 0.
    clock.resetBefore(4.25);
    EXPECT_EQ(ticksOf(clock, at(4.25, 120, 48000, 512)), std::vector<int>{0});
    clock.resetBefore(4.3);
    EXPECT_TRUE(ticksOf(clock, at(4.3, 120, 48000, 512)).empty()); // next boundary 4.5 is 4800 samples on
}

// The rhythm analysis over the embedded data set, at its worst inputs. Each benchmark reports the
// median and the worst of its repetitions. Targets: a listing and the shared membership at most
// 0.5 ms; the pitch simulation at most 2 ms cold and 10 us memoised; the cycle length of the
// worst four rhythms at most 1 us.
#include "analysis/CycleLength.h"
#include "analysis/PitchSimulation.h"
#include "analysis/RelationListing.h"
#include "analysis/SharedMembership.h"
#include "analysis/VectorSelection.h"
#include "relations/RhythmRelationState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace gyrelles;
using namespace gyrelles::analysis;

namespace
{

const relations::RhythmRelationTables& tables()
{
    relations::Subsets_Internal(0);
    return relations::rhythmRelations;
}

// The vector A of the data set (Beats 5 .. 32, Steps 3 .. Beats - 2) with the most list slots in
// the Komplex (or subset) tables. The text records at the end of the set write rows of vectors no
// reader asks for; those are left out.
relations::RhythmVector largest(bool komplex)
{
    relations::RhythmVector best{};
    int most = -1;
    for (int beats = 5; beats <= 32; ++beats)
        for (int steps = 3; steps <= beats - 2; ++steps)
            for (int form = 0; form < 4; ++form)
            {
                const relations::RhythmVector v{beats, steps, form};
                const int n = komplex ? tables().komplexMembers(v) : tables().subsetMembers(v);
                if (n > most)
                {
                    most = n;
                    best = v;
                }
            }
    return best;
}

double worst(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

void inMicroseconds(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(25)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("worst", worst);
}

void inNanoseconds(benchmark::internal::Benchmark* b)
{
    inMicroseconds(b);
    b->Unit(benchmark::kNanosecond);
}

// A listing at the lowest threshold with every filter on: every slot of the largest row is read.
void listing(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    ListingInput in;
    in.mode = mode;
    in.base = largest(isKomplexMode(mode));
    in.threshold = 70;
    ListingResult result;
    KomplexGroupCells a, b;
    for (auto _ : state)
    {
        AutoGenerateSubsetLinks(tables(), in, result, a, b);
        benchmark::DoNotOptimize(result.Active_Subsets_Counter);
    }
    state.counters["slots"] = result.slots;
    state.counters["accepted"] = result.Active_Subsets_Counter;
}

// The listing a frame asks for while nothing changed.
void listingUnchanged(benchmark::State& state)
{
    ListingInput in;
    in.mode = Mode::KomplexProgressive;
    in.base = largest(true);
    RelationListing cached;
    cached.update(tables(), in);
    for (auto _ : state)
        benchmark::DoNotOptimize(cached.update(tables(), in));
}

void sharedMembership(benchmark::State& state)
{
    const SharedInput in{largest(true), relations::RhythmVector{16, 5, 0}, 70};
    SharedLists lists;
    for (auto _ : state)
    {
        Shared_Subsets_2(tables(), in, lists);
        benchmark::DoNotOptimize(lists.shared);
    }
    state.counters["shared"] = lists.shared;
}

// Path 5 over 21 steps at step size 20 with a kill pattern that keeps the sequence from ever
// repeating from its first step: every one of the 10,001 ticks advances, and the run ends
// unverified.
PitchSimulationInput worstSimulation()
{
    PitchSimulationInput in;
    in.path = 5;
    in.pitchSteps = 21;
    in.stepSize = 20;
    in.velocitySteps = 8;
    in.kill = 0x78c22;
    for (auto& r : in.rhythms)
    {
        r.type = 2;
        r.period = buildPattern({2, 34, 34, 1, 1, false, false}, r.pattern);
    }
    return in;
}

void pitchSimulationCold(benchmark::State& state)
{
    const auto in = worstSimulation();
    PitchFigures f;
    for (auto _ : state)
    {
        f = findPitchSequence(in);
        benchmark::DoNotOptimize(f);
    }
    state.counters["verified"] = f.LCM_PP_verified ? 1 : 0;
}

void pitchSimulationMemoised(benchmark::State& state)
{
    const auto in = worstSimulation();
    PitchSimulation sim;
    sim.run(in);
    for (auto _ : state)
        benchmark::DoNotOptimize(sim.run(in));
}

void cycleLengthWorstFour(benchmark::State& state)
{
    std::array<int, 4> cycles{496, 435, 299, 209};
    const PitchFigures pitch{24, 24, true, 1};
    CycleLengths out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cycles);
        LowestCommonMultiple(cycles, pitch, true, out);
        benchmark::DoNotOptimize(out);
    }
    state.counters["LCM"] = out.LCM;
}

} // namespace

BENCHMARK(listing)->Name("listing/Komplex")->Arg(Mode::KomplexProgressive)->Apply(inMicroseconds);
BENCHMARK(listing)->Name("listing/subsets")->Arg(Mode::SubsetsProgressive)->Apply(inMicroseconds);
BENCHMARK(listing)
    ->Name("listing/GenerateAutoKomplex")
    ->Arg(Mode::GenerateAutoKomplex)
    ->Apply(inMicroseconds);
BENCHMARK(listingUnchanged)->Apply(inMicroseconds);
BENCHMARK(sharedMembership)->Apply(inMicroseconds);
BENCHMARK(pitchSimulationCold)->Apply(inMicroseconds);
BENCHMARK(pitchSimulationMemoised)->Apply(inMicroseconds);
BENCHMARK(cycleLengthWorstFour)->Apply(inNanoseconds);

BENCHMARK_MAIN();

// Fuzz target: saved-state chunks through setStateInformation and getStateInformation.
//
// For every input: no crash and no hang; a refused chunk changes nothing; the result depends on
// the chunk alone, not on the values it met; every parameter ends finite and in range, switches
// exactly 0 or 1; the state saved afterwards passes the plug-in's own chunk check, restores every
// raw value exactly in another instance, and saves again byte for byte; a restore takes time
// linear in the chunk (a generous bound per kilobyte, which a restore quadratic in the number of
// elements exceeds by far at the inputs' largest sizes). A broken invariant aborts
// with a message, which libFuzzer reports as a crash with the input that caused it.
#include "StateFuzzInput.h"
#include "instance/StateChunkCheck.h"
#include "plugin/PluginProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // Reused across inputs: building a processor costs more than a whole check.
    TolvaneProcessor processor;
    TolvaneProcessor other;
    juce::MemoryBlock defaults;    // the state of a fresh instance
    juce::MemoryBlock nonDefaults; // every parameter moved away from its default
    std::vector<float> processorBaseline, otherBaseline;
    bool atBaseline = false;

    Fixture()
    {
        processor.getStateInformation(defaults);
        const auto& table = gyrelles::parameterTable();
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            auto* parameter = processor.getParameters()[static_cast<int>(i)];
            parameter->setValueNotifyingHost(table[i].isSwitch ? 1.0f - parameter->getDefaultValue() : 0.37f);
        }
        processor.getStateInformation(nonDefaults);
    }
};

Fixture& fixture()
{
    static auto* f = new Fixture(); // never destroyed: libFuzzer may exit at any point
    return *f;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "state fuzz invariant broken: %s\n", what);
    std::abort();
}

std::vector<float> rawValues(TolvaneProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void restore(TolvaneProcessor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

void checkRanges(TolvaneProcessor& p)
{
    const auto& table = gyrelles::parameterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        const float raw = p.getParameters()[static_cast<int>(i)]->getValue();
        const float plain = p.rawParameters[i]->load();
        if (!std::isfinite(raw) || raw < 0.0f || raw > 1.0f)
            fail("a raw value is not finite or outside 0..1");
        if (!std::isfinite(plain) || plain < table[i].minimum || plain > table[i].maximum)
            fail("a plain value is not finite or outside its range");
        if (table[i].isSwitch && raw != 0.0f && raw != 1.0f)
            fail("a switch is neither 0 nor 1");
    }
}

std::string_view xmlText(const juce::MemoryBlock& chunk)
{
    if (chunk.getSize() < 9)
        fail("a saved state is shorter than its header");
    return {static_cast<const char*>(chunk.getData()) + 8, chunk.getSize() - 9};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& f = fixture();
    const auto chunk = gyrelles::fuzz::chunkFromFuzzInput(data, size);

    // The same chunk, met by one instance at non-default values and by another at the defaults.
    // (Most inputs are refused and leave both there, so the next input need not restore them.)
    if (!f.atBaseline)
    {
        restore(f.processor, f.nonDefaults);
        restore(f.other, f.defaults);
        f.processorBaseline = rawValues(f.processor);
        f.otherBaseline = rawValues(f.other);
        f.atBaseline = true;
    }
    const auto start = std::chrono::steady_clock::now();
    restore(f.processor, chunk);
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // 2 ms per kilobyte beside 200 ms of fixed cost: far above a linear restore even under the
    // sanitizers on a loaded machine (about 0.03 ms per kilobyte in a release build).
    if (elapsed > 200.0 + 2.0 * static_cast<double>(chunk.getSize()) / 1024.0)
        fail("a restore took longer than linear in the chunk");
    restore(f.other, chunk);
    const auto after = rawValues(f.processor);
    const auto otherAfter = rawValues(f.other);
    checkRanges(f.processor);
    checkRanges(f.other);
    if (after == f.processorBaseline && otherAfter == f.otherBaseline)
        return 0; // refused, or nothing to change: the round trip below is that of the baselines
    f.atBaseline = false;
    if (after != otherAfter)
        fail("the restored values depend on the values before");

    // What is saved now passes the check, restores exactly and saves again identically.
    juce::MemoryBlock saved;
    f.processor.getStateInformation(saved);
    if (gyrelles::checkStateText(xmlText(saved)) != gyrelles::StateTextVerdict::ok)
        fail("the saved state fails the plug-in's own chunk check");
    restore(f.other, f.nonDefaults);
    restore(f.other, saved);
    if (rawValues(f.other) != after)
        fail("the saved state does not restore every raw value exactly");
    juce::MemoryBlock savedAgain;
    f.other.getStateInformation(savedAgain);
    if (savedAgain != saved)
        fail("saving a restored state gives other bytes");
    return 0;
}

// The VST3 wrapper reports the parameters changed since the last block through JUCE's flag cache,
// which patches/juce/0007 makes skip words with no flag set: every flag set is still reported once,
// in ascending order, with its bits, and a word set while nothing else is leaves the others alone.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/utilities/juce_FlagCache.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
template <std::size_t bits>
std::vector<std::pair<std::size_t, std::uint32_t>> drain(juce::FlagCache<bits>& cache)
{
    std::vector<std::pair<std::size_t, std::uint32_t>> seen;
    cache.ifSet([&](std::size_t index, std::uint32_t flags) { seen.emplace_back(index, flags); });
    return seen;
}
} // namespace

TEST(ParameterFlags, EachSetFlagIsReportedOnceInOrder)
{
    // As many items as the plug-in has parameters: six words of one-bit flags.
    juce::FlagCache<1> cache(191);
    EXPECT_TRUE(drain(cache).empty());

    const std::vector<std::size_t> set = {0, 1, 31, 32, 95, 96, 127, 160, 190};
    for (auto it = set.rbegin(); it != set.rend(); ++it)
        cache.set(*it, 1);
    cache.set(31, 1); // set twice: reported once
    std::vector<std::pair<std::size_t, std::uint32_t>> expected;
    for (const auto index : set)
        expected.emplace_back(index, 1u);
    EXPECT_EQ(drain(cache), expected);
    EXPECT_TRUE(drain(cache).empty());

    // A whole word, then a single flag after it.
    for (std::size_t i = 32; i < 64; ++i)
        cache.set(i, 1);
    expected.clear();
    for (std::size_t i = 32; i < 64; ++i)
        expected.emplace_back(i, 1u);
    EXPECT_EQ(drain(cache), expected);
    cache.set(190, 1);
    EXPECT_EQ(drain(cache), (std::vector<std::pair<std::size_t, std::uint32_t>>{{190, 1u}}));
}

TEST(ParameterFlags, GroupsOfSeveralBitsKeepTheirBits)
{
    // Three bits per item (groups of four): items report the union of what was set, once.
    juce::FlagCache<3> cache(20);
    cache.set(0, 4);
    cache.set(7, 1);
    cache.set(7, 2);
    cache.set(8, 7);
    cache.set(19, 2);
    EXPECT_EQ(drain(cache),
              (std::vector<std::pair<std::size_t, std::uint32_t>>{{0, 4u}, {7, 3u}, {8, 7u}, {19, 2u}}));
    EXPECT_TRUE(drain(cache).empty());
}

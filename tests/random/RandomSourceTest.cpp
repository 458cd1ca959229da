#include "random/RandomSource.h"
#include "random/Randomise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

using gyrelles::random::RandomSource;

// The generator's published reference sequence for seed 42, stream 54: the instance seed.
TEST(RandomSource, FreshInstanceGivesTheReferenceSequence)
{
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    RandomSource fresh;
    for (auto word : expected)
        EXPECT_EQ(fresh.nextWord(), word);
    EXPECT_EQ(fresh.draws(), 6u);

    RandomSource again;
    EXPECT_EQ(again.next(), static_cast<int>(expected[0] >> 1));
}

TEST(RandomSource, SeedsGiveTheirOwnRepeatableSequences)
{
    RandomSource a(7), b(7), c(8);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.next(), b.next());
    EXPECT_NE(a.next(), c.next());
    a.reseed(8);
    c.reseed(8);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a.draws(), 0u);
}

// The engine still draws from the C library's generator on the audio thread; the randomiser must
// leave that sequence alone.
TEST(RandomSource, RandomisingLeavesTheCLibrarySequenceAlone)
{
    std::srand(11);
    const int first = std::rand();
    std::srand(11);
    RandomSource source;
    gyrelles::random::Auto_Gen_Gyrelles(3, 1, {}, source);
    gyrelles::random::randomise(gyrelles::random::Item::All, 2, source);
    EXPECT_EQ(std::rand(), first);
}

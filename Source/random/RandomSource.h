#pragma once

#include <cstdint>

namespace gyrelles::random
{

// The randomiser's own source of draws: one per plug-in instance, used on the message thread only.
// It is used like the C library's rand(): `next()` gives a non-negative int below 2^31 and callers
// take `next() % n`. Unlike rand() it is shared with nothing (not the audio thread, not other code
// in the host) and takes no lock. Every instance starts from the same fixed seed, so a fresh
// instance draws the same sequence each time it is created; tests pass their own seed.
//
// The generator is PCG32 (XSH RR: a 64-bit linear congruential state, output by an xorshift and a
// random rotation), whose low bits are as good as its high ones, which a remainder needs.
class RandomSource
{
public:
    static constexpr std::uint64_t kInstanceSeed = 42;
    static constexpr std::uint64_t kInstanceStream = 54;

    RandomSource() { reseed(kInstanceSeed, kInstanceStream); }
    explicit RandomSource(std::uint64_t seed, std::uint64_t stream = kInstanceStream)
    {
        reseed(seed, stream);
    }

    void reseed(std::uint64_t seed, std::uint64_t stream = kInstanceStream)
    {
        state = 0;
        increment = (stream << 1u) | 1u;
        step();
        state += seed;
        step();
        count = 0;
    }

    // The full 32-bit output of the generator.
    std::uint32_t nextWord()
    {
        const std::uint64_t old = state;
        step();
        const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        ++count;
        return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
    }

    // A draw in 0 .. 2^31 - 1, the range of rand() on the hosts we run in.
    int next() { return static_cast<int>(nextWord() >> 1u); }

    // How many draws this source has given since it was seeded.
    std::uint64_t draws() const { return count; }

    friend bool operator==(const RandomSource& a, const RandomSource& b)
    {
        return a.state == b.state && a.increment == b.increment;
    }
    friend bool operator!=(const RandomSource& a, const RandomSource& b) { return !(a == b); }

private:
    void step() { state = state * 6364136223846793005ULL + increment; }

    std::uint64_t state = 0;
    std::uint64_t increment = 1;
    std::uint64_t count = 0;
};

} // namespace gyrelles::random

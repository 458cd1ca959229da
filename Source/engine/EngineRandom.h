#pragma once

#include <cstdint>

namespace gyrelles
{

// The engine's own random source, one per engine: lock-free and never shared with other code in
// the host process (the C library's rand() takes a process-wide lock and is shared with the
// editor). Draws run from 0 to 2^31 - 1 like rand(), so callers keep the `draw() % n` pattern. It
// starts from a fixed seed: a fresh engine plays the same sequence every time.
class EngineRandom
{
public:
    static constexpr uint32_t kDefaultSeed = 0x9e3779b9u;

    explicit EngineRandom(uint32_t seed = kDefaultSeed) { reseed(seed); }

    // A seed of 0 would stick at 0; it takes the default instead.
    void reseed(uint32_t seed) { state = seed == 0 ? kDefaultSeed : seed; }

    // xorshift32, its top 31 bits.
    int draw()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state >> 1);
    }

private:
    uint32_t state = kDefaultSeed;
};

} // namespace gyrelles

#pragma once
// The program's random generator: one 32-bit state for the whole run, 0 at
// start and never seeded from the clock, so the n-th test of every run asks
// its questions in the same order. The question loading is its only user.

#include <cstdint>

namespace dpu {

class RandomGenerator {
public:
    // A number in 0..k-1 (0 when k is 0); every call advances the state.
    std::uint32_t drawBelow(std::uint32_t k)
    {
        m_seed = m_seed * 134775813u + 1u;  // modulo 2^32 by unsigned wrap-around
        return static_cast<std::uint32_t>((std::uint64_t{k} * m_seed) >> 32);
    }

    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed) { m_seed = seed; }

private:
    std::uint32_t m_seed{0};
};

// The one generator of the run.
inline RandomGenerator programRandom;

}  // namespace dpu

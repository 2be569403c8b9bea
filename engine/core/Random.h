#pragma once
// The one random source of the game. Seeded once per run, so that a seed and a
// fixed frame time make a run repeatable.
#include <cstdint>

namespace qm {

class Random {
  public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform real in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform whole number in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // Uniform real in [0, 1].
    static float Value();
    static uint32_t NextU32();
};

} // namespace qm

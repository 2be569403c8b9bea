/*
 * Keeps one process-wide generator state, which Seed fills and NextU32 advances; Value and both
 * Range functions are built on NextU32. A repeatable run therefore needs the same seed and the
 * same sequence of draws.
 */
#include "engine/core/Random.h"

#include "engine/core/RunState.h"

namespace qm {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
struct State {
    uint64_t seed = 1;
    uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
};
State& St() {
    static State st;
    return st;
}
[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("the random source", [] { St() = State{}; });
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
} // namespace

void Random::Seed(uint64_t seed) {
    State& st = St();
    st.seed = seed;
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    st.s[0] = static_cast<uint32_t>(a);
    st.s[1] = static_cast<uint32_t>(a >> 32);
    st.s[2] = static_cast<uint32_t>(b);
    // The forced low bit keeps the state from being all zero, from which the generator would yield
    // only zeros.
    st.s[3] = static_cast<uint32_t>(b >> 32) | 1u;
}

uint64_t Random::CurrentSeed() {
    return St().seed;
}

uint32_t Random::NextU32() {
    uint32_t* s = St().s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Saved before s[1] changes below; the order of these updates is part of the algorithm.
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

int Random::Range(int a, int b) {
    // Returns without drawing, so an empty range does not advance the sequence.
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Range(2, 5) has span 3: a draw of 0x80000000 gives 1, so 3, and the largest draw gives 2, so
    // 4.
    return static_cast<int>(a + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

} // namespace qm

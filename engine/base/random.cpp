#include "engine/base/random.h"

namespace engine {
namespace {

Random::State& S() {
    static Random::State s = [] {
        Random::State init{};
        return init;
    }();
    return s;
}

bool& Seeded() {
    static bool seeded = false;
    return seeded;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    // Spread the seed over the four words with the Mersenne-twister initialiser's multiplier,
    // so that neighbouring seeds give unrelated sequences and the state is never all zero.
    State& s = S();
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    Seeded() = true;
}

std::uint32_t Random::NextUInt() {
    if (!Seeded()) InitState(0);
    State& s = S();
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(NextUInt() % span));
}

float Random::value() {
    // 23 bits mapped onto [0, 1] with both ends reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Random::State Random::state() {
    if (!Seeded()) InitState(0);
    return S();
}

void Random::SetState(State s) {
    S() = s;
    Seeded() = true;
}

}  // namespace engine

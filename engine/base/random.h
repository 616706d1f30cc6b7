// The one shared random generator of the game (xorshift128, reseedable). Whole-number ranges
// include the lower and exclude the upper bound; fractional ranges include both bounds.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    /// Reseed the shared generator; the same seed always gives the same sequence.
    static void InitState(std::uint32_t seed);
    /// A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A fraction in [minInclusive, maxInclusive] (bounds may come in either order).
    static float Range(float minInclusive, float maxInclusive);
    /// A fraction in [0, 1].
    static float value();
    /// The raw next 32 bits.
    static std::uint32_t NextUInt();

    struct State {
        std::uint32_t x, y, z, w;
    };
    static State state();
    static void SetState(State s);
};

}  // namespace engine

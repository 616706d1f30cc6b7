/*
 * Checks that seeding makes draws repeatable and that ranges keep their bounds: whole numbers
 * exclude the upper one, fractions may reach it. The generator is shared static state, so each
 * test seeds it before drawing.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace engine;

TEST(Random, SameSeedSameSequenceDifferentSeedDifferent) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(Random, WholeRangeExcludesUpperBoundAndCoversAll) {
    Random::InitState(1);
    std::set<int> seen;
    // Five values are possible, −2 to 2; 2000 draws make missing one practically impossible.
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4);  // empty range: the lower bound
    EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, FractionalRangeStaysInsideInclusiveBounds) {
    Random::InitState(2);
    // Starting at the opposite ends lets the first draw replace both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_FLOAT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

/*
 * Checks the engine's random numbers through a shared seed: tests call seedRandom first, so what
 * they draw depends on the seed and the order of draws. The uniform helpers instead take a
 * generator as an argument, and run in step with a standard distribution fed by an equally seeded
 * twin.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

// Alternates the two streams, 40 values in all, so a repeat needs the seed to reset both.
std::vector<uint32_t> draws() {
    std::vector<uint32_t> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(static_cast<uint32_t>(engine::randomInt(0, 1000)));
        out.push_back(engine::platformRandom());
    }
    return out;
}

} // namespace

TEST(Random, OneSeedRepeatsBothStreams) {
    engine::seedRandom(42);
    auto first = draws();
    engine::seedRandom(42);
    EXPECT_EQ(draws(), first);
    engine::seedRandom(43);
    EXPECT_NE(draws(), first);
}

TEST(Random, EngineIsTheStandardMersenneTwister) {
    engine::seedRandom(5489);
    std::mt19937 reference(5489);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(engine::randomEngine()(), reference());
    // The platform stream is its own, not a copy of the engine's.
    engine::seedRandom(7);
    std::mt19937 same(7);
    EXPECT_NE(engine::platformRandom(), same());
}

TEST(Random, RangeIsInclusive) {
    engine::seedRandom(1);
    std::set<int> seen;
    // With four possible values, 500 draws all but rule out a missing one.
    for (int i = 0; i < 500; ++i) {
        int v = engine::randomInt(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(engine::randomInt(9, 9), 9);
}

// The web build's standard library draws differently; ours draws what the desktop's library did when
// the recorded traces were made.
TEST(Random, UniformDrawsMatchTheDesktopLibrary) {
    // INT32_MIN..INT32_MAX holds 2^32 values, a count that does not fit in 32 bits.
    const std::pair<int, int> ranges[] = {{0, 0},
                                          {0, 1},
                                          {1, 6},
                                          {-5, 5},
                                          {0, 1000},
                                          {0, 0x7ffffffe},
                                          {INT32_MIN, INT32_MAX},
                                          {-100, 0x7fffffff}};
    for (auto [lo, hi] : ranges) {
        // Both sides must also use up equally many generator outputs per draw, or later values
        // would shift apart.
        std::mt19937 a(11), b(11);
        std::uniform_int_distribution<int> standard(lo, hi);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(engine::uniformInt(a, lo, hi), standard(b)) << lo << ".." << hi;
    }
    std::mt19937 a(12), b(12);
    std::uniform_real_distribution<double> standard(0.25, 3.5);
    // Doubles are compared exactly, so even the rounding must agree.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(engine::uniformReal(a, 0.25, 3.5), standard(b));
}

#include "engine/random.h"

#include <utility>

namespace engine {

namespace {

// A separate generator, so the two kinds of draw do not consume each other's numbers.
std::mt19937& platformEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

int randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(randomEngine());
}

uint32_t platformRandom() {
    return static_cast<uint32_t>(platformEngine()());
}

void seedRandom(uint32_t seed) {
    randomEngine().seed(seed);
    // Derived, not equal, so the platform stream is not a copy of the engine's.
    std::seed_seq derived{seed, 0x706c6174u};
    platformEngine().seed(derived);
}

} // namespace engine

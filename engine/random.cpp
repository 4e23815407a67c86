#include "engine/random.h"

#include <cmath>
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
    return uniformInt(randomEngine(), lo, hi);
}

int uniformInt(std::mt19937& g, int lo, int hi) {
    const uint32_t span = uint32_t(hi) - uint32_t(lo);
    if (span == UINT32_MAX) return int(uint32_t(g()) + uint32_t(lo));
    // Scaled by a 64-bit product, the draws that would favour the low values thrown away (Lemire):
    // the same draws as the desktop's standard library makes, so its recorded traces still hold.
    const uint32_t range = span + 1;
    uint64_t product = uint64_t(uint32_t(g())) * range;
    if (uint32_t(product) < range) {
        const uint32_t threshold = uint32_t(-range) % range;
        while (uint32_t(product) < threshold)
            product = uint64_t(uint32_t(g())) * range;
    }
    return int(uint32_t(lo) + uint32_t(product >> 32));
}

double uniformReal(std::mt19937& g, double lo, double hi) {
    // 53 bits from two draws (in this order), never 1.
    const double low = double(g());
    const double high = double(g());
    double unit = (low + high * 4294967296.0) / 18446744073709551616.0;
    if (unit >= 1) unit = std::nextafter(1.0, 0.0);
    return unit * (hi - lo) + lo;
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

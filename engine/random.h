#pragma once
// Randomness: the engine's shared 32-bit Mersenne Twister (with a uniform integer over an inclusive
// range) and, separately, the platform's uniform 32-bit random. One seed sets both, so a replay with a
// given seed draws the same numbers every run. Main thread only.
#include <cstdint>
#include <random>

namespace engine {

std::mt19937& randomEngine();
int randomInt(int lo, int hi); // inclusive; the bounds may come in either order
uint32_t platformRandom();
void seedRandom(uint32_t seed);

// Uniform draws from a 32-bit Mersenne Twister, the same numbers with every standard library (their
// std::uniform_*_distribution differ): what the engine, the monkey and the tests draw with.
int uniformInt(std::mt19937& g, int lo, int hi);           // inclusive, lo <= hi
double uniformReal(std::mt19937& g, double lo, double hi); // [lo, hi)

} // namespace engine

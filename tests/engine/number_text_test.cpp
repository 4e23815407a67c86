/*
 * Holds the engine's own number writing and reading to fixed results. The writer is compared text
 * for text with std::to_chars, for double and float, over hand-picked edge values and 40000 rounds
 * of generated ones. The reader is checked against a table of accepted and refused texts, and has
 * to use up the whole text it is given.
 */
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// What the desktop's standard library writes, which every recorded trace holds.
template <typename T> std::string standard(T v) {
    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308,
    // so 64 is ample. to_chars writes no terminating NUL, hence the string is built from its end
    // pointer.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

template <typename T> std::string ours(T v) {
    std::string out;
    engine::appendShortest(out, v);
    return out;
}

} // namespace

TEST(NumberText, ShortestIsWhatToCharsWrites) {
    const double table[] = {0.1,
                            0.5,
                            1,
                            -1,
                            1.5,
                            100,
                            123456,
                            1e20,
                            1e21,
                            1e-5,
                            1.5e-7,
                            0.001,
                            1e-300,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            9007199254740993.0,
                            4294967296.0,
                            1.0 / 3,
                            2.0 / 3,
                            768,
                            1024,
                            0.016666666666666666,
                            12345678901234567890.0};
    for (double d : table) {
        EXPECT_EQ(ours(d), standard(d));
        EXPECT_EQ(ours(-d), standard(-d));
        // A float gets only the digits that tell it from other floats: 0.1f is 0.1, not the
        // 0.10000000149011612 it would be as a double.
        EXPECT_EQ(ours(float(d)), standard(float(d))) << d;
    }
    EXPECT_EQ(ours(-0.0), "-0");

    // Random bit patterns, powers of two (where the gaps between neighbours change) and the fractions
    // and whole numbers a trace is full of.
    std::mt19937_64 r(7);
    for (int i = 0; i < 40000; ++i) {
        const uint64_t bits = r();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Patterns with all exponent bits set are infinities or NaNs and are left out.
        if (std::isfinite(d)) {
            ASSERT_EQ(ours(d), standard(d));
        }
        const uint32_t bits32 = uint32_t(bits >> 11);
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        if (std::isfinite(f)) {
            ASSERT_EQ(ours(f), standard(f));
        }
        // The remainder becomes an int before 1000 is taken off, or the unsigned value would wrap.
        // Exponents run from -1000 to 999.
        const double p = std::ldexp(1.0, int(r() % 2000) - 1000);
        ASSERT_EQ(ours(p), standard(p));
        const float pf = std::ldexp(1.0f, int(r() % 250) - 125);
        ASSERT_EQ(ours(pf), standard(pf));
        // A whole number up to a million either way over a power of two up to 2048, so the
        // quotient is exact, such as 5 / 8 = 0.625.
        const double q = double(int64_t(r() % 2000001) - 1000000) / double(1 << (r() % 12));
        ASSERT_EQ(ours(q), standard(q));
        ASSERT_EQ(ours(float(q)), standard(float(q)));
        ASSERT_EQ(ours(float(q) / 60), standard(float(q) / 60));
    }
}

TEST(NumberText, ParseDecimalTakesWhatFromCharsTakes) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Exponents out of range are refused in both directions, so 1e-400 does not become 0.
    const Case cases[] = {
        {"0", true, 0},       {"12", true, 12},    {"-3.25", true, -3.25}, {".5", true, 0.5},
        {"5.", true, 5},      {"1e3", true, 1000}, {"1E-2", true, 0.01},   {"2e+2", true, 200},
        {"", false, 0},       {"-", false, 0},     {".", false, 0},        {"+1", false, 0},
        {" 1", false, 0},     {"1 ", false, 0},    {"0x10", false, 0},     {"1e", false, 0},
        {"1e+", false, 0},    {"inf", false, 0},   {"nan", false, 0},      {"1e400", false, 0},
        {"1e-400", false, 0}, {"1.2.3", false, 0}, {"--1", false, 0},      {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a success that never wrote v shows up.
        double v = -99;
        EXPECT_EQ(engine::parseDecimal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Not NUL-terminated: only the view is read.
    double v = 0;
    EXPECT_TRUE(engine::parseDecimal(std::string_view("42junk", 2), v));
    EXPECT_EQ(v, 42);
}

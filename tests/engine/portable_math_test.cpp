#include "engine/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace P = engine::portable;

namespace {

// How many representable doubles lie between a and b.
double ulpsApart(double a, double b) {
    if (a == b) return 0;
    return std::fabs(a - b) / std::fabs(std::nextafter(b, std::numeric_limits<double>::infinity()) - b);
}

} // namespace

TEST(PortableMath, EdgeCasesAsTheCLibraryHasThem) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(P::sin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(P::sin(-0.0)));
    EXPECT_EQ(P::cos(0.0), 1.0);
    EXPECT_TRUE(std::isnan(P::sin(inf)));
    EXPECT_TRUE(std::isnan(P::cos(std::nan(""))));
    EXPECT_TRUE(std::isfinite(P::cos(1e300))); // far past any angle, still a number
    EXPECT_EQ(P::exp(0.0), 1.0);
    EXPECT_EQ(P::exp(710.0), inf);
    EXPECT_EQ(P::exp(-800.0), 0.0);
    EXPECT_EQ(P::pow(2.0, 10.0), 1024.0);
    EXPECT_EQ(P::pow(2.0, -3.0), 0.125);
    EXPECT_EQ(P::pow(-2.0, 3.0), -8.0);
    EXPECT_EQ(P::pow(-2.0, 2.0), 4.0);
    EXPECT_TRUE(std::isnan(P::pow(-8.0, 1.0 / 3)));
    EXPECT_EQ(P::pow(0.0, -1.0), inf);
    EXPECT_EQ(P::pow(-0.0, -1.0), -inf);
    EXPECT_EQ(P::pow(0.0, 2.5), 0.0);
    EXPECT_EQ(P::pow(5.0, 0.0), 1.0);
    EXPECT_EQ(P::pow(1.0, std::nan("")), 1.0);
    EXPECT_EQ(P::pow(0.5, inf), 0.0);
    EXPECT_EQ(P::pow(2.0, -inf), 0.0);
    EXPECT_EQ(P::hypot(3.0, 4.0), 5.0);
    EXPECT_EQ(P::hypot(-3.0, 0.0), 3.0);
    EXPECT_EQ(P::hypot(inf, std::nan("")), inf);
    EXPECT_EQ(P::hypot(1e300, 1e300), std::hypot(1e300, 1e300)); // no overflow on the way
}

// Over the ranges the engine uses them in, within one unit in the last place of the C library's
// (which rounds a little less well: where the two differ, ours is the nearer).
TEST(PortableMath, CloseToTheCLibrary) {
    std::mt19937_64 r(5);
    std::uniform_real_distribution<double> unit(0, 1), angle(-720, 720), rate(0.1, 5);
    for (int i = 0; i < 20000; ++i) {
        const double t = unit(r), a = angle(r) * 0.017453292519943295, k = rate(r);
        ASSERT_LE(ulpsApart(P::sin(a), std::sin(a)), 1) << a;
        ASSERT_LE(ulpsApart(P::cos(a), std::cos(a)), 1) << a;
        ASSERT_LE(ulpsApart(P::pow(t, k), std::pow(t, k)), 1) << t << "^" << k;
        ASSERT_LE(ulpsApart(P::pow(2.0, -10 * t), std::pow(2.0, -10 * t)), 1) << t;
        ASSERT_LE(ulpsApart(P::exp(-k * t), std::exp(-k * t)), 1) << k * t;
        ASSERT_LE(ulpsApart(P::hypot(t, k), std::hypot(t, k)), 1) << t << "," << k;
        const float f = float(a);
        ASSERT_LE(std::fabs(P::sin(f) - std::sin(f)), 1.2e-7f) << f;
    }
}

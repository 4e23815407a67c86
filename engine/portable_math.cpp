// Double-double arithmetic (a value as an unevaluated sum hi + lo of two doubles, about 106 bits) and
// the functions on it. Every step is an IEEE double operation, and the build never fuses a multiply
// with an add, so each platform computes the same bits.
//
// [SECTION] Double-double arithmetic: exact sums and products, +, *, /
// [SECTION] The functions: sin and cos, exp, log, pow, hypot
#include "engine/portable_math.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::portable {

namespace {

// ---- [SECTION] Double-double arithmetic ----

struct DD {
    double hi = 0, lo = 0;
};

DD quickTwoSum(double a, double b) { // |a| >= |b|
    double s = a + b;
    return {s, b - (s - a)};
}

DD twoSum(double a, double b) {
    double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DD split(double a) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    double t = kSplitter * a, hi = t - (t - a);
    return {hi, a - hi};
}

DD twoProduct(double a, double b) {
    double p = a * b;
    DD x = split(a), y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

DD add(DD x, DD y) {
    DD s = twoSum(x.hi, y.hi), t = twoSum(x.lo, y.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

DD add(DD x, double y) {
    DD s = twoSum(x.hi, y);
    s.lo += x.lo;
    return quickTwoSum(s.hi, s.lo);
}

DD negate(DD x) {
    return {-x.hi, -x.lo};
}

DD mul(DD x, DD y) {
    DD p = twoProduct(x.hi, y.hi);
    p.lo += x.hi * y.lo + x.lo * y.hi;
    return quickTwoSum(p.hi, p.lo);
}

DD mul(DD x, double y) {
    DD p = twoProduct(x.hi, y);
    p.lo += x.lo * y;
    return quickTwoSum(p.hi, p.lo);
}

DD div(DD x, DD y) {
    double q1 = x.hi / y.hi;
    DD r = add(x, negate(mul(y, q1)));
    double q2 = r.hi / y.hi;
    r = add(r, negate(mul(y, q2)));
    double q3 = r.hi / y.hi;
    return add(quickTwoSum(q1, q2), q3);
}

// A table of N terms of a series.
template <size_t N, typename F> std::array<DD, N> table(F term) {
    std::array<DD, N> t{};
    for (size_t n = 0; n < N; ++n)
        t[n] = term(n);
    return t;
}

// ---- [SECTION] The functions ----

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// pi/2 and ln 2 in three and two parts.
constexpr double kHalfPi[3] = {1.570796326794896558e+00, 6.123233995736766036e-17, -1.497384904859169777e-33};
constexpr DD kLn2 = {6.931471805599452862e-01, 2.319046813846299558e-17};

// 1/n! for n = 0 to 30, each to double-double precision.
const std::array<DD, 31>& inverseFactorials() {
    static const auto kTable = table<31>([](size_t n) {
        DD f{1, 0};
        for (size_t k = 2; k <= n; ++k)
            f = div(f, DD{double(k), 0});
        return f;
    });
    return kTable;
}

// The sum of (-1)^(n/2) r2^(n/2 - first/2 + 1) / n! for n = first, first + 2, ..., last (by Horner):
// sin r and cos r for |r| <= pi/4 are 1 plus such a sum, in r^2 = r2, times r for the sine.
DD alternatingSeries(DD r2, int first, int last) {
    const auto& inverseFactorial = inverseFactorials();
    DD sum{0, 0};
    for (int n = last; n >= first; n -= 2) {
        const DD term = inverseFactorial[size_t(n)];
        sum = mul(add(sum, (n / 2) % 2 ? negate(term) : term), r2);
    }
    return sum;
}

DD sinSeries(DD r) {
    return mul(add(alternatingSeries(mul(r, r), 3, 29), 1.0), r);
}

DD cosSeries(DD r) {
    return add(alternatingSeries(mul(r, r), 2, 30), 1.0);
}

// x - k pi/2 with k the nearest whole number to x / (pi/2); the quarter turn k mod 4.
DD reduceQuarterTurns(double x, int& quadrant) {
    double k = std::nearbyint(x / kHalfPi[0]);
    DD r = twoSum(x, 0);
    for (double part : kHalfPi)
        r = add(r, negate(twoProduct(k, part)));
    double q = std::fmod(k, 4.0);
    quadrant = int(q < 0 ? q + 4 : q);
    return r;
}

double sinOrCos(double x, bool cosine) {
    if (!std::isfinite(x)) return kNaN;
    if (x == 0) return cosine ? 1 : x;
    // Far past any angle the game turns through; folded (not exactly) into one turn so that the
    // reduction below stays finite.
    if (std::fabs(x) > 1e9) x = std::fmod(x, 4 * kHalfPi[0]);
    int quadrant = 0;
    DD r = reduceQuarterTurns(x, quadrant);
    quadrant = (quadrant + (cosine ? 1 : 0)) % 4; // cos x = sin(x + pi/2)
    DD v = quadrant % 2 ? cosSeries(r) : sinSeries(r);
    return quadrant >= 2 ? -v.hi : v.hi;
}

// e^x as a double-double times 2^k; false when it overflows or vanishes.
DD expScaled(DD x, int& k) {
    const auto& kInvFactorial = inverseFactorials();
    double kk = std::nearbyint(x.hi / kLn2.hi);
    DD r = add(add(x, negate(twoProduct(kk, kLn2.hi))), negate(twoProduct(kk, kLn2.lo)));
    DD sum{0, 0};
    for (int n = 25; n >= 1; --n)
        sum = mul(add(sum, kInvFactorial[size_t(n)]), r);
    k = int(kk);
    return add(sum, 1.0);
}

double expOf(DD x) {
    if (x.hi > 709.8) return kInf;
    if (x.hi < -745.2) return 0;
    int k = 0;
    DD v = expScaled(x, k);
    return std::ldexp(v.hi, k);
}

// ln x for a finite x > 0, as a double-double: x = m 2^e, ln m = 2 atanh((m - 1) / (m + 1)).
DD logOf(double x) {
    static const auto kInvOdd = table<24>([](size_t n) { return div(DD{1, 0}, DD{double(2 * n + 1), 0}); });
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752) m *= 2, --e;
    DD s = div(twoSum(m, -1.0), twoSum(m, 1.0));
    DD s2 = mul(s, s), sum{0, 0};
    for (size_t n = kInvOdd.size() - 1; n >= 1; --n)
        sum = mul(add(sum, kInvOdd[n]), s2);
    DD atanh = mul(add(sum, 1.0), s);
    return add(mul(atanh, 2.0), mul(kLn2, double(e)));
}

bool isOddInteger(double y) {
    return std::trunc(y) == y && std::fabs(std::fmod(y, 2.0)) == 1;
}

} // namespace

double sin(double x) {
    return sinOrCos(x, false);
}

double cos(double x) {
    return sinOrCos(x, true);
}

double exp(double x) {
    if (std::isnan(x)) return x;
    return expOf({x, 0});
}

double pow(double x, double y) {
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (std::isinf(y)) {
        double ax = std::fabs(x);
        if (ax == 1) return 1;
        return (ax < 1) == (y > 0) ? 0 : kInf;
    }
    double sign = 1;
    if (x < 0 || (x == 0 && std::signbit(x))) {
        if (std::trunc(y) != y && x != 0) return kNaN;
        if (isOddInteger(y)) sign = -1;
        x = -x;
    }
    if (x == 0) return sign * (y > 0 ? 0 : kInf);
    if (std::isinf(x)) return sign * (y > 0 ? kInf : 0);
    return sign * expOf(mul(logOf(x), y));
}

double hypot(double x, double y) {
    x = std::fabs(x), y = std::fabs(y);
    if (std::isinf(x) || std::isinf(y)) return kInf;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (x < y) std::swap(x, y);
    if (y == 0) return x;
    int e = 0;
    std::frexp(x, &e);
    x = std::ldexp(x, -e), y = std::ldexp(y, -e); // x in [0.5, 1): no overflow, no underflow that matters
    DD sum = add(twoProduct(x, x), twoProduct(y, y));
    double q = std::sqrt(sum.hi);
    DD rest = add(sum, negate(twoProduct(q, q)));
    DD root = quickTwoSum(q, rest.hi / (2 * q));
    return std::ldexp(root.hi, e);
}

} // namespace engine::portable

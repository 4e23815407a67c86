/*
 * Reshapes the progress of a wrapped action. The free functions are curves from linear progress to
 * eased progress, and ActionEase passes start and stop on to its inner action and feeds it the
 * curved value on each update. Back and elastic curves leave the 0 to 1 range on the way, so an
 * inner action must cope with progress below 0 or above 1. The macros at the end generate the
 * factories.
 */
#include "engine/ease.h"

#include "engine/portable_math.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace easing {

namespace {
constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: with this value backIn dips to about -0.1 near t = 0.42.
constexpr double kBack = 1.70158;
} // namespace

double in(double t, double rate) {
    return portable::pow(t, rate);
}
// The inverse of in() for the same rate: out(0.25, 2) is 0.5 and in(0.5, 2) is 0.25. The rate must
// not be 0.
double out(double t, double rate) {
    return portable::pow(t, 1 / rate);
}
double inOut(double t, double rate) {
    t *= 2;
    return t < 1 ? 0.5 * portable::pow(t, rate) : 1.0 - 0.5 * portable::pow(2 - t, rate);
}

double sineIn(double t) {
    return 1 - portable::cos(t * kPi / 2);
}
double sineOut(double t) {
    return portable::sin(t * kPi / 2);
}
double sineInOut(double t) {
    return -0.5 * (portable::cos(kPi * t) - 1);
}

double quadIn(double t) {
    return t * t;
}
double quadOut(double t) {
    return -t * (t - 2);
}
double quadInOut(double t) {
    t *= 2;
    if (t < 1) return 0.5 * t * t;
    --t;
    return -0.5 * (t * (t - 2) - 1);
}

// The power alone would start at 2^-10, about 0.001, so 0 is returned exactly.
double expoIn(double t) {
    return t == 0 ? 0 : portable::pow(2, 10 * (t - 1));
}
double expoOut(double t) {
    return t == 1 ? 1 : 1 - portable::pow(2, -10 * t);
}
double expoInOut(double t) {
    if (t == 0 || t == 1) return t;
    return t < 0.5 ? 0.5 * portable::pow(2, 10 * (t * 2 - 1))
                   : 0.5 * (2 - portable::pow(2, -10 * (t * 2 - 1)));
}

double backIn(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
double backOut(double t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
double backInOut(double t) {
    // Each half is scaled by 0.5, so the larger constant keeps the dip at about 0.1 of the full
    // range.
    constexpr double s = kBack * 1.525;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}
double bounceInOut(double t) {
    return t < 0.5 ? bounceIn(t * 2) * 0.5 : bounceOut(t * 2 - 1) * 0.5 + 0.5;
}

double elasticIn(double t, double period) {
    if (t == 0 || t == 1) return t;
    // A quarter-period shift puts the sine at its extreme when t is 1, so the curve arrives at
    // exactly 1. The period must not be 0.
    double s = period / 4;
    t -= 1;
    return -portable::pow(2, 10 * t) * portable::sin((t - s) * 2 * kPi / period);
}
double elasticOut(double t, double period) {
    if (t == 0 || t == 1) return t;
    double s = period / 4;
    return portable::pow(2, -10 * t) * portable::sin((t - s) * 2 * kPi / period) + 1;
}
double elasticInOut(double t, double period) {
    if (t == 0 || t == 1) return t;
    t *= 2;
    double s = period / 4;
    // Now -1 to 1; both branches meet at 0.5 when t is 0.
    t -= 1;
    if (t < 0) return -0.5 * portable::pow(2, 10 * t) * portable::sin((t - s) * 2 * kPi / period);
    return portable::pow(2, -10 * t) * portable::sin((t - s) * 2 * kPi / period) * 0.5 + 1;
}

} // namespace easing

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(double t) {
    // The end bypasses the curve, so rounding in it cannot leave the inner action short of its
    // final state.
    inner_->update(t >= 1 ? 1.0 : ease(t));
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The result is autoreleased: a caller that keeps it past the next pool drain must retain it.
#define ENGINE_EASE_CREATE(Name)                                                                             \
    Name* Name::create(FiniteTimeAction* inner) {                                                            \
        if (!inner) return nullptr;                                                                          \
        auto* a = new Name(inner);                                                                           \
        a->autorelease();                                                                                    \
        return a;                                                                                            \
    }
#define ENGINE_EASE_PARAM_CREATE(Name)                                                                       \
    Name* Name::create(FiniteTimeAction* inner, float p) {                                                   \
        if (!inner) return nullptr;                                                                          \
        auto* a = new Name(inner, p);                                                                        \
        a->autorelease();                                                                                    \
        return a;                                                                                            \
    }

// The macro must match the create signature each class declares, with or without the parameter.
ENGINE_EASE_CREATE(EaseSineIn)
ENGINE_EASE_CREATE(EaseSineOut)
ENGINE_EASE_CREATE(EaseSineInOut)
ENGINE_EASE_CREATE(EaseQuadraticActionIn)
ENGINE_EASE_CREATE(EaseQuadraticActionOut)
ENGINE_EASE_CREATE(EaseQuadraticActionInOut)
ENGINE_EASE_CREATE(EaseExponentialIn)
ENGINE_EASE_CREATE(EaseExponentialOut)
ENGINE_EASE_CREATE(EaseExponentialInOut)
ENGINE_EASE_CREATE(EaseBackIn)
ENGINE_EASE_CREATE(EaseBackOut)
ENGINE_EASE_CREATE(EaseBackInOut)
ENGINE_EASE_CREATE(EaseBounceIn)
ENGINE_EASE_CREATE(EaseBounceOut)
ENGINE_EASE_CREATE(EaseBounceInOut)
ENGINE_EASE_PARAM_CREATE(EaseIn)
ENGINE_EASE_PARAM_CREATE(EaseOut)
ENGINE_EASE_PARAM_CREATE(EaseInOut)
ENGINE_EASE_PARAM_CREATE(EaseElasticIn)
ENGINE_EASE_PARAM_CREATE(EaseElasticOut)
ENGINE_EASE_PARAM_CREATE(EaseElasticInOut)

} // namespace engine

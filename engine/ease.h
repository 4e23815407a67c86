/*
 * Declares the curve functions and generates one action class for each of them. A generated class
 * supplies only create() and ease(); the shared work of starting, updating and stopping the inner
 * action sits in ActionEase. One macro makes the plain classes, the other those that carry a rate
 * or period in p_, and both are undefined after use so that they don't leak into including files.
 */
#pragma once
// Easing: the curves as plain functions of t in [0, 1], and the actions that bend another action's
// time with them (EaseBackOut::create(ScaleTo::create(0.2f, 1.1f))). Back curves overshoot by 1.70158;
// elastic curves default to a period of 0.3.
#include "engine/actions.h"

namespace engine {

namespace easing {
// The rate is the exponent: at t = 0.5 rate 2 gives 0.25, rate 1 leaves time unbent, and a rate
// between 0 and 1 turns the slow start into a fast one.
double in(double t, double rate);
// Uses the reciprocal exponent, so it is not the mirror image of in(): with rate 2 it gives about
// 0.707 at t = 0.5, where a mirror would give 0.75.
double out(double t, double rate);
// Symmetric about the middle: inOut(1 - t, rate) equals 1 - inOut(t, rate).
double inOut(double t, double rate);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double quadIn(double t);
// The true mirror of quadIn, 1 - (1 - t) squared, so it gives 0.75 at t = 0.5 and differs from
// out(t, 2).
double quadOut(double t);
double quadInOut(double t);
// Very flat at first: halfway through it has reached only 2 to the power -5, about 0.031.
double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double bounceIn(double t);
// Touches 1 long before the end, at t of about 0.364, then falls back to 0.75 near t = 0.545.
// Reaching 1 therefore doesn't mean the motion is over.
double bounceOut(double t);
double bounceInOut(double t);
// The period is the length of one swing measured in t and is used as a divisor, so it must not be
// zero. Smaller values swing more often.
double elasticIn(double t, double period);
double elasticOut(double t, double period);
// Time is doubled before the period applies, so a period of 0.3 spans only 0.15 of the whole
// action.
double elasticInOut(double t, double period);
} // namespace easing

// Runs `inner` with its time bent by ease(); lasts as long as `inner`.
class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
    // Borrowed pointer: inner_ keeps its own reference, so the caller must not release it.
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  protected:
    // inner must not be null, since its duration is read before the body runs; the create()
    // functions check this first. The duration is read only once, here.
    explicit ActionEase(FiniteTimeAction* inner) : ActionInterval(inner->getDuration()), inner_(inner) {}
    // update() calls this only for t below 1. The result may leave the range 0 to 1, so an inner
    // action has to cope with extrapolated progress.
    virtual double ease(double t) const = 0;
    RefPtr<FiniteTimeAction> inner_;
};

// expr is pasted into the body of ease(), so it must refer to the progress by the name t. The
// inherited constructor stays protected, which leaves create() as the way for outside code to
// build one.
#define ENGINE_EASE_ACTION(Name, expr)                                                                       \
    class Name : public ActionEase {                                                                         \
      public:                                                                                                \
        static Name* create(FiniteTimeAction* inner);                                                        \
                                                                                                             \
      protected:                                                                                             \
        using ActionEase::ActionEase;                                                                        \
        double ease(double t) const override { return expr; }                                                \
    };

// Each class listed here needs a matching ENGINE_EASE_CREATE line in ease.cpp; without it create()
// is declared but undefined and its callers fail to link.
ENGINE_EASE_ACTION(EaseSineIn, easing::sineIn(t))
ENGINE_EASE_ACTION(EaseSineOut, easing::sineOut(t))
ENGINE_EASE_ACTION(EaseSineInOut, easing::sineInOut(t))
ENGINE_EASE_ACTION(EaseQuadraticActionIn, easing::quadIn(t))
ENGINE_EASE_ACTION(EaseQuadraticActionOut, easing::quadOut(t))
ENGINE_EASE_ACTION(EaseQuadraticActionInOut, easing::quadInOut(t))
ENGINE_EASE_ACTION(EaseExponentialIn, easing::expoIn(t))
ENGINE_EASE_ACTION(EaseExponentialOut, easing::expoOut(t))
ENGINE_EASE_ACTION(EaseExponentialInOut, easing::expoInOut(t))
ENGINE_EASE_ACTION(EaseBackIn, easing::backIn(t))
ENGINE_EASE_ACTION(EaseBackOut, easing::backOut(t))
ENGINE_EASE_ACTION(EaseBackInOut, easing::backInOut(t))
ENGINE_EASE_ACTION(EaseBounceIn, easing::bounceIn(t))
ENGINE_EASE_ACTION(EaseBounceOut, easing::bounceOut(t))
ENGINE_EASE_ACTION(EaseBounceInOut, easing::bounceInOut(t))
#undef ENGINE_EASE_ACTION

// The curves with a parameter: rate for the power curves, period for the elastic ones.
#define ENGINE_EASE_PARAM_ACTION(Name, expr, fallback)                                                       \
    class Name : public ActionEase {                                                                         \
      public:                                                                                                \
        static Name* create(FiniteTimeAction* inner, float p = fallback);                                    \
                                                                                                             \
      protected:                                                                                             \
        Name(FiniteTimeAction* inner, float p) : ActionEase(inner), p_(p) {}                                 \
        double ease(double t) const override { return expr; }                                                \
        float p_;                                                                                            \
    };

ENGINE_EASE_PARAM_ACTION(EaseIn, easing::in(t, p_), 2.0f)
ENGINE_EASE_PARAM_ACTION(EaseOut, easing::out(t, p_), 2.0f)
ENGINE_EASE_PARAM_ACTION(EaseInOut, easing::inOut(t, p_), 2.0f)
ENGINE_EASE_PARAM_ACTION(EaseElasticIn, easing::elasticIn(t, p_), 0.3f)
ENGINE_EASE_PARAM_ACTION(EaseElasticOut, easing::elasticOut(t, p_), 0.3f)
ENGINE_EASE_PARAM_ACTION(EaseElasticInOut, easing::elasticInOut(t, p_), 0.3f)
#undef ENGINE_EASE_PARAM_ACTION

} // namespace engine

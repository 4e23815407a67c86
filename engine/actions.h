#pragma once
// The concrete actions. Every one is made by `X::create(...)`, which returns it autoreleased.
//
// [SECTION] Bases: ActionInterval (lasts a while), ActionInstant (happens in one step)
// [SECTION] Moves: MoveBy, MoveTo, JumpBy, JumpTo, Place (moves and jumps add their deltas to the
//           node's current position each step, so concurrent moves and setPosition combine)
// [SECTION] Scale and rotation: ScaleTo, ScaleBy, RotateTo (the shortest way), RotateBy, RotateTo3D,
//           RotateBy3D
// [SECTION] Look: FadeIn, FadeOut, FadeTo, TintTo, TintBy, Blink, Show, Hide, ToggleVisibility,
//           FlipX, FlipY
// [SECTION] Flow: DelayTime, CallFunc, Sequence, Spawn, Repeat, RepeatForever, Speed
// [SECTION] Progress timers: PercentTarget, ProgressTo, ProgressFromTo
#include "engine/action.h"
#include "engine/math.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// [SECTION] Bases

class ActionInterval : public FiniteTimeAction {
  protected:
    explicit ActionInterval(float duration) { duration_ = duration > 0 ? duration : 0; }
};

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void update(double t) override; // runs fire() once per run

  protected:
    virtual void fire() = 0;

  private:
    bool fired_ = false;
};

// [SECTION] Moves

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override; // the delta is taken from where the node is now

  private:
    MoveTo(float d, Vec2 end) : MoveBy(d, {}), end_(end) {}
    Vec2 end_;
};

class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    JumpBy(float d, Vec2 delta, float h, int jumps)
        : ActionInterval(d), delta_(delta), height_(h), jumps_(jumps > 0 ? jumps : 1) {}
    Vec2 delta_, start_, previous_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;

  private:
    JumpTo(float d, Vec2 end, float h, int jumps) : JumpBy(d, {}, h, jumps), end_(end) {}
    Vec2 end_;
};

class Place : public ActionInstant {
  public:
    static Place* create(Vec2 position);

  protected:
    void fire() override;

  private:
    explicit Place(Vec2 p) : position_(p) {}
    Vec2 position_;
};

// [SECTION] Scale and rotation

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float fx, float fy);
    void startWithTarget(Node* target) override;

  private:
    ScaleBy(float d, float fx, float fy) : ScaleTo(d, 0, 0), fx_(fx), fy_(fy) {}
    float fx_, fy_;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    float start_ = 0, delta_;
};

class RotateTo : public RotateBy {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override; // turns by at most 180 degrees
    void update(double t) override;              // and ends on exactly the angle asked for

  private:
    RotateTo(float d, float deg) : RotateBy(d, 0), end_(deg) {}
    float end_;
};

// A flat projection of a 3D rotation (see Node::setRotation3D).
class RotateBy3D : public ActionInterval {
  public:
    static RotateBy3D* create(float duration, Vec3 degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    RotateBy3D(float d, Vec3 deg) : ActionInterval(d), delta_(deg) {}
    Vec3 start_, delta_;
};

class RotateTo3D : public RotateBy3D {
  public:
    static RotateTo3D* create(float duration, Vec3 degrees);
    void startWithTarget(Node* target) override; // each angle the shortest way

  private:
    RotateTo3D(float d, Vec3 deg) : RotateBy3D(d, {}), end_(deg) {}
    Vec3 end_;
};

// [SECTION] Look

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    uint8_t start_ = 255, end_;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);

  private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);

  private:
    using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    TintTo(float d, float r, float g, float b) : ActionInterval(d), end_{r, g, b} {}
    float start_[3] = {255, 255, 255}, end_[3];
};

class TintBy : public TintTo {
  public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;

  private:
    TintBy(float d, int16_t r, int16_t g, int16_t b) : TintTo(d, 0, 0, 0), delta_{r, g, b} {}
    int16_t delta_[3];
};

// Blinks `times` times: each blink is hidden for its first half and shown for its second; the node's
// own visibility comes back when the blink ends or is stopped.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    Blink(float d, int times) : ActionInterval(d), times_(times > 0 ? times : 1) {}
    int times_;
    bool original_ = true;
};

class Show : public ActionInstant {
  public:
    static Show* create();

  protected:
    void fire() override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();

  protected:
    void fire() override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();

  protected:
    void fire() override;
};

// Flip a sprite's image; on other nodes they do nothing.
class FlipX : public ActionInstant {
  public:
    static FlipX* create(bool flipped);

  protected:
    void fire() override;

  private:
    explicit FlipX(bool f) : flip_(f) {}
    bool flip_;
};

class FlipY : public ActionInstant {
  public:
    static FlipY* create(bool flipped);

  protected:
    void fire() override;

  private:
    explicit FlipY(bool f) : flip_(f) {}
    bool flip_;
};

// [SECTION] Flow

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(double) override {}

  private:
    using ActionInterval::ActionInterval;
};

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);

  protected:
    void fire() override;

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

template <class T>
concept ActionArg =
    std::convertible_to<T, FiniteTimeAction*> || std::same_as<std::decay_t<T>, std::nullptr_t>;

// Steps one after another; a step that ends inside a frame hands the rest of the frame to the next.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c); a trailing nullptr is accepted and ignored.
    template <ActionArg... Ts> static Sequence* create(Ts... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> steps, float d)
        : ActionInterval(d), steps_(std::move(steps)) {}
    std::vector<RefPtr<FiniteTimeAction>> steps_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <ActionArg... Ts> static Spawn* create(Ts... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> parts, float d)
        : ActionInterval(d), parts_(std::move(parts)) {}
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    Repeat(FiniteTimeAction* a, unsigned times)
        : ActionInterval(a->getDuration() * float(times)), inner_(a), times_(times) {}
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_, done_ = 0;
};

class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;

  private:
    explicit RepeatForever(FiniteTimeAction* a) : inner_(a) {}
    RefPtr<FiniteTimeAction> inner_;
    double innerElapsed_ = 0;
};

// Plays another action faster (speed > 1) or slower.
class Speed : public Action {
  public:
    static Speed* create(Action* action, float speed);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    void stop() override;
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }

  private:
    Speed(Action* a, float s) : inner_(a), speed_(s) {}
    RefPtr<Action> inner_;
    float speed_;
};

// [SECTION] Progress timers

// What a progress action drives; the progress timer widget implements it.
class PercentTarget {
  public:
    virtual ~PercentTarget() = default;
    virtual void setPercentage(float percent) = 0; // 0..100
    virtual float getPercentage() const = 0;
};

class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(double t) override;

  protected:
    ProgressFromTo(float d, float from, float to) : ActionInterval(d), from_(from), to_(to) {}
    float from_, to_;
    PercentTarget* bar_ = nullptr;
};

class ProgressTo : public ProgressFromTo {
  public:
    static ProgressTo* create(float duration, float percent); // from wherever the bar is now
    void startWithTarget(Node* target) override;

  private:
    ProgressTo(float d, float to) : ProgressFromTo(d, 0, to) {}
};

} // namespace engine

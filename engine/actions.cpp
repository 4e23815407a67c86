// [SECTION] Bases   [SECTION] Moves   [SECTION] Scale and rotation   [SECTION] Look   [SECTION] Flow
// [SECTION] Progress timers
#include "engine/actions.h"

#include "engine/node.h"
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The create() functions here pass their new action through this, so a caller that wants to keep
// one must hold its own reference.
template <class T> T* pooled(T* p) {
    p->autorelease();
    return p;
}

float lerp(float a, float b, double t) {
    // A t outside 0 to 1 is not clamped, so an overshooting ease runs past b.
    return float(a + (b - a) * t);
}

// The turn from `from` to `to` of at most 180 degrees either way.
float shortestTurn(float from, float to) {
    // fmod keeps the sign, so d lies between -360 and 360 and one correction is enough. From 350
    // to 10 gives -340, then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

uint8_t channel(double v) {
    // Clamping comes before the narrowing, as 260 would otherwise wrap round to 4 instead of
    // staying at 255.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

// [SECTION] Bases

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    fired_ = false;
}

void ActionInstant::update(double) {
    // One start fires once, however many updates follow; startWithTarget() arms it again.
    if (fired_ || !target_) return;
    fired_ = true;
    fire();
}

// [SECTION] Moves

MoveBy* MoveBy::create(float d, Vec2 delta) {
    return pooled(new MoveBy(d, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(double t) {
    // Whatever moved the node since our last step (another move, setPosition) is kept.
    Vec2 now = target_->getPosition();
    // Shifts the start by what others did since the last update. With a delta of 100 from 0, t =
    // 0.5 sets 50; if something then pushes the node to 60, the start becomes 10 and the move ends
    // at 110. This lets two moves on one node add up.
    start_ += now - previous_;
    previous_ = {float(start_.x + delta_.x * t), float(start_.y + delta_.y * t)};
    target_->setPosition(previous_);
}

MoveTo* MoveTo::create(float d, Vec2 p) {
    return pooled(new MoveTo(d, p));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta is worked out at each start, from where the node stands then. A push from outside
    // during the run still shifts the landing point, as in MoveBy.
    delta_ = end_ - target->getPosition();
}

JumpBy* JumpBy::create(float d, Vec2 delta, float h, int jumps) {
    return pooled(new JumpBy(d, delta, h, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(double t) {
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) peaks at 1 halfway.
    // With two jumps of height 100, t = 0.25 gives frac 0.5 and the full 100.
    double frac = std::fmod(t * jumps_, 1.0);
    // An eased t above 1 would otherwise begin another hop after the landing.
    if (t >= 1) frac = 0;
    double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    double x = delta_.x * t;
    Vec2 now = target_->getPosition();
    start_ += now - previous_;
    previous_ = {float(start_.x + x), float(start_.y + y)};
    target_->setPosition(previous_);
}

JumpTo* JumpTo::create(float d, Vec2 p, float h, int jumps) {
    return pooled(new JumpTo(d, p, h, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

Place* Place::create(Vec2 p) {
    return pooled(new Place(p));
}
void Place::fire() {
    target_->setPosition(position_);
}

// [SECTION] Scale and rotation

ScaleTo* ScaleTo::create(float d, float s) {
    return pooled(new ScaleTo(d, s, s));
}
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return pooled(new ScaleTo(d, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float d, float f) {
    return pooled(new ScaleBy(d, f, f));
}
ScaleBy* ScaleBy::create(float d, float fx, float fy) {
    return pooled(new ScaleBy(d, fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base has just read the current scale, so the end follows from it. A repeated factor of 2
    // therefore goes from 1 to 2, then to 4.
    endX_ = startX_ * fx_;
    endY_ = startY_ * fy_;
}

RotateBy* RotateBy::create(float d, float deg) {
    return pooled(new RotateBy(d, deg));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(double t) {
    target_->setRotation(float(start_ + delta_ * t));
}

RotateTo* RotateTo::create(float d, float deg) {
    return pooled(new RotateTo(d, deg));
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    delta_ = shortestTurn(start_, end_);
}

void RotateTo::update(double t) {
    // Sets the asked angle itself at the end: a turn from 350 to 10 adds 20 and would otherwise
    // finish at 370.
    if (t >= 1)
        target_->setRotation(end_);
    else
        RotateBy::update(t);
}

RotateBy3D* RotateBy3D::create(float d, Vec3 deg) {
    return pooled(new RotateBy3D(d, deg));
}

void RotateBy3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

void RotateBy3D::update(double t) {
    target_->setRotation3D({lerp(start_.x, start_.x + delta_.x, t), lerp(start_.y, start_.y + delta_.y, t),
                            lerp(start_.z, start_.z + delta_.z, t)});
}

RotateTo3D* RotateTo3D::create(float d, Vec3 deg) {
    return pooled(new RotateTo3D(d, deg));
}

void RotateTo3D::startWithTarget(Node* target) {
    RotateBy3D::startWithTarget(target);
    // Each axis takes its own shorter way, so -170 to 170 turns back by 20 rather than on by 340.
    delta_ = {shortestTurn(start_.x, end_.x), shortestTurn(start_.y, end_.y), shortestTurn(start_.z, end_.z)};
}

// [SECTION] Look

FadeTo* FadeTo::create(float d, uint8_t o) {
    return pooled(new FadeTo(d, o));
}
FadeIn* FadeIn::create(float d) {
    return pooled(new FadeIn(d, 255));
}
FadeOut* FadeOut::create(float d) {
    return pooled(new FadeOut(d, 0));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(double t) {
    target_->setOpacity(channel(start_ + (double(end_) - start_) * t));
}

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    return pooled(new TintTo(d, r, g, b));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B c = target->getColor();
    start_[0] = c.r, start_[1] = c.g, start_[2] = c.b;
}

void TintTo::update(double t) {
    target_->setColor({channel(lerp(start_[0], end_[0], t)), channel(lerp(start_[1], end_[1], t)),
                       channel(lerp(start_[2], end_[2], t))});
}

TintBy* TintBy::create(float d, int16_t r, int16_t g, int16_t b) {
    return pooled(new TintBy(d, r, g, b));
}

void TintBy::startWithTarget(Node* target) {
    TintTo::startWithTarget(target);
    // Needs start_ from the base call above. The end is set anew at each start, so a repeated run
    // adds the delta again.
    for (int i = 0; i < 3; ++i)
        end_[i] = start_[i] + delta_[i];
}

Blink* Blink::create(float d, int times) {
    return pooled(new Blink(d, times));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    original_ = target->isVisible();
}

void Blink::update(double t) {
    if (t >= 1) {
        target_->setVisible(original_);
        return;
    }
    double slice = 1.0 / times_;
    // Each blink is hidden for its first half and shown for the second. With two blinks a slice is
    // 0.5, so t = 0.1 hides the node and t = 0.3 shows it.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // A blink cut short must not leave the node hidden. This has to come before the base call,
    // which forgets the target.
    if (target_) target_->setVisible(original_);
    ActionInterval::stop();
}

Show* Show::create() {
    return pooled(new Show());
}
void Show::fire() {
    target_->setVisible(true);
}
Hide* Hide::create() {
    return pooled(new Hide());
}
void Hide::fire() {
    target_->setVisible(false);
}
ToggleVisibility* ToggleVisibility::create() {
    return pooled(new ToggleVisibility());
}
void ToggleVisibility::fire() {
    target_->setVisible(!target_->isVisible());
}

FlipX* FlipX::create(bool f) {
    return pooled(new FlipX(f));
}
void FlipX::fire() {
    // On a target that is not a Sprite the cast gives null and nothing happens.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(flip_);
}
FlipY* FlipY::create(bool f) {
    return pooled(new FlipY(f));
}
void FlipY::fire() {
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedY(flip_);
}

// [SECTION] Flow

DelayTime* DelayTime::create(float d) {
    return pooled(new DelayTime(d));
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return pooled(new CallFunc(std::move(fn)));
}
void CallFunc::fire() {
    // An empty function is skipped. The call may stop the action that encloses this one, which is
    // why the flow actions look at target_ after each update().
    if (fn_) fn_();
}

namespace {
// Holds a reference to each action, drops nulls, and sets total to the sum of the durations or to
// the longest one. Durations of 1 and 2 give 3 for a sequence and 2 for a spawn; an empty list
// gives 0.
std::vector<RefPtr<FiniteTimeAction>> keepAll(const std::vector<FiniteTimeAction*>& in, float& total,
                                              bool sum) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    total = 0;
    for (auto* a : in) {
        if (!a) continue;
        out.emplace_back(a);
        total = sum ? total + a->getDuration() : std::max(total, a->getDuration());
    }
    return out;
}
} // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    float d;
    auto steps = keepAll(actions, d, true);
    return pooled(new Sequence(std::move(steps), d));
}

// No step is started here. Each starts in update() when its turn comes, so a step that reads the
// node's state at its start sees what the steps before it left.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// One call can finish several steps. With durations 1, 0 and 2, t = 0.5 means 1.5 s: the first
// step ends, the instant one runs, and the third gets 0.5 s of its 2, so update(0.25).
void Sequence::update(double t) {
    // Time into the sequence; every step that ends by then finishes, the next one takes the rest.
    double now = t * duration_;
    double begin = 0;
    for (size_t i = 0; i < current_; ++i)
        begin += steps_[i]->getDuration();
    while (current_ < steps_.size()) {
        FiniteTimeAction* s = steps_[current_].get();
        if (!currentStarted_) {
            s->startWithTarget(target_);
            currentStarted_ = true;
        }
        double d = s->getDuration();
        double local = now - begin;
        // At t = 1 every step left is finished, whatever rounding has done to the sums.
        if (t >= 1 || local >= d - kTimeEpsilon) {
            s->update(1);
            // Our stop() has then already stopped this step, and going on would start the next one
            // without a target.
            if (!target_) return; // a callback stopped us
            s->stop();
            begin += d;
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // An eased t can fall back to before this step began. Finished steps are not reopened, so
        // the current one waits at 0.
        s->update(d > 0 ? std::max(0.0, local / d) : 1);
        return;
    }
}

void Sequence::stop() {
    // Steps before current_ were stopped as they finished, and later ones have not started.
    if (current_ < steps_.size() && currentStarted_) steps_[current_]->stop();
    ActionInterval::stop();
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    float d;
    auto parts = keepAll(actions, d, false);
    return pooled(new Spawn(std::move(parts), d));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restart must clear the marks of the last run, or update() would skip every part.
    finished_.assign(parts_.size(), false);
    for (auto& p : parts_)
        p->startWithTarget(target);
}

void Spawn::update(double t) {
    double now = t * duration_;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* p = parts_[i].get();
        double d = p->getDuration();
        // Shorter parts end early: with durations 1 and 2, t = 0.5 finishes the first and gives
        // the second 0.5. A part of zero length ends at once, before the division by d can matter.
        bool end = t >= 1 || now >= d - kTimeEpsilon;
        p->update(end ? 1 : now / d);
        if (!target_) return;
        if (end) {
            // Marked before anything else happens, so that Spawn::stop() does not stop this part
            // again.
            finished_[i] = true;
            p->stop();
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) parts_[i]->stop();
    ActionInterval::stop();
}

Repeat* Repeat::create(FiniteTimeAction* a, unsigned times) {
    // A null action gives a null repeat, which Sequence and Spawn then leave out of their lists.
    if (!a) return nullptr;
    return pooled(new Repeat(a, times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With zero times the inner action is never started, and update() and stop() leave it alone
    // too.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(double t) {
    double now = t * duration_;
    double d = inner_->getDuration();
    // Catches up on all runs that ended by now. With an inner action of 1 s and now at 2.5 s, two
    // runs finish and the third gets update(0.5).
    while (done_ < times_) {
        double local = now - done_ * d;
        if (t >= 1 || local >= d - kTimeEpsilon) {
            inner_->update(1);
            if (!target_) return;
            inner_->stop();
            // done_ goes up before the restart, so done_ < times_ means that a run is open; stop()
            // relies on this.
            if (++done_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(d > 0 ? std::max(0.0, local / d) : 1);
        return;
    }
}

void Repeat::stop() {
    if (done_ < times_) inner_->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* a) {
    if (!a) return nullptr;
    return pooled(new RepeatForever(a));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    innerElapsed_ = 0;
    inner_->startWithTarget(target);
}

// Carries the rest of a finished run into the next: with d = 1, an elapsed 0.9 and a dt of 0.25,
// the run ends, a new one starts and gets update(0.15).
void RepeatForever::step(double dt) {
    double d = inner_->getDuration();
    innerElapsed_ += dt;
    // An instant inner action runs once a frame rather than forever within one.
    while (innerElapsed_ >= d - kTimeEpsilon) {
        inner_->update(1);
        // A callback in the inner action stopped us, and our stop() has already ended the inner
        // run.
        if (!target_) return;
        inner_->stop();
        // The restart makes the inner action read the node's state again, so a relative move goes
        // on from where the last run ended.
        inner_->startWithTarget(target_);
        if (d <= 0) {
            innerElapsed_ = 0;
            return;
        }
        innerElapsed_ -= d;
    }
    // The tolerance may end a run a hair early and leave a tiny negative remainder, which is held
    // at 0. A zero d cannot get here, as the loop returns first.
    inner_->update(std::max(0.0, innerElapsed_ / d));
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

Speed* Speed::create(Action* a, float s) {
    if (!a) return nullptr;
    return pooled(new Speed(a, s));
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::step(double dt) {
    // The inner action keeps its own clock and only sees scaled time: at speed 2, an inner action
    // of 1 s is done after 0.5 s.
    inner_->step(dt * speed_);
}
bool Speed::isDone() const {
    return inner_->isDone();
}

void Speed::stop() {
    // The inner action was started on the target by itself, so it must be stopped by itself.
    inner_->stop();
    Action::stop();
}

// [SECTION] Progress timers

ProgressFromTo* ProgressFromTo::create(float d, float from, float to) {
    return pooled(new ProgressFromTo(d, from, to));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target that is not a PercentTarget leaves bar_ null, and the action then runs its time
    // without effect.
    bar_ = dynamic_cast<PercentTarget*>(target);
}

void ProgressFromTo::update(double t) {
    if (bar_) bar_->setPercentage(lerp(from_, to_, t));
}

ProgressTo* ProgressTo::create(float d, float to) {
    return pooled(new ProgressTo(d, to));
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // The base call has to come first, since it sets bar_. Reading the percentage here makes each
    // run begin at the bar's current value.
    if (bar_) from_ = bar_->getPercentage();
}

} // namespace engine

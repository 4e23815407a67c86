/*
 * Turns game time into progress: a start rewinds the clock, and each step passes the elapsed share
 * of the duration to update().
 */
#include "engine/action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}
void Action::stop() {
    target_ = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void FiniteTimeAction::step(double dt) {
    firstTick_ = false;
    elapsed_ += dt;
    // Asking isDone() first gives a zero-length action 1 without dividing by its duration.
    update(isDone() ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

bool FiniteTimeAction::isDone() const {
    return !firstTick_ && elapsed_ >= duration_ - kTimeEpsilon;
}

} // namespace engine

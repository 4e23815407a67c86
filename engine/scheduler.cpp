/*
 * Runs timed callbacks for nodes. schedule puts a timer in timers_, which owns it and sets the
 * firing order, and in index_, which finds the live one by target and key. Cancelling only retires
 * a timer: it leaves index_ at once but stays in timers_ until collect frees it, so a callback may
 * cancel timers, even its own, while update walks the list.
 */
#include "engine/scheduler.h"

#include "engine/action.h"
#include "engine/node.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler() {
    removeAll();
}

void Scheduler::schedule(Callback cb, Node* target, const std::string& key, double interval, int repeat,
                         double delay) {
    if (!target || !cb) return;
    unschedule(key, target); // a pending one with this key is replaced, new delay and all
    interval = std::max(0.0, interval);
    // With interval 0.5 and no delay the first fire is due at 0.5. A repeat of 2 gives 3 fires; a
    // negative one becomes -1, which update never counts down.
    auto t = std::make_unique<Timer>(Timer{std::move(cb), target, key, interval, delay > 0 ? delay : interval,
                                           0, 0, repeat < 0 ? -1 : repeat + 1, frame_, true});
    index_[{target, key}] = t.get();
    ++target->timerCount_;
    timers_.push_back(std::move(t));
}

void Scheduler::retire(Timer& t) {
    t.alive = false;
    ++retired_;
    --t.target->timerCount_;
    index_.erase({t.target, t.key});
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    auto it = index_.find({target, key});
    if (it != index_.end()) retire(*it->second);
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target) return;
    for (size_t i = 0; i < timers_.size() && target->timerCount_; ++i) {
        Timer& t = *timers_[i];
        if (t.alive && t.target == target) retire(t);
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return index_.count({target, key}) != 0;
}

void Scheduler::update(double dt) {
    updating_ = true;
    size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer& t = *timers_[i]; // stable: callbacks may add timers but never free one during the loop
        if (!t.alive || t.target->paused_ || t.born >= frame_) continue;
        t.elapsed += dt;
        if (t.elapsed < t.nextAt - kTimeEpsilon) continue;
        float sinceLast = float(t.elapsed - t.lastFire);
        t.lastFire = t.elapsed;
        // Stay on the grid of the first firing; after a long frame, fire once and pick the grid up again.
        t.nextAt += t.interval;
        if (t.nextAt < t.elapsed - kTimeEpsilon) t.nextAt = t.elapsed + t.interval;
        // The last fire retires the timer before its callback runs, so the callback can schedule
        // the same key again and the new index_ entry survives.
        if (t.remaining > 0 && --t.remaining == 0) retire(t);
        t.cb(sinceLast);
    }
    updating_ = false;
    collect();
}

void Scheduler::collect() {
    if (!retired_ || updating_) return;
    // Declared first so that dead callbacks are destroyed last, once timers_ and retired_ are
    // settled: their captures may run code that calls back into the scheduler.
    std::vector<std::unique_ptr<Timer>> gone;
    auto keep = std::stable_partition(timers_.begin(), timers_.end(), [](const auto& t) { return t->alive; });
    std::move(keep, timers_.end(), std::back_inserter(gone));
    timers_.erase(keep, timers_.end());
    retired_ = 0;
}

void Scheduler::removeAll() {
    for (auto& t : timers_)
        if (t->alive) retire(*t);
    collect();
}

} // namespace engine

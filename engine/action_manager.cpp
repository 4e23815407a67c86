/*
 * Steps the running actions by index over one list, in which ended entries stay until they are
 * swept. Removals go through retire(), which marks the entry dead, lowers the target's count and
 * stops the action but leaves the slot in place, so indices hold while update() walks the list.
 * collect() sweeps the dead slots at the end of an update or of removeAll().
 */
#include "engine/action_manager.h"

#include "engine/action.h"
#include "engine/node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() {
    removeAll();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    // Running an action that is already running restarts it rather than stepping it twice.
    for (auto& e : entries_)
        if (e.alive && e.action.get() == action) retire(e);
    // A restarted action gets a new slot at the end, so it also moves to the back of the stepping
    // order.
    entries_.push_back({action, target, true});
    ++target->actionCount_;
    action->startWithTarget(target);
}

// Needs a live entry: a second call on the same one would lower the target's count twice.
void ActionManager::retire(Entry& e) {
    e.alive = false;
    ++retired_;
    --e.target->actionCount_;
    e.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (e.alive && e.action.get() == action) return retire(e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || !target->actionCount_) return;
    // The count falls with each retire(), so the search ends as soon as the target's last action
    // is gone.
    for (size_t i = 0; i < entries_.size() && target->actionCount_; ++i) {
        Entry& e = entries_[i];
        if (e.alive && e.target.get() == target) retire(e);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.alive && e.target.get() == target && e.action->getTag() == tag) return retire(e);
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.alive && e.target.get() == target && e.action->getTag() == tag) retire(e);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : entries_)
        if (e.alive && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
    return target->actionCount_;
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Actions started during this update wait for the next one.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].alive || entries_[i].target->paused_) continue;
        Action* a = entries_[i].action.get();
        a->step(dt); // may add entries (so no references across this call) or stop this one
        // The step may already have retired this entry through a callback, hence the second look
        // at alive.
        if (entries_[i].alive && a->isDone()) retire(entries_[i]);
    }
    updating_ = false;
    collect();
}

void ActionManager::collect() {
    // While update() walks the list nothing may shift; its own call at the end does the sweep.
    if (!retired_ || updating_) return;
    // Letting go can destroy nodes; do it after the list is consistent again.
    std::vector<Entry> gone;
    gone.reserve(retired_);
    auto keep =
        std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; });
    std::move(keep, entries_.end(), std::back_inserter(gone));
    entries_.erase(keep, entries_.end());
    retired_ = 0;
}

void ActionManager::removeAll() {
    for (auto& e : entries_)
        if (e.alive) retire(e);
    collect();
}

} // namespace engine

/*
 * Keeps the list of input listeners and delivers touches and keys to them. Both dispatch functions
 * walk a snapshot from ordered() and ask hears() again just before each call, because an earlier
 * handler may have changed things. A touch's began decides who enters claimers_, and its later
 * phases go only to those. The add functions and unregister() keep registered_, node_ and the
 * node's listenerCount_ in step.
 */
#include "engine/events.h"

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace engine {

void Touch::setTouchInfo(int id, Vec2 view, Vec2 location, bool first) {
    id_ = id;
    if (first) {
        // On the first event the previous position equals the current one, so a handler computing
        // a delta gets zero instead of a jump from the last touch.
        previousView_ = view;
        previous_ = start_ = location;
    } else {
        // The old position has to be saved before it is overwritten below.
        previousView_ = view_;
        previous_ = location_;
    }
    view_ = view;
    location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node) return;
    if (l->registered_) {
        std::fprintf(stderr, "engine: a listener can be added only once; ignored\n");
        return;
    }
    l->node_ = node;
    l->fixedPriority_ = 0;
    l->registered_ = true;
    // Counted once per registration and taken back in unregister(); refusing a second add keeps
    // the two balanced.
    ++node->listenerCount_;
    listeners_.emplace_back(l);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!l) return;
    // Zero is refused because ordered() reads it as scene-graph priority: with no node to find in
    // the draw order, the listener would never be called.
    if (l->registered_ || priority == 0) {
        std::fprintf(stderr, "engine: fixed-priority listener already added or priority 0; ignored\n");
        return;
    }
    l->node_ = nullptr;
    l->fixedPriority_ = priority;
    l->registered_ = true;
    listeners_.emplace_back(l);
}

// Only clears the listener's own state; the caller takes it out of listeners_. The count must drop
// before node_ is cleared. With registered_ false, hears() rejects the listener even where a
// snapshot or claimers_ still holds it.
void EventDispatcher::unregister(EventListener& l) {
    l.registered_ = false;
    if (l.node_) --l.node_->listenerCount_;
    l.node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* l) {
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it == listeners_.end()) return;
    RefPtr<EventListener> keep = *it; // a handler may be removing its own listener
    unregister(*keep);
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (!node) return;
    std::vector<RefPtr<EventListener>> gone;
    // The partition is stable so that the remaining listeners keep their order of addition, which
    // ordered() uses to break ties.
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [node](const RefPtr<EventListener>& l) { return l->node_ != node; });
    // Moved out rather than erased directly: the last reference may go here, and gone keeps the
    // listeners alive until they are unregistered and listeners_ is consistent again.
    std::move(keep, listeners_.end(), std::back_inserter(gone));
    listeners_.erase(keep, listeners_.end());
    for (auto& l : gone)
        unregister(*l);
}

void EventDispatcher::removeAll() {
    std::vector<RefPtr<EventListener>> gone;
    // Both lists are emptied before any listener is unregistered or released.
    gone.swap(listeners_);
    claimers_.clear();
    for (auto& l : gone)
        unregister(*l);
}

bool EventDispatcher::hears(const EventListener& l) const {
    if (!l.registered_ || !l.enabled_) return false;
    return !l.node_ || (l.node_->isRunning() && !l.node_->isPaused());
}

namespace {
// Draw order of the running scene: children with negative z, the node, then the other children.
void drawOrder(Node* n, std::unordered_map<const Node*, size_t>& order) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z, since the loop stops at the first one that
    // isn't negative. Childless children with z of -1, 0 and 2 get indices 0, 2 and 3, and the
    // node itself gets 1.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        drawOrder(kids[i].get(), order);
    order.emplace(n, order.size());
    for (; i < kids.size(); ++i)
        drawOrder(kids[i].get(), order);
}
} // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::ordered() const {
    std::unordered_map<const Node*, size_t> order;
    // Without a running scene the map stays empty and only fixed-priority listeners can be
    // returned.
    if (Scene* s = Director::instance().getRunningScene()) drawOrder(s, order);
    struct Item {
        EventListener* l;
        int band;     // 0 fixed negative, 1 scene graph, 2 fixed positive
        float key1;   // fixed: priority; scene graph: minus global z
        long key2;    // scene graph: minus draw index (drawn later = hears first)
        size_t added; // ties keep the order of addition
    };
    std::vector<Item> items;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* l = listeners_[i].get();
        if (!hears(*l)) continue;
        if (l->fixedPriority_ != 0) {
            items.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, float(l->fixedPriority_), 0, i});
            continue;
        }
        auto it = order.find(l->node_);
        if (it == order.end()) continue; // not in the running scene
        // Both keys are negated so that an ascending sort puts the topmost first: at equal global
        // z, draw index 7 becomes -7 and comes before index 3.
        items.push_back({l, 1, -l->node_->getGlobalZOrder(), -long(it->second), i});
    }
    // Example of the result: fixed -5, a node with global z 1, a node with global z 0, then fixed
    // 2. Full ties stay in order of addition because items is filled in that order and the sort is
    // stable.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.key1 != b.key1) return a.key1 < b.key1;
        return a.key2 < b.key2;
    });
    std::vector<RefPtr<EventListener>> out;
    out.reserve(items.size());
    for (auto& it : items)
        out.emplace_back(it.l);
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    if (!enabled_) return;
    Vec2 gl = Director::instance().convertToGL(viewPoint);
    Event event;
    if (phase == TouchPhase::Began) {
        // One finger at a time. The same finger beginning again means its end was lost: cancel it first.
        if (touchDown_ && id != touchId_) return;
        // Uses the last known position, so the claimers don't see the touch jump to the new point.
        // The nested call clears touchDown_ and claimers_ before the new touch is set up.
        if (touchDown_) dispatchTouch(TouchPhase::Cancelled, id, touch_.getLocationInView());
        touchDown_ = true;
        touchId_ = id;
        touch_.setTouchInfo(id, viewPoint, gl, true);
        claimers_.clear();
        for (auto& ref : ordered()) {
            auto* l = dynamic_cast<EventListenerTouchOneByOne*>(ref.get());
            // A listener without onTouchBegan can't claim, so its other touch handlers are never
            // called.
            if (!l || !hears(*l) || !l->onTouchBegan) continue;
            if (l->onTouchBegan(&touch_, &event)) {
                claimers_.push_back(ref);
                // Reached only after a claim: a swallowing listener that returns false lets the
                // began pass on.
                if (l->isSwallowTouches()) break;
            }
        }
        return;
    }
    // Drops events of other fingers and those arriving when no touch is down, such as an end after
    // a cancel.
    if (!touchDown_ || id != touchId_) return;
    touch_.setTouchInfo(id, viewPoint, gl, false);
    auto claimers = claimers_; // handlers may add, remove or start over
    // State is reset before the handlers run, so a handler that starts a new touch finds none down
    // and its claims aren't wiped afterwards.
    if (phase != TouchPhase::Moved) {
        touchDown_ = false;
        touchId_ = -1;
        claimers_.clear();
    }
    for (auto& ref : claimers) {
        // The static_cast holds because only listeners that passed the dynamic_cast at began are
        // put into claimers_.
        auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
        if (!hears(*l)) continue;
        auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                        : phase == TouchPhase::Ended ? l->onTouchEnded
                                                     : l->onTouchCancelled;
        if (handler) handler(&touch_, &event);
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    Event event;
    // Keys have no claiming or swallowing: each keyboard listener that hears() accepts gets the
    // key, in priority order.
    for (auto& ref : ordered()) {
        auto* l = dynamic_cast<EventListenerKeyboard*>(ref.get());
        if (!l || !hears(*l)) continue;
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(key, &event);
    }
}

} // namespace engine

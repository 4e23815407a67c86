/*
 * Follows one touch at a time on a widget, from a hit-tested press to a tap or a cancel. Each
 * handler first offers the touch to the nearest widget above, which may call cancelTouch on the
 * sender, and only then updates the pressed state and reports to the callback. The handlers
 * therefore check tracking_ again after the offer.
 */
#include "engine/widget.h"

#include "engine/director.h"

namespace engine {

bool Widget::init() {
    if (!Node::init()) return false;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    // Cleanup drops our listener; a widget that is added again gets it back.
    if (listener_ && !listener_->getAssociatedNode())
        Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setSwallowTouches(bool v) {
    if (listener_) listener_->setSwallowTouches(v);
}

bool Widget::isSwallowTouches() const {
    return listener_ && listener_->isSwallowTouches();
}

bool Widget::isShownInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::hitTest(Vec2 world) const {
    // A widget scaled to nothing covers no point (its inverse would map every point onto its origin).
    Transform toWorld = nodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return false;
    Size cs = getContentSize();
    return Rect(0, 0, cs.width, cs.height).containsPoint(convertToNodeSpace(world)) &&
           insideClippingAncestors(this, world);
}

bool insideClippingAncestors(const Node* node, Vec2 world) {
    // The walk starts at the parent, so a clipping widget does not test itself here; hitTest has
    // already checked its own rect.
    for (const Node* n = node->getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (!w || !w->clipsChildren()) continue;
        Size ws = w->getContentSize();
        if (!Rect(0, 0, ws.width, ws.height).containsPoint(w->convertToNodeSpace(world))) return false;
    }
    return true;
}

void Widget::report(TouchEventType type) {
    if (!touchCallback_) return;
    RefPtr<Widget> keep(this); // the callback may remove us from the scene
    // The copy lets the callback replace the stored one while it is still running.
    TouchCallback cb = touchCallback_;
    cb(this, type);
}

// Only the nearest widget ancestor is called; plain nodes between are skipped. The touch climbs
// further when that widget's interceptTouch calls offerUp again, with the original sender kept.
void Widget::offerUp(TouchPhase phase, Widget* sender, Touch* t) {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) {
            w->interceptTouch(phase, sender, t);
            return;
        }
}

void Widget::interceptTouch(TouchPhase phase, Widget* sender, Touch* t) {
    offerUp(phase, sender, t);
}

bool Widget::touchBegan(Touch* t) {
    if (!touchEnabled_ || !enabled_ || !isShownInTree() || !hitTest(t->getLocation())) return false;
    RefPtr<Widget> keep(this);
    // Set before the offer, since cancelTouch does nothing on a widget that is not tracking.
    tracking_ = pressed_ = true;
    onPressStateChanged();
    propagate(TouchPhase::Began, t);
    if (tracking_) report(TouchEventType::BEGAN);
    // The touch stays claimed even if an ancestor cancelled it during the offer, so later moves
    // and the end still reach this widget and can be passed up.
    return true;
}

void Widget::touchMoved(Touch* t) {
    RefPtr<Widget> keep(this);
    // Offered even when tracking has stopped, so an ancestor that took the touch over keeps
    // receiving its moves.
    propagate(TouchPhase::Moved, t);
    if (!tracking_) return;
    bool over = hitTest(t->getLocation());
    if (over != pressed_) {
        pressed_ = over;
        onPressStateChanged();
    }
    report(TouchEventType::MOVED);
}

void Widget::touchEnded(Touch* t) {
    RefPtr<Widget> keep(this);
    propagate(TouchPhase::Ended, t);
    if (!tracking_) return;
    // Cleared before the callback runs, so a cancelTouch from inside it cannot report a second
    // ending.
    tracking_ = pressed_ = false;
    onPressStateChanged();
    // Released away from the widget counts as a cancel, never as a tap.
    report(hitTest(t->getLocation()) ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::touchCancelled(Touch* t) {
    RefPtr<Widget> keep(this);
    propagate(TouchPhase::Cancelled, t);
    cancelTouch();
}

void Widget::cancelTouch() {
    // Makes repeated cancels harmless: CANCELED is reported at most once per tracked touch.
    if (!tracking_) return;
    tracking_ = pressed_ = false;
    onPressStateChanged();
    report(TouchEventType::CANCELED);
}

} // namespace engine

#pragma once
// What buttons, scroll views and page views share: a one-by-one touch listener on the widget itself
// (scene-graph priority, swallowing), the hit test, the enabled and touch-enabled flags, the touch-event
// callback, and handing a child's touch to the scroll view it sits in (which may cancel it to scroll).
#include "engine/events.h"
#include "engine/node.h"

#include <functional>

namespace engine {

enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3, CANCELLED = CANCELED };

class Widget : public Node {
  public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    bool init() override;
    void onEnter() override;
    const char* typeName() const override { return "Widget"; }

    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    void setTouchEnabled(bool v) { touchEnabled_ = v; }
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool v) { enabled_ = v; }
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool v);
    bool isSwallowTouches() const;

    // The world point is on the widget and inside the visible rect of every clipping ancestor.
    bool hitTest(Vec2 world) const;
    // Shown: the widget and all its ancestors are visible.
    bool isShownInTree() const;
    // Widgets whose children only show inside their own rect (scroll views, page views).
    virtual bool clipsChildren() const { return false; }
    // True while a touch that began on this widget is still being followed.
    bool isTracking() const { return tracking_; }
    // The touch stops counting for this widget: it hears CANCELED now and nothing more of that touch.
    void cancelTouch();

  protected:
    // The touch handlers; the defaults follow the touch and report it through the callback.
    virtual bool touchBegan(Touch* t);
    virtual void touchMoved(Touch* t);
    virtual void touchEnded(Touch* t);
    virtual void touchCancelled(Touch* t);
    // A touch on a descendant widget, offered up the tree until a widget that scrolls takes it (and
    // may cancel it for the sender). The default passes it on to the next widget up.
    virtual void interceptTouch(TouchPhase phase, Widget* sender, Touch* t);
    void propagate(TouchPhase phase, Touch* t) { offerUp(phase, this, t); }
    void offerUp(TouchPhase phase, Widget* sender, Touch* t);
    void report(TouchEventType type);
    // Pressed look changes (buttons show their pressed image).
    virtual void onPressStateChanged() {}
    bool isPressed() const { return pressed_; }

  private:
    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
    bool touchEnabled_ = true;
    bool enabled_ = true;
    bool tracking_ = false;
    bool pressed_ = false;
};

// Whether the world point lies inside the visible rect of every clipping widget above `node` (what a
// scroll view or page view has scrolled out of its rect cannot be touched).
bool insideClippingAncestors(const Node* node, Vec2 world);

} // namespace engine

#pragma once
// A scrolling window onto a larger inner container. Children added to the scroll view go into the inner
// container. The view clips its content to its own rectangle, follows drags (with elastic overshoot
// when bounce is on), keeps moving after a flick and settles on the game clock, and scrolls by itself
// on request (a new automatic scroll replaces one in progress). A drag that starts on a child widget
// takes the touch from it once it passes a small threshold: the child hears CANCELED, never ENDED.
//
// [SECTION] Geometry: view size, inner container, positions and scrolled percentages
// [SECTION] Movement: jumps, automatic scrolls, drags, inertia and bounce
// [SECTION] Events and drawing
#include "engine/widget.h"

#include <deque>
#include <functional>

namespace engine {

class ScrollView : public Widget {
  public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using ScrollCallback = std::function<void(Ref* sender, EventType type)>;
    // How far (design points) a finger must travel before a drag takes the touch from a child widget.
    static constexpr float kDragThreshold = 10;

    static ScrollView* create();
    bool init() override;
    const char* typeName() const override { return "ScrollView"; }

    // [SECTION] Geometry
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setContentSize(Size viewSize) override;
    // Never smaller than the view; the top edge (and the left edge) stays where it was.
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return inner_; }
    void setInnerContainerPosition(Vec2 p);
    Vec2 getInnerContainerPosition() const;
    // 0 with the top of the content showing, 100 with the bottom; beyond while bouncing.
    float getScrolledPercentVertical() const;
    // 0 with the left end showing, 100 with the right end.
    float getScrolledPercentHorizontal() const;
    bool clipsChildren() const override { return clipping_; }
    void setClippingEnabled(bool v) { clipping_ = v; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZ) override;
    void addChild(Node* child, int localZ, int tag) override;
    void addChild(Node* child, int localZ, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // [SECTION] Movement
    void setBounceEnabled(bool v) { bounce_ = v; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool v) { inertiaEnabled_ = v; }
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Over `seconds` of game time; attenuated slows down towards the end. 0 s jumps at once.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void stopAutoScroll() { autoScrolling_ = false; }
    bool isAutoScrolling() const { return autoScrolling_; }
    // Something is moving the content: a drag, a flick settling, a bounce or an automatic scroll.
    bool isScrolling() const { return dragging_ || inertia_ || bouncingBack_ || autoScrolling_; }
    // One frame of movement; scheduled every frame by the view itself.
    void update(float dt);

    // [SECTION] Events and drawing
    void addEventListener(ScrollCallback cb) { scrollCallback_ = std::move(cb); }
    void setScrollBarEnabled(bool v);
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setScrollBarOpacity(uint8_t o) { scrollBarOpacity_ = o; }
    uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }
    void setScrollBarColor(Color3B c) { scrollBarColor_ = c; }
    Color3B getScrollBarColor() const { return scrollBarColor_; }
    void visit(Renderer& r, const DrawState& parent) override;
    void describe(nlohmann::json& out) const override;

  protected:
    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;
    void interceptTouch(TouchPhase phase, Widget* sender, Touch* t) override;

    // The finger lifted after a drag; `velocity` in points per second. The default flicks and bounces.
    virtual void onRelease(Vec2 velocity);
    virtual void onAutoScrollFinished() {}
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);
    void startBounceBack();
    // The lowest inner position the bounds allow (the upper one is (0, 0)).
    Vec2 minPosition() const;
    Vec2 clampToBounds(Vec2 p) const;
    bool outOfBounds(Vec2 p) const { return !(clampToBounds(p) == p); }
    void fire(EventType e);
    Vec2 dragStartInner() const { return dragStartInner_; }

  private:
    void placeInner(Vec2 p); // moves the content and reports it
    void beginDrag(Touch* t, Widget* child);
    void dragMove(Touch* t);
    void endDrag();
    Vec2 axisMask(Vec2 v) const;

    Node* inner_ = nullptr; // our child
    Node* bar_ = nullptr;   // our child, drawn over the content
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false, inertiaEnabled_ = true, clipping_ = true;
    bool scrollBarEnabled_ = true;
    uint8_t scrollBarOpacity_ = 100;
    Color3B scrollBarColor_{52, 65, 87};
    ScrollCallback scrollCallback_;

    // Touch following: `child` is the widget the touch began on (null: on the view itself).
    bool touchActive_ = false, dragging_ = false;
    Widget* dragChild_ = nullptr; // weak, only while the touch lasts
    Vec2 dragStart_, dragStartInner_;
    struct Sample {
        double time;
        Vec2 delta;
    };
    std::deque<Sample> samples_;

    bool autoScrolling_ = false, autoAttenuated_ = false;
    Vec2 autoStart_, autoTarget_;
    double autoElapsed_ = 0, autoDuration_ = 0;
    bool inertia_ = false;
    Vec2 velocity_;
    bool bouncingBack_ = false;
    Vec2 bounceTarget_;
    // Which edges the content was at after the last move (to report reaching one once).
    bool atTop_ = false, atBottom_ = false, atLeft_ = false, atRight_ = false;
};

} // namespace engine

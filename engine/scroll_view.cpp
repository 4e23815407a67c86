// Scroll views.
//
// [SECTION] Geometry
// [SECTION] Movement: jumps and automatic scrolls
// [SECTION] Movement: touches, inertia and bounce
// [SECTION] Events and drawing
#include "engine/scroll_view.h"

#include "engine/director.h"
#include "engine/layout.h"
#include "engine/portable_math.h"
#include "engine/renderer.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A flick keeps this share of its speed after one second.
constexpr float kFriction = 3.0f;
// Past the edge a flick dies much faster.
constexpr float kEdgeFriction = 25.0f;
// Below this speed (points per second) a flick has settled.
constexpr float kSettleSpeed = 8.0f;
// Dragging past an edge moves the content by this share of the finger's movement.
constexpr float kEdgeResistance = 0.5f;
// Bouncing back closes this share of the distance per second (exponentially).
constexpr float kBounceRate = 12.0f;
// Only finger movement this recent counts towards the speed of a flick.
constexpr double kSampleWindow = 0.1;

// Drag samples are stamped and aged with this clock, so a flick's speed comes out in points per
// second of game time.
double now() {
    return Director::instance().gameTime();
}

// The scroll bar: a rounded thumb along the right (vertical) or bottom (horizontal) edge of the view.
class ScrollBar : public Node {
  public:
    // The owner is set after creation, so draw has to cope with a bar that has none yet.
    static ScrollBar* create(ScrollView* owner) {
        ScrollBar* b = createWith<ScrollBar>();
        if (b) b->owner_ = owner;
        return b;
    }
    const char* typeName() const override { return "ScrollBar"; }
    // Nothing is cached: geometry, percentage and colour are read from the owner at each draw, so
    // the view need not tell the bar when it scrolls or resizes. With direction BOTH or NONE the
    // vertical bar is the one drawn.
    void draw(Renderer& r, const DrawState& state) override {
        if (!owner_ || !owner_->isScrollBarEnabled() || owner_->getScrollBarOpacity() == 0) return;
        Size view = owner_->getContentSize(), inner = owner_->getInnerContainerSize();
        bool vertical = owner_->getDirection() != ScrollView::Direction::HORIZONTAL;
        float viewLen = vertical ? view.height : view.width, innerLen = vertical ? inner.height : inner.width;
        if (innerLen <= viewLen || viewLen <= 0) return;
        // The thumb takes the same share of the track as the view takes of the content: a
        // 400-point view on 1000 points of content gives 400 * 400 / 1000 = 160. The floor of 20
        // keeps it visible on very long content.
        float thumb = std::max(20.0f, viewLen * viewLen / innerLen);
        // The percentage runs past 0 or 100 while the content overshoots an edge; clamping keeps
        // the thumb inside the track.
        float pct = std::clamp(vertical ? owner_->getScrolledPercentVertical()
                                        : owner_->getScrolledPercentHorizontal(),
                               0.0f, 100.0f) /
                    100;
        float width = 6, inset = 4;
        // Y grows upwards, so the vertical thumb uses 1 - pct: with a 400-point view and a
        // 160-point thumb, 0 % puts its lower edge at 240, against the top, and 100 % puts it at
        // 0.
        Rect rc = vertical ? Rect(view.width - inset - width, (viewLen - thumb) * (1 - pct), width, thumb)
                           : Rect((viewLen - thumb) * pct, inset, thumb, width);
        Color3B c = owner_->getScrollBarColor();
        double alpha = owner_->getScrollBarOpacity() / 255.0 * state.opacity;
        // These are the values the drawing below depends on. Anything new that changes the picture
        // belongs in this list too.
        uint64_t contents = Renderer::contentsOf({rc.minX(), rc.minY(), rc.size.width, rc.size.height, width,
                                                  double(c.r), double(c.g), double(c.b), alpha});
        r.drawShapes(state, contents, rc, [&](cairo_t* cr) {
            double rad = width / 2;
            // Starting a new sub-path keeps cairo from joining an earlier current point to the
            // first arc. The straight sides need no calls of their own, as each cairo_arc draws a
            // line from where the last one ended, and closing the path adds the final side.
            cairo_new_sub_path(cr);
            cairo_arc(cr, rc.maxX() - rad, rc.maxY() - rad, rad, 0, M_PI / 2);
            cairo_arc(cr, rc.minX() + rad, rc.maxY() - rad, rad, M_PI / 2, M_PI);
            cairo_arc(cr, rc.minX() + rad, rc.minY() + rad, rad, M_PI, 3 * M_PI / 2);
            cairo_arc(cr, rc.maxX() - rad, rc.minY() + rad, rad, 3 * M_PI / 2, 2 * M_PI);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
            cairo_fill(cr);
        });
    }

  private:
    ScrollView* owner_ = nullptr; // weak: the owner is our parent
};

// Rounds to three decimals, so 12.34567 becomes 12.346. A tiny negative such as -0.0001 rounds to
// -0.0, which compares equal to 0 and is returned as plain 0.0.
double round3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;
}

} // namespace

// [SECTION] Geometry

ScrollView* ScrollView::create() {
    return createWith<ScrollView>();
}

// Builds the two direct children, the inner container and the bar. Most other methods use inner_
// without a null check, so they need this to have succeeded first.
bool ScrollView::init() {
    if (!Widget::init()) return false;
    Layout* inner = Layout::create();
    inner->setName("innerContainer");
    Node::addChild(inner, 0); // the named overload would come back to our own addChild, before inner_ is set
    inner_ = inner;
    ScrollBar* bar = ScrollBar::create(this);
    bar->setName("scrollBar");
    // The very high z order puts the bar after the container at 0, so it is drawn on top of the
    // content.
    Node::addChild(bar, 1 << 20);
    bar_ = bar;
    // An interval of 0 fires every frame. This timer is what drives automatic scrolls, flicks and
    // bounces; without it only drags and jumps would move the content.
    schedule([this](float dt) { update(dt); }, "scrollview.update", 0);
    return true;
}

// inner_ is null until init has made it, so a size set before that changes the view alone.
// Afterwards the container is passed its own size again, which grows it to the new view if needed
// and brings its position back into bounds.
void ScrollView::setContentSize(Size viewSize) {
    Node::setContentSize(viewSize);
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size s) {
    Size view = getContentSize();
    Size clamped{std::max(s.width, view.width), std::max(s.height, view.height)};
    Size old = inner_->getContentSize();
    Vec2 p = inner_->getPosition();
    // The size must change before the clamp below, because minPosition reads it. Example: in a
    // 400-point view, content growing from 400 to 1000 at y = 0 moves to y = -600, which is the
    // new lower bound and still shows the top.
    inner_->setContentSize(clamped);
    // Keep the top edge in place, as the content grows downwards from the top of the view.
    placeInner(clampToBounds({p.x, p.y - (clamped.height - old.height)}));
}

Size ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}
Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}
void ScrollView::setInnerContainerPosition(Vec2 p) {
    placeInner(p);
}

// The container's origin is its bottom-left corner, so showing the top means pushing it down: view
// 400 and content 1000 give y = -600. The cap at 0 keeps the lower bound from passing the upper
// one, which std::clamp requires.
Vec2 ScrollView::minPosition() const {
    Size view = getContentSize(), inner = inner_->getContentSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampToBounds(Vec2 p) const {
    Vec2 lo = minPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

// With a lower bound of -600, y = -600 gives 0, y = -150 gives 75 and y = 0 gives 100. An
// overshoot to y = 30 gives 105, so callers that need 0 to 100 must clamp.
float ScrollView::getScrolledPercentVertical() const {
    float minY = minPosition().y;
    if (minY > -1e-3f) return 0; // content no taller than the view: nothing to scroll
    return (1 - inner_->getPositionY() / minY) * 100;
}

// No inversion here, since x = 0 already shows the left end: with a lower bound of -600, x = -150
// gives 25. The early return also avoids dividing by zero.
float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minPosition().x;
    if (minX > -1e-3f) return 0;
    return inner_->getPositionX() / minX * 100;
}

// The overloads forward to the container so that children move with the content. The view's own
// direct children have to be added through Node::addChild, as init does.
void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int localZ) {
    inner_->addChild(child, localZ);
}
void ScrollView::addChild(Node* child, int localZ, int tag) {
    inner_->addChild(child, localZ, tag);
}
void ScrollView::addChild(Node* child, int localZ, const std::string& name) {
    inner_->addChild(child, localZ, name);
}

// Content lives in the container, so it is removed there. Anything else, null included, goes to
// the base class.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else
        Node::removeChild(child, cleanup);
}

// [SECTION] Movement: jumps and automatic scrolls

void ScrollView::jumpToTop() {
    placeInner({inner_->getPositionX(), minPosition().y});
}
void ScrollView::jumpToBottom() {
    placeInner({inner_->getPositionX(), 0});
}
void ScrollView::jumpToLeft() {
    placeInner({0, inner_->getPositionY()});
}
void ScrollView::jumpToRight() {
    placeInner({minPosition().x, inner_->getPositionY()});
}

// The inverse of getScrolledPercentVertical: 25 % with a lower bound of -600 gives -600 * 0.75 =
// -450. Percentages outside 0 to 100 are clamped, so a jump cannot overshoot.
void ScrollView::jumpToPercentVertical(float percent) {
    placeInner({inner_->getPositionX(), minPosition().y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    placeInner({minPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()});
}

void ScrollView::scrollToTop(float s, bool att) {
    startAutoScroll({inner_->getPositionX(), minPosition().y}, s, att);
}
void ScrollView::scrollToBottom(float s, bool att) {
    startAutoScroll({inner_->getPositionX(), 0}, s, att);
}
void ScrollView::scrollToLeft(float s, bool att) {
    startAutoScroll({0, inner_->getPositionY()}, s, att);
}
void ScrollView::scrollToRight(float s, bool att) {
    startAutoScroll({minPosition().x, inner_->getPositionY()}, s, att);
}

// The target is worked out once, from the content size at the time of the call; a later resize
// does not change it.
void ScrollView::scrollToPercentVertical(float percent, float s, bool att) {
    float y = minPosition().y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100);
    startAutoScroll({inner_->getPositionX(), y}, s, att);
}

void ScrollView::scrollToPercentHorizontal(float percent, float s, bool att) {
    float x = minPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100;
    startAutoScroll({x, inner_->getPositionY()}, s, att);
}

// Records the movement for update to carry out, starting from wherever the content is now. A flick
// or bounce in progress is dropped, so that it does not resume when the scroll ends.
void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    inertia_ = bouncingBack_ = false;
    // Written as a negation so that NaN lands here along with zero and negative durations, which
    // keeps update from dividing by any of them.
    if (!(seconds > 0)) {
        autoScrolling_ = false;
        placeInner(target);
        fire(EventType::AUTOSCROLL_ENDED);
        onAutoScrollFinished();
        return;
    }
    autoScrolling_ = true;
    autoAttenuated_ = attenuated;
    autoStart_ = inner_->getPosition();
    autoTarget_ = target;
    autoElapsed_ = 0;
    autoDuration_ = seconds;
}

// [SECTION] Movement: touches, inertia and bounce

Vec2 ScrollView::axisMask(Vec2 v) const {
    switch (direction_) {
    case Direction::VERTICAL:
        return {0, v.y};
    case Direction::HORIZONTAL:
        return {v.x, 0};
    case Direction::BOTH:
        return v;
    case Direction::NONE:
        break;
    }
    // With direction NONE the movement is masked to zero, so a drag never shifts the content.
    return {};
}

// Only notes where the touch began. dragging_ stays false until dragMove accepts the movement as a
// drag, so a plain tap reports no scroll events.
void ScrollView::beginDrag(Touch* t, Widget* child) {
    touchActive_ = true;
    dragging_ = false;
    dragChild_ = child;
    dragStart_ = t->getLocation();
    dragStartInner_ = inner_->getPosition();
    samples_.clear();
    // A finger on the content stops whatever was moving it.
    autoScrolling_ = inertia_ = bouncingBack_ = false;
}

// Turns finger movement into content movement, first deciding whether the touch is a drag at all.
// Moves that arrive without a matching beginDrag are ignored.
void ScrollView::dragMove(Touch* t) {
    if (!touchActive_) return;
    if (!dragging_) {
        Vec2 travelled = axisMask(t->getLocation() - dragStart_);
        // Only travel along the scrolling axis counts: 30 points sideways in a vertical view
        // leaves the touch with the child. A touch that began on the view itself has no child and
        // becomes a drag at its first move.
        if (dragChild_ && travelled.length() <= kDragThreshold) return;
        dragging_ = true;
        if (dragChild_) {
            // The reference keeps the child alive while its cancel handling runs, and clearing
            // dragChild_ first means nothing called from there can find it and cancel it again.
            RefPtr<Widget> child(dragChild_);
            dragChild_ = nullptr;
            child->cancelTouch();
        }
        fire(EventType::SCROLLING_BEGAN);
    }
    // The finger's movement in our own space (the view may be scaled).
    Vec2 a = convertToNodeSpace(t->getPreviousLocation()), b = convertToNodeSpace(t->getLocation());
    Vec2 delta = axisMask(b - a);
    Vec2 p = inner_->getPosition();
    Vec2 next = p + delta;
    if (!bounce_) {
        next = clampToBounds(next);
    } else if (outOfBounds(next)) {
        // Past an edge the content follows the finger only partly.
        Vec2 inside = clampToBounds(next);
        // This is the step that crosses the edge, where only the part beyond it is halved: from y
        // = -5 a move of 15 would reach 10 and ends at 5.
        next = inside + (next - inside) * kEdgeResistance;
        // Already past the edge, the whole step is halved instead: from y = 5 a move of 10 ends at
        // 10. Halving the full overshoot again each time would pull the content back under the
        // finger.
        if (outOfBounds(p)) next = p + delta * kEdgeResistance;
    }
    // The sample holds the content's movement, after clamping and resistance, so a flick continues
    // at the speed the content had rather than the finger's.
    samples_.push_back({now(), next - p});
    while (samples_.size() > 1 && now() - samples_.front().time > kSampleWindow)
        samples_.pop_front();
    placeInner(next);
}

// Ends the touch, and for a real drag works out the release speed from recent samples. A touch
// that never became a drag returns early, as it reported no SCROLLING_BEGAN to balance.
void ScrollView::endDrag() {
    if (!touchActive_) return;
    touchActive_ = false;
    dragChild_ = nullptr;
    bool dragged = dragging_;
    dragging_ = false;
    if (!dragged) return;
    Vec2 sum;
    double first = now();
    // Age is checked again because dragMove trims only when the finger moves. A finger held still
    // for longer than the window leaves no samples that count, so the speed is zero and no flick
    // follows.
    for (const Sample& s : samples_)
        if (now() - s.time <= kSampleWindow) {
            sum += s.delta;
            first = std::min(first, s.time);
        }
    samples_.clear();
    // The floor of one frame avoids dividing by zero when the only sample is as old as the
    // release. Example: 30 points over 0.05 s is 600 points per second.
    double span = std::max(now() - first, 1.0 / 60);
    onRelease(inertiaEnabled_ ? sum / float(span) : Vec2{});
}

// Being past an edge takes precedence over speed, so a fast release out there bounces back at
// once. SCROLLING_ENDED is fired here only if nothing goes on moving; otherwise update fires it
// when the movement settles.
void ScrollView::onRelease(Vec2 velocity) {
    if (outOfBounds(inner_->getPosition())) {
        startBounceBack();
    } else if (velocity.length() > kSettleSpeed) {
        inertia_ = true;
        velocity_ = axisMask(velocity);
    } else {
        fire(EventType::SCROLLING_ENDED);
    }
}

void ScrollView::startBounceBack() {
    bouncingBack_ = true;
    bounceTarget_ = clampToBounds(inner_->getPosition());
}

// Runs at most one kind of movement per frame, with automatic scrolls first, then flicks, then
// bounces. A flick that settles past an edge hands over to the bounce, which starts on the next
// frame.
void ScrollView::update(float dt) {
    if (autoScrolling_) {
        autoElapsed_ += dt;
        double t = std::min(1.0, autoElapsed_ / autoDuration_);
        // The attenuated curve is a cubic ease-out: halfway through the time, 1 - 0.5^3 = 0.875 of
        // the distance is already covered.
        double f = autoAttenuated_ ? 1 - portable::pow(1 - t, 3) : t;
        Vec2 p = autoStart_ + (autoTarget_ - autoStart_) * float(f);
        // Landing on the target itself keeps rounding in the interpolation from leaving the
        // content just short of it.
        if (t >= 1) p = autoTarget_;
        placeInner(p);
        if (t >= 1) {
            // Cleared before the event and the hook, so that either of them can start another
            // automatic scroll without having it switched off here.
            autoScrolling_ = false;
            fire(EventType::AUTOSCROLL_ENDED);
            onAutoScrollFinished();
        }
        return;
    }
    if (inertia_) {
        Vec2 p = inner_->getPosition() + velocity_ * dt;
        bool out = outOfBounds(p);
        // Without bounce the flick stops dead at the edge. Zero speed falls below the settle limit
        // further down, so SCROLLING_ENDED follows in this same frame.
        if (out && !bounce_) {
            p = clampToBounds(p);
            velocity_ = {};
        }
        // Exponential decay makes the slowdown independent of the frame rate. Inside the bounds
        // exp(-3 / 60) keeps about 95 % of the speed per 1/60 s frame, or about 5 % after a
        // second.
        velocity_ = velocity_ * portable::exp(-(out ? kEdgeFriction : kFriction) * dt);
        placeInner(p);
        if (velocity_.length() < kSettleSpeed) {
            inertia_ = false;
            if (outOfBounds(p))
                startBounceBack();
            else
                fire(EventType::SCROLLING_ENDED);
        }
        return;
    }
    if (bouncingBack_) {
        Vec2 p = inner_->getPosition();
        // The starting point is kept because p may be snapped onto the bound below, after which it
        // no longer tells which edge was overshot.
        Vec2 from = p;
        Vec2 gap = bounceTarget_ - p;
        // Each 1/60 s frame closes 1 - exp(-12 / 60), about 18 %, of the remaining gap, so 50
        // points shrink to about 41.
        p += gap * float(1 - portable::exp(-kBounceRate * dt));
        // An exponential approach never quite arrives, so the last half point is snapped to end
        // the bounce.
        if ((bounceTarget_ - p).length() < 0.5f) {
            p = bounceTarget_;
            bouncingBack_ = false;
        }
        placeInner(p);
        if (!bouncingBack_) {
            Vec2 lo = minPosition();
            if (from.y < lo.y) fire(EventType::BOUNCE_TOP);
            if (from.y > 0) fire(EventType::BOUNCE_BOTTOM);
            if (from.x > 0) fire(EventType::BOUNCE_LEFT);
            if (from.x < lo.x) fire(EventType::BOUNCE_RIGHT);
            fire(EventType::SCROLLING_ENDED);
        }
    }
}

// A touch on the view itself carries no child, so the drag needs no threshold. Refusing it here
// leaves touchActive_ false, and later moves do nothing.
bool ScrollView::touchBegan(Touch* t) {
    if (!isTouchEnabled() || !isEnabled() || !isShownInTree() || !hitTest(t->getLocation())) return false;
    beginDrag(t, nullptr);
    return true;
}

void ScrollView::touchMoved(Touch* t) {
    dragMove(t);
}
void ScrollView::touchEnded(Touch*) {
    endDrag();
}
void ScrollView::touchCancelled(Touch*) {
    endDrag();
}

// Follows touches that began on a child widget, using the same drag path as the view's own. A view
// with touch disabled hands them to the base class instead of scrolling.
void ScrollView::interceptTouch(TouchPhase phase, Widget* sender, Touch* t) {
    if (!isTouchEnabled()) {
        Widget::interceptTouch(phase, sender, t);
        return;
    }
    switch (phase) {
    case TouchPhase::Began:
        beginDrag(t, sender);
        break;
    case TouchPhase::Moved:
        dragMove(t);
        break;
    case TouchPhase::Ended:
    // A cancelled touch ends like a lifted one, so a drag cut short can still flick or bounce back
    // instead of being left past an edge.
    case TouchPhase::Cancelled:
        endDrag();
        break;
    }
}

// [SECTION] Events and drawing

void ScrollView::placeInner(Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Vec2 old = inner_->getPosition();
    inner_->setPosition(p);
    // An unchanged position fires nothing. The new one is set before the events, so listeners that
    // query the view see where the content is now.
    if (p == old) return;
    Vec2 lo = minPosition();
    bool vertical = direction_ != Direction::HORIZONTAL, horizontal = direction_ != Direction::VERTICAL;
    fire(EventType::CONTAINER_MOVED);
    // Reports an edge only on arrival: staying at or beyond it is silent until the content has
    // left and come back. Content no larger than the view has both bounds at 0, so at y = 0 it
    // counts as at the top and the bottom together.
    auto edge = [this](bool now, bool& was, EventType e) {
        if (now && !was) fire(e);
        was = now;
    };
    if (vertical) {
        edge(p.y <= lo.y, atTop_, EventType::SCROLL_TO_TOP);
        edge(p.y >= 0, atBottom_, EventType::SCROLL_TO_BOTTOM);
    }
    if (horizontal) {
        edge(p.x >= 0, atLeft_, EventType::SCROLL_TO_LEFT);
        edge(p.x <= lo.x, atRight_, EventType::SCROLL_TO_RIGHT);
    }
    fire(EventType::SCROLLING);
}

void ScrollView::fire(EventType e) {
    if (!scrollCallback_) return;
    // The listener may drop the last other reference to the view, so one is held during the call.
    // The callback is copied because the listener may also replace scrollCallback_ while it is
    // running.
    RefPtr<ScrollView> keep(this);
    ScrollCallback cb = scrollCallback_;
    cb(this, e);
}

void ScrollView::setScrollBarEnabled(bool v) {
    scrollBarEnabled_ = v;
}

void ScrollView::visit(Renderer& r, const DrawState& parent) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(r, parent);
        return;
    }
    // Only the clip differs from the parent's state, as Node::visit expects to be given that
    // state. The rectangle is in the view's own space, hence childState for the clip. The bar is a
    // child and is clipped as well.
    DrawState clipped = parent;
    Size cs = getContentSize();
    clipped.clip = r.clipToRect(childState(parent), Rect(0, 0, cs.width, cs.height));
    Node::visit(r, clipped);
}

// Adds the scrolled percentage to the base description. Views that scroll both ways report the
// vertical one.
void ScrollView::describe(nlohmann::json& out) const {
    Node::describe(out);
    float pct =
        direction_ == Direction::HORIZONTAL ? getScrolledPercentHorizontal() : getScrolledPercentVertical();
    out["percent"] = round3(pct);
}

} // namespace engine

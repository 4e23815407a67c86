// [SECTION] Geometry   [SECTION] Tree   [SECTION] Life   [SECTION] Actions and schedules
// [SECTION] Drawing and the tree dump
#include "engine/node.h"

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/portable_math.h"
#include "engine/renderer.h"
#include "engine/scheduler.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace engine {

namespace {
// One counter serves all nodes. insertChild raises it before use, so a child that is removed and
// added again gets a higher number and moves behind its siblings of equal z.
uint64_t nextArrival = 0;

constexpr float kRadPerDeg = std::numbers::pi_v<float> / 180.0f;
} // namespace

// Returns null when allocation fails. The node is autoreleased, so add it to a parent or retain it
// to keep it. init() is not called here.
Node* Node::create() {
    auto* n = new (std::nothrow) Node();
    if (n) n->autorelease();
    return n;
}

Node::Node() = default;

// Children can outlive this node when something else holds a reference, so their raw parent
// pointers must be cleared. current() is tested for null here, unlike the instance() calls
// elsewhere, because a node may be destroyed when there is no director.
Node::~Node() {
    for (auto& c : children_)
        c->setParent(nullptr);
    // Actions hold their target, so none can be left; timers and listeners only point at us.
    if (Director* d = Director::current()) {
        if (timerCount_) d->scheduler().unscheduleAllForTarget(this);
        if (listenerCount_) d->eventDispatcher().removeEventListenersForNode(this);
    }
}

// [SECTION] Geometry

Transform Node::nodeToParentTransform() const {
    // Setters that affect geometry must call dirty(), or this cached matrix goes stale. It covers
    // only the step to the parent, so moving an ancestor does not invalidate it.
    if (!transformDirty_) return toParent_;
    float rx = rotationX_ * kRadPerDeg, ry = rotationY_ * kRadPerDeg;
    float sx = scaleX_, sy = scaleY_;
    // A tilt of 60 degrees about y halves the width, since cos 60 is 0.5; past 90 degrees the
    // cosine turns negative and mirrors the node.
    if (tiltY_ != 0) sx *= portable::cos(tiltY_ * kRadPerDeg);
    if (tiltX_ != 0) sy *= portable::cos(tiltX_ * kRadPerDeg);
    // Clockwise rotation in a y-up space: the x axis turns towards -y.
    Transform t;
    // rotationY_ turns the x axis and rotationX_ the y axis; equal values give a plain rotation.
    // At 90 degrees and scale 1 the matrix is about a=0, b=-1, c=1, d=0, so (1, 0) goes to (0,
    // -1), which is clockwise.
    t.a = portable::cos(ry) * sx;
    t.b = -portable::sin(ry) * sx;
    t.c = portable::sin(rx) * sy;
    t.d = portable::cos(rx) * sy;
    Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The anchor point lands on the position; ignoring the anchor puts the bottom-left corner there
    // while scale and rotation still pivot on the anchor.
    Vec2 base = ignoreAnchor_ ? position_ + ap : position_;
    // Solves for the translation that maps ap to base. With size 100 x 50, anchor (0.5, 0.5),
    // position (200, 300) and scale 2, ap is (50, 25) and the translation is (100, 250). Ignoring
    // the anchor makes base (250, 325) and the translation (150, 275): the corner sits on the
    // position only while the node is unscaled and unrotated.
    t.tx = base.x - (t.a * ap.x + t.c * ap.y);
    t.ty = base.y - (t.b * ap.x + t.d * ap.y);
    toParent_ = t;
    transformDirty_ = false;
    return t;
}

Transform Node::nodeToWorldTransform() const {
    // Ancestors multiply from the left so the innermost transform applies first. The product is
    // rebuilt on each call, at a cost that grows with depth.
    Transform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Transform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}
// With a determinant of zero, as for a node scaled to 0, the inverse is all zeros and every point
// converts to (0, 0).
Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    // Only marks the parent's list; the sort waits for the next getChildren, so several changes in
    // a row cost one sort.
    localZ_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// [SECTION] Tree

void Node::addChild(Node* child) {
    // Goes through the virtual two-argument overload, so a container that overrides it also
    // catches this call. A null child is passed on and ignored there.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZ) {
    if (!child) return;
    if (child->parent_) {
        std::fprintf(stderr, "engine: addChild of a node that already has a parent; ignored\n");
        return;
    }
    if (child == this) return;
    insertChild(child, localZ);
    // Runs after the insertion so that the child's onEnter can already use its parent. Under a
    // parent that is not running, the child waits for that parent's onEnter.
    if (running_) child->onEnter();
}

// The overloads call Node's own version, not an override: containers such as the scroll view
// redirect addChild to an inner node and use these to add their own parts.
void Node::addChild(Node* child, int localZ, int tag) {
    if (child) child->setTag(tag);
    Node::addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) child->setName(name);
    Node::addChild(child, localZ);
}

// Callers must pass a non-null child without a parent. The list entry holds the owning reference;
// the parent pointer does not.
void Node::insertChild(Node* child, int localZ) {
    child->localZ_ = localZ;
    child->orderOfArrival_ = ++nextArrival;
    child->setParent(this);
    children_.emplace_back(child);
    childrenDirty_ = true;
}

// Const because reading the children triggers it; the list and its flag are mutable for that.
// Children added with z 1, 0, 0 come out as second, third, first.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// The reference is to the live list, so adding or removing children invalidates a loop over it.
// Loops that run callbacks take a copy.
const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    RefPtr<Node> keep(child); // the child may lose its last owner below
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Searched only now, because onExit and cleanup can run overrides that change the list and
    // would spoil an earlier iterator.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

// The node may be destroyed by the time this returns, if the parent held the last reference.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    // Emptying the list first keeps the loop stable: children added by a callback land in the new
    // list and survive, while the old ones stay owned until the end.
    old.swap(children_);
    for (auto& c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->setParent(nullptr);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

// Searches direct children only and returns the first match in draw order. Untagged nodes have tag
// -1, so looking up -1 finds one of those.
Node* Node::getChildByTag(int tag) const {
    for (auto& c : getChildren())
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : getChildren())
        if (c->name_ == name) return c.get();
    return nullptr;
}

// [SECTION] Life

void Node::onEnter() {
    // Set before the children are visited: a node added during their onEnter is entered by
    // addChild itself, and the copied list does not contain it, so it is not entered twice.
    running_ = true;
    resume();
    auto kids = getChildren(); // a child's onEnter may change the list
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnter();
}

void Node::onExit() {
    pause();
    running_ = false;
    auto kids = getChildren();
    for (auto& c : kids)
        if (c->parent_ == this) c->onExit();
}

// Actions hold their target, so a node removed without this can be kept alive by its own actions.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (listenerCount_) Director::instance().eventDispatcher().removeEventListenersForNode(this);
    auto kids = getChildren();
    for (auto& c : kids)
        c->cleanup();
}

// Affects this node alone; whole subtrees pause because onExit recurses. A later onEnter resumes
// the node even if it was paused by hand.
void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// [SECTION] Actions and schedules

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::instance().actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (actionCount_) Director::instance().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (actionCount_ && action) Director::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionCount_) Director::instance().actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (actionCount_) Director::instance().actionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionCount_ ? Director::instance().actionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return actionCount_;
}

namespace {
// Game intervals are written in decimal (0.1 s); the float's binary error would add up over a long run.
double decimalSeconds(float s) {
    // 0.1f is really 0.10000000149; scaled to microseconds and rounded it gives 100000, hence 0.1
    // in double. Intervals under half a microsecond become 0, meaning every frame.
    return std::round(double(s) * 1e6) / 1e6;
}
} // namespace

void Node::schedule(ScheduleCallback cb, const std::string& key, float interval, int repeat, float delay) {
    Director::instance().scheduler().schedule(std::move(cb), this, key, decimalSeconds(interval), repeat,
                                              decimalSeconds(delay));
}

void Node::scheduleOnce(ScheduleCallback cb, const std::string& key, float delay) {
    schedule(std::move(cb), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (timerCount_) Director::instance().scheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (timerCount_) Director::instance().scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return timerCount_ && Director::instance().scheduler().isScheduled(key, this);
}

// [SECTION] Drawing and the tree dump

DrawState Node::childState(const DrawState& parent) const {
    DrawState s = parent;
    s.transform = parent.transform * nodeToParentTransform();
    s.opacity = parent.opacity * (opacity_ / 255.0f);
    // Channels multiply as integers and truncate: 128 over 128 gives 16384 / 255 = 64, and 255
    // leaves the other value unchanged.
    s.color = {uint8_t(parent.color.r * color_.r / 255), uint8_t(parent.color.g * color_.g / 255),
               uint8_t(parent.color.b * color_.b / 255)};
    return s;
}

DrawState Node::handDown(const DrawState& own) const {
    // Switching a cascade off also drops what the ancestors contributed: under a parent at 0.5,
    // the children start again from 1.0. Transform and clip are still passed on.
    DrawState s = own;
    if (!cascadeOpacity_) s.opacity = 1.0f;
    if (!cascadeColor_) s.color = Color3B::WHITE;
    return s;
}

void Node::visit(Renderer& r, const DrawState& parent) {
    // A hidden node hides its whole subtree, since the children are reached only from here.
    if (!visible_) return;
    DrawState own = childState(parent);
    DrawState down = handDown(own);
    // Visiting only hands nodes to the renderer, so the list stays as it is: no copy each frame.
    const auto& kids = getChildren();
    // Relies on the sorted list: with z values -1, 0, 2 the first loop stops at index 1, the node
    // is submitted, and the second loop continues from there.
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i)
        kids[i]->visit(r, down);
    r.submit(this, own);
    for (; i < kids.size(); ++i)
        kids[i]->visit(r, down);
}

void Node::draw(Renderer&, const DrawState&) {}

// Engine kinds that leave className alone answer "Node", which the first test rules out; the
// second rules out a class that reports its own kind. The comparison is by text, not by pointer.
bool Node::isGameClass() const {
    return std::strcmp(className(), "Node") != 0 && std::strcmp(className(), typeName()) != 0;
}

namespace {
double round3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r; // no "-0.0" in dumps
}
nlohmann::json pair(float x, float y) {
    return nlohmann::json::array({round3(x), round3(y)});
}
} // namespace

void Node::describe(nlohmann::json& out) const {
    out["type"] = typeName();
    out["class"] = isGameClass() ? className() : typeName();
    out["name"] = name_;
    out["tag"] = tag_;
    out["pos"] = pair(position_.x, position_.y);
    Transform w = nodeToWorldTransform();
    // This is where the anchor point lands in design space, not the node's corner.
    Vec2 world = w.apply({anchor_.x * contentSize_.width, anchor_.y * contentSize_.height});
    out["world"] = pair(world.x, world.y);
    Rect box = w.applyRect({0, 0, contentSize_.width, contentSize_.height});
    out["box"] = nlohmann::json::array(
        {round3(box.origin.x), round3(box.origin.y), round3(box.size.width), round3(box.size.height)});
    out["anchor"] = pair(anchor_.x, anchor_.y);
    out["size"] = pair(contentSize_.width, contentSize_.height);
    out["scale"] = pair(scaleX_, scaleY_);
    out["rotation"] = round3(rotationX_);
    // Only a node tilted out of the screen's plane carries it: [about x, about y, about z].
    if (tiltX_ != 0 || tiltY_ != 0)
        out["rotation3d"] = nlohmann::json::array({round3(tiltX_), round3(tiltY_), round3(rotationX_)});
    out["opacity"] = int(opacity_);
    out["visible"] = visible_;
    out["z"] = localZ_;
    if (globalZ_ != 0) out["global_z"] = round3(globalZ_);
    out["actions"] = actionCount_;
}

} // namespace engine

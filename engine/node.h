#pragma once
// The scene-graph node: transform, children in draw order, actions, schedules and listeners.
//
// [SECTION] Geometry: position, anchor, content size, scale, rotation, bounding box, transforms
// [SECTION] Look: opacity (cascades to children), colour (tint), visibility, z-orders
// [SECTION] Tree: children ordered by local z then insertion; lookup by tag and name
// [SECTION] Life: onEnter/onExit (running and paused with the scene), cleanup
// [SECTION] Actions and schedules: forwarded to the director's action manager and scheduler
// [SECTION] Drawing and the tree dump
#include "engine/math.h"
#include "engine/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;

// What a parent hands down to its children while drawing.
struct ClipRegion;
struct DrawState {
    Transform transform;  // node space -> design points (the frame)
    float opacity = 1.0f; // 0..1, product of the cascading ancestors
    Color3B color;        // tint, product of the cascading ancestors
    const ClipRegion* clip =
        nullptr; // set by clipping ancestors (scroll views, clipping nodes); owned by the renderer
};

// A game class reports its own name (the trace shows it). Put it in every game layer.
#define ENGINE_CLASS_NAME(name)                                                                              \
    const char* className() const override {                                                                 \
        return #name;                                                                                        \
    }

class Node : public Ref {
  public:
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    virtual const char* className() const { return "Node"; }
    virtual const char* typeName() const { return "Node"; } // engine kind: Node, Sprite, Label, ...

    // [SECTION] Geometry
    void setPosition(Vec2 p) {
        position_ = p;
        dirty();
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setAnchorPoint(Vec2 a) {
        anchor_ = a;
        dirty();
    }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) {
        contentSize_ = s;
        dirty();
    }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        dirty();
    }
    void setScale(float sx, float sy) {
        scaleX_ = sx, scaleY_ = sy;
        dirty();
    }
    void setScaleX(float s) {
        scaleX_ = s;
        dirty();
    }
    void setScaleY(float s) {
        scaleY_ = s;
        dirty();
    }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive (as seen on screen).
    void setRotation(float deg) {
        rotationX_ = rotationY_ = deg;
        dirty();
    }
    float getRotation() const { return rotationX_; }
    // Separate x and y skew-rotations, used by the 3D rotate action's flat projection.
    void setRotationSkew(float degX, float degY) {
        rotationX_ = degX, rotationY_ = degY;
        dirty();
    }
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }
    // Flat projection of a 3D rotation: tilting about x shortens the node vertically by cos(x), about y
    // horizontally by cos(y); z is the ordinary rotation.
    void setRotation3D(Vec3 r) {
        tiltX_ = r.x, tiltY_ = r.y, rotationX_ = rotationY_ = r.z;
        dirty();
    }
    Vec3 getRotation3D() const { return {tiltX_, tiltY_, rotationX_}; }
    // When set (layers, scenes), the position names the bottom-left corner instead of the anchor point;
    // the anchor still is the pivot for scale and rotation.
    void setIgnoreAnchorPointForPosition(bool v) {
        ignoreAnchor_ = v;
        dirty();
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const; // to design points
    Transform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Axis-aligned box of (0, 0, content size) under the node's transform, in the parent's space.
    Rect getBoundingBox() const;

    // [SECTION] Look
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setCascadeColorEnabled(bool v) { cascadeColor_ = v; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Nodes with a higher global z draw over every node with a lower one, whatever the tree; 0 = tree order.
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // [SECTION] Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZ);
    virtual void addChild(Node* child, int localZ, int tag);
    virtual void addChild(Node* child, int localZ, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    // Children in draw order (sorted by local z, then by the order they were added).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

    // [SECTION] Life
    virtual void onEnter(); // the node's scene starts running (or is popped back): resumes actions etc.
    virtual void onExit();  // the scene is replaced or covered by a push: pauses them
    virtual void cleanup(); // stops actions and schedules, removes listeners; children too
    bool isRunning() const { return running_; }
    // A node whose actions, schedules and listeners are paused (its scene is covered, or by hand).
    void pause();
    void resume();
    // New nodes start paused: their actions and timers wait until the node enters a running scene.
    bool isPaused() const { return paused_; }

    // [SECTION] Actions and schedules
    Action* runAction(Action* action); // retains; the first step happens in the next action update
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    using ScheduleCallback = std::function<void(float dt)>;
    // A repeating timer: fires every `interval` seconds (0 = every frame) after `delay`, `repeat` + 1
    // times (repeat < 0 = forever). Scheduling the same key again replaces the pending one.
    void schedule(ScheduleCallback cb, const std::string& key, float interval = 0, int repeat = -1,
                  float delay = 0);
    void scheduleOnce(ScheduleCallback cb, const std::string& key, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // [SECTION] Drawing and the tree dump
    // Walks this node and its children back to front (children with negative z before the node),
    // handing each visible node to r.submit(node, state); the renderer orders by global z and draws.
    virtual void visit(Renderer& r, const DrawState& parent);
    // Draws the node itself; the default draws nothing.
    virtual void draw(Renderer& r, const DrawState& state);
    // Writes this node's fields for the trace's tree dump (kinds add their own; children excluded).
    // Numbers are rounded to 1/1000 so dumps read well and compare byte for byte.
    virtual void describe(nlohmann::json& out) const;
    // The state this node draws with, from the state its parent handed down.
    DrawState childState(const DrawState& parent) const;
    // What this node hands down to its children, from its own state (opacity and colour cascade or not).
    DrawState handDown(const DrawState& own) const;
    // A game class has its own class name (ENGINE_CLASS_NAME); engine kinds answer "Node".
    bool isGameClass() const;

  protected:
    Node();
    void dirty() { transformDirty_ = true; }
    void sortChildren() const;

  private:
    friend class Director;
    friend class ActionManager;
    friend class Scheduler;
    friend class EventDispatcher;
    void setParent(Node* p) { parent_ = p; }
    void insertChild(Node* child, int localZ);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    bool ignoreAnchor_ = false;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    Color3B color_;
    bool visible_ = true;
    int localZ_ = 0;
    float globalZ_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    bool running_ = false;
    bool paused_ = true;
    float tiltX_ = 0, tiltY_ = 0;
    uint64_t orderOfArrival_ = 0;
    // Kept by the managers so cleanup can skip nodes with nothing registered.
    uint32_t actionCount_ = 0, timerCount_ = 0, listenerCount_ = 0;

    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    Node* parent_ = nullptr; // weak: the parent owns us
    mutable bool transformDirty_ = true;
    mutable Transform toParent_;
};

} // namespace engine

#pragma once
// Touch and key input. One touch at a time (id 0): extra fingers are ignored while one is down.
// One-by-one touch listeners: every listener (in priority order) whose began returns true claims the
// touch and gets its moved/ended/cancelled; a claimer that swallows stops delivery of the began to
// lower listeners. Scene-graph priority: nodes drawn on top first (global z, then draw order, children
// after parents). Fixed priority listeners (lower number first) come before scene-graph ones for
// negative values, after for positive. Listeners of paused or detached nodes get nothing. Adding or
// removing listeners while an event is being delivered is safe: a listener added now hears the next
// event; one removed now hears nothing more.
#include "engine/math.h"
#include "engine/ref.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

class Touch {
  public:
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return view_; }       // pixels, top-left origin
    Vec2 getLocation() const { return location_; }         // design points ("GL"), bottom-left origin
    Vec2 getPreviousLocation() const { return previous_; } // design points at the last event
    Vec2 getPreviousLocationInView() const { return previousView_; }
    Vec2 getStartLocation() const { return start_; }
    // Internal: the dispatcher updates the touch for each event.
    void setTouchInfo(int id, Vec2 view, Vec2 location, bool first);

  private:
    int id_ = 0;
    Vec2 view_, previousView_, location_, previous_, start_;
};

class Event {}; // handlers receive one; nothing in the game reads it

enum class KeyCode { Back, Other };

class EventListener : public Ref {
  public:
    void setEnabled(bool v) { enabled_ = v; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }

  private:
    friend class EventDispatcher;
    bool enabled_ = true;
    Node* node_ = nullptr;  // weak: listeners are removed when their node is cleaned up
    int fixedPriority_ = 0; // 0 = scene-graph priority
    bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool v) { swallow_ = v; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
  public:
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);
    void addEventListenerWithFixedPriority(EventListener* l, int priority); // priority != 0
    void removeEventListener(EventListener* l);
    void removeEventListenersForNode(Node* node);
    void setEnabled(bool v) { enabled_ = v; } // always on; kept so the game can say so
    bool isEnabled() const { return enabled_; }

    // Input arrives in view pixels; the view converts it to design points.
    void dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint);
    void dispatchKey(KeyCode key, bool pressed);
    bool isTouchDown() const { return touchDown_; }
    size_t listenerCount() const { return listeners_.size(); }
    void removeAll();

  private:
    bool hears(const EventListener& l) const; // registered, enabled, and its node runs unpaused
    // Registered listeners in delivery order (a snapshot: delivery may change the list).
    std::vector<RefPtr<EventListener>> ordered() const;
    void unregister(EventListener& l);

    std::vector<RefPtr<EventListener>> listeners_; // in the order they were added
    bool enabled_ = true;
    bool touchDown_ = false;
    int touchId_ = -1;
    Touch touch_;
    std::vector<RefPtr<EventListener>> claimers_; // of the touch that is down, in delivery order
};

} // namespace engine

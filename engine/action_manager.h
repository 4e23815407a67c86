#pragma once
// Runs every node's actions, once a frame, in the order they were started. An action holds its
// target alive; a paused target's actions wait. Stopped or finished actions leave the node's count at
// once but are let go only after the update, so stopping from inside a callback is safe.
#include "engine/action.h"
#include "engine/node.h"
#include "engine/ref.h"

#include <cstddef>
#include <vector>

namespace engine {

class ActionManager {
  public:
    ~ActionManager();
    void addAction(Action* action, Node* target); // starts it now; first step in the next update
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActions(const Node* target) const;
    void update(double dt);
    void removeAll();

  private:
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool alive = true;
    };
    void retire(Entry& e); // stops it and takes it off the node's count
    void collect();        // lets go of retired entries

    std::vector<Entry> entries_; // in start order
    size_t retired_ = 0;
    bool updating_ = false;
};

} // namespace engine

#pragma once
// Actions change a node over game time. The action manager steps every running action once a frame;
// a new action makes its first step in the next update. Elapsed time carries over exactly from one
// step of a sequence or repeat to the next, and instant steps run in the frame they are reached.
// Stopping an action (or all of a node's) from inside its own callback is safe.
// Time is kept in double so that 30 frames of 1/60 s reach 0.5 s; kTimeEpsilon absorbs the rest.
#include "engine/ref.h"

namespace engine {

class Node;

inline constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
  public:
    virtual ~Action() = default;
    // Starts (or restarts) on a target; a sequence or repeat calls this for each run of a step.
    virtual void startWithTarget(Node* target);
    // Ends the run; the target is forgotten, which tells enclosing actions to stop stepping.
    virtual void stop();
    // Advances by dt seconds of game time.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr; // weak; the action manager keeps the target alive while the action runs
    int tag_ = -1;
};

// An action of known length. Subclasses implement update(t) for t in [0, 1] (eased t may overshoot).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    virtual void update(double t) = 0;
    // Time left over after the action finished in the last step (handed to the next step of a sequence).
    double overshoot() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0; }
    double elapsed() const { return elapsed_; }

  protected:
    float duration_ = 0;
    double elapsed_ = 0;
    bool firstTick_ = true;
};

} // namespace engine

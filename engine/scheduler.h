#pragma once
// Per-node timers. A timer fires after its delay (or its first interval), then every interval
// (0 = every frame), repeat + 1 times (repeat < 0 = forever), at most once a frame. Time is summed in
// double against a fixed grid, so a 1 s timer fires 60 times in 3600 frames of 1/60 s. Timers fire in
// the order they were registered; one scheduled during a frame first counts time in the next frame.
// Scheduling a key that is still pending replaces it. A paused node's timers wait (no time passes).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    ~Scheduler();
    void schedule(Callback cb, Node* target, const std::string& key, double interval, int repeat,
                  double delay);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    size_t timerCount() const { return index_.size(); }

    // The director calls these once a frame: beginFrame at the start, update in the timer step.
    void beginFrame() { ++frame_; }
    void update(double dt);
    void removeAll();

  private:
    struct Timer {
        Callback cb;
        Node* target; // weak: a node unschedules its timers when it is cleaned up or destroyed
        std::string key;
        double interval, nextAt, elapsed = 0, lastFire = 0;
        int remaining; // fires left; < 0 = forever
        uint64_t born;
        bool alive = true;
    };
    void retire(Timer& t);
    void collect();

    std::vector<std::unique_ptr<Timer>> timers_; // registration order; stable addresses during callbacks
    std::map<std::pair<const Node*, std::string>, Timer*> index_;
    uint64_t frame_ = 0;
    size_t retired_ = 0;
    bool updating_ = false;
};

} // namespace engine

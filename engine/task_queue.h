#pragma once
// Work handed to the main thread: any thread may post; the director drains the queue at the start of
// each frame. A task posted while the queue drains runs in the next frame, so a task that re-posts
// itself cannot stall a frame.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    void post(std::function<void()> task);
    size_t drain(); // runs the tasks posted so far, in order; answers how many ran

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

MainThreadQueue& mainThreadQueue();

} // namespace engine

/*
 * Collects tasks under a mutex and runs them outside it, on whichever thread calls drain.
 */
#include "engine/task_queue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping frees the lock before tasks run, so a task may call post without deadlocking.
        batch.swap(pending_);
    }
    for (auto& task : batch)
        task();
    return batch.size();
}

MainThreadQueue& mainThreadQueue() {
    static MainThreadQueue queue;
    return queue;
}

} // namespace engine

/*
 * Spreads indexed tasks over threads that draw from one shared atomic counter, and returns once
 * they are joined.
 */
#include "thread_pool.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void runParallel(size_t count, int threads, const std::function<void(size_t)>& task) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++)
            task(i);
    };
    int n = std::max(1, std::min<int>(threads, static_cast<int>(count)));
    std::vector<std::thread> pool;
    for (int i = 1; i < n; ++i)
        pool.emplace_back(worker);
    // The calling thread works too, which is why the pool starts only n - 1.
    worker();
    for (auto& t : pool)
        t.join();
}

int defaultThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

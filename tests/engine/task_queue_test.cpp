#include "engine/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using engine::MainThreadQueue;

// labels: thread
TEST(MainThreadQueue, TaskPostedWhileDrainingRunsNextDrain) {
    MainThreadQueue q;
    std::vector<int> ran;
    q.post([&] {
        ran.push_back(1);
        q.post([&] { ran.push_back(2); });
    });
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.drain(), 0u);
}

// Posters on several threads while the main thread drains; the tasks touch plain main-thread state,
// so the tsan build catches any missing hand-over.
// labels: thread
TEST(MainThreadQueueThread, PostsFromSeveralThreadsAllRunInOrderPerThread) {
    MainThreadQueue q;
    constexpr int threads = 4, perThread = 2000;
    std::vector<std::vector<int>> seen(threads); // written only by tasks, i.e. on this thread
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                q.post([&seen, t, i] { seen[t].push_back(i); });
            ++finished;
        });
    size_t total = 0;
    while (finished < threads)
        total += q.drain();
    for (auto& p : posters)
        p.join();
    total += q.drain();

    EXPECT_EQ(total, size_t(threads * perThread));
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
}

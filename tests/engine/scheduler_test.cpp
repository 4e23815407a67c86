/*
 * Drives node timers through the engine's main loop and checks on which frame each callback comes.
 * The expected figures rest on sixty frames to a second, so 0.1 s is six frames. The tests share
 * one pattern: register a callback on the fixture's node, step with `frames`, then compare a
 * counter or the recorded frame numbers.
 */
#include "engine/node.h"
#include "engine/scheduler.h"
#include "frame_helpers.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {
  protected:
    // Made on first use and then shared by the test. The scene holds the node; `node_` is a bare
    // pointer.
    Node* node() {
        if (!node_) {
            Scene* scene = runningScene(); // first: its frame drains the pool
            node_ = Node::create();
            scene->addChild(node_);
        }
        return node_;
    }
    Node* node_ = nullptr;
};

TEST_F(SchedulerTest, TimersDoNotDriftOverLongRuns) {
    struct Case {
        float interval;
        int frames, expected;
    } cases[] = {{1.0f, 3600, 60}, {0.5f, 3600, 120}, {0.1f, 36000, 6000}, {0.05f, 600, 200}, {0, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        int fired = 0;
        node()->schedule([&](float) { ++fired; }, "tick", c.interval);
        frames(c.frames);
        EXPECT_EQ(fired, c.expected);
        // The callback refers to this round's `fired`, so it must go before the round ends.
        node()->unschedule("tick");
    }
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    std::vector<uint64_t> at;
    node()->schedule([&](float) { at.push_back(director().frameCount()); }, "r", 1.0f, 2, 0.5f);
    uint64_t start = director().frameCount();
    frames(600);
    ASSERT_EQ(at.size(), 3u); // repeat 2 = three firings
    // The 0.5 s delay is 30 frames, then each 1 s interval adds 60: 30, 90, 150.
    EXPECT_EQ(at[0] - start, 30u);
    EXPECT_EQ(at[1] - start, 90u);
    EXPECT_EQ(at[2] - start, 150u);
    EXPECT_FALSE(node()->isScheduled("r"));
}

TEST_F(SchedulerTest, SchedulingAPendingKeyAgainReplacesItWithTheNewDelay) {
    int fired = 0;
    node()->scheduleOnce([&](float) { ++fired; }, "touch_manage", 0.6f);
    frames(20);
    node()->scheduleOnce([&](float) { fired += 10; }, "touch_manage", 0.45f);
    // 0.45 s is 27 frames from the second call. The replaced timer was due 16 frames after that
    // call, so it would show up here.
    frames(26);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 10);
    frames(60);
    EXPECT_EQ(fired, 10);
}

TEST_F(SchedulerTest, TimersFireInRegistrationOrderAtMostOnceAFrame) {
    std::vector<std::string> log;
    Node* first = node();
    auto* other = Node::create();
    first->addChild(other);
    node()->schedule([&](float) { log.push_back("a"); }, "a", 0.05f);
    other->schedule([&](float) { log.push_back("b"); }, "b", 0.05f);
    node()->schedule([&](float) { log.push_back("c"); }, "c", 0.05f);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    director().mainLoop(1.0); // a long frame fires each timer once, not twenty times
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(SchedulerTest, PausedNodesWaitAndCleanupUnschedules) {
    int fired = 0;
    node()->scheduleOnce([&](float) { ++fired; }, "once", 0.5f);
    frames(15);
    node()->pause();
    frames(600);
    EXPECT_EQ(fired, 0);
    node()->resume();
    frames(14);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);

    node()->schedule([&](float) { ++fired; }, "every", 0);
    // Without this reference the removal could free the node that is asked about next.
    RefPtr<Node> keep(node());
    node()->removeFromParent(); // cleanup
    EXPECT_FALSE(node()->isScheduled("every"));
    frames(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, ATimerScheduledInACallbackStartsCountingNextFrame) {
    std::vector<uint64_t> at;
    Node* n = node();
    n->scheduleOnce(
        [&, n](float) {
            at.push_back(director().frameCount());
            n->scheduleOnce([&](float) { at.push_back(director().frameCount()); }, "second", 0.1f);
        },
        "first", 0.1f);
    frames(30);
    ASSERT_EQ(at.size(), 2u);
    // 0.1 s is 6 frames; counting the scheduling frame too would give 5.
    EXPECT_EQ(at[1] - at[0], 6u);
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNoTimerBehind) {
    auto& sched = director().scheduler();
    size_t before = sched.timerCount();
    {
        auto* n = Node::create();
        n->schedule([](float) {}, "x", 0.1f);
        EXPECT_EQ(sched.timerCount(), before + 1);
    }
    frames(1); // the pool lets go of the node
    EXPECT_EQ(sched.timerCount(), before);
}

} // namespace

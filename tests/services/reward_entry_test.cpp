// The reward entry points: called from the Java side's threads, heard on the main thread only.
// labels of every test here: thread
#include "engine/recorder.h"
#include "engine/task_queue.h"
#include "services/PlexADReward.h"
#include "services/Plexad.h"
#include "state/Globals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Calls the exported reward functions from other threads and checks that the listener hears them
// on the main thread. An entry point queues its callback, and draining the queue, which stands for
// a frame, delivers it to the listener registered at that moment or drops it if there is none.
// Counting tallies deliveries and notes wrong threads, while Heard logs what the recorder reports.
// Queue, listener and LockManage are shared by the process, so the fixture empties the first two
// around each test.
struct Counting : PlexADRewardListener {
    // Taken at construction, so a Counting must be created on the thread that drains the queue.
    std::thread::id mainThread = std::this_thread::get_id();
    int loaded = 0, failed = 0, earned = 0;
    bool offMain = false;
    // The |= makes one call on a wrong thread stick, whatever follows it.
    void check() { offMain |= std::this_thread::get_id() != mainThread; }
    void onRewardAdLoaded() override { check(), ++loaded; }
    void onRewardAdFailedToLoad() override { check(), ++failed; }
    void onUserEarnedReward() override { check(), ++earned; }
};

// The mutex guards appending only; the tests read lines directly, after the drain that filled it
// has finished.
class Heard : public engine::Recorder {
  public:
    std::mutex mutex;
    std::vector<std::string> lines;
    void listener(const std::string& method, const std::string& cls, const std::string& thread) override {
        std::lock_guard lock(mutex);
        lines.push_back(method + " " + cls + " " + thread);
    }
};

class RewardEntry : public ::testing::Test {
  protected:
    // Drains before the recorder is installed, so leftovers of an earlier test are not logged in
    // this one.
    void SetUp() override {
        engine::mainThreadQueue().drain();
        Plexad::removePlexADRewardListener();
        engine::setRecorder(&heard);
    }
    // This drain calls whichever listener is still registered, so a test must empty the queue or
    // remove its listener before a local listener goes out of scope.
    void TearDown() override {
        engine::mainThreadQueue().drain();
        Plexad::removePlexADRewardListener();
        engine::setRecorder(nullptr);
    }
    Heard heard;
};

TEST_F(RewardEntry, LoadedSetsLockManageEvenWithoutAListener) {
    LockManage = false;
    std::thread([] { Java_com_sdk_plexad_PlexADReward_PlexADOnRewardADLoaded(nullptr, nullptr); }).join();
    // Checked before the drain: the flag is set directly on the calling thread and does not wait
    // for a frame. The join makes the write visible here.
    EXPECT_TRUE(LockManage.load());
    engine::mainThreadQueue().drain(); // dropped: nobody is registered
    EXPECT_TRUE(heard.lines.empty());
}

// The listener is looked up at delivery and not when Java calls: first is registered during the
// three calls, yet second receives them, in the order they were made.
TEST_F(RewardEntry, TheListenerRegisteredWhenTheFrameRunsIsTheOneCalled) {
    Counting first, second;
    Plexad::setPlexADRewardListener(&first);
    std::thread([] {
        Java_com_sdk_plexad_PlexADReward_PlexADOnRewardADLoaded(nullptr, nullptr);
        Java_com_sdk_plexad_PlexADReward_PlexADOnRewardAdFailedToLoad(nullptr, nullptr);
        Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(nullptr, nullptr);
    }).join();
    EXPECT_EQ(first.loaded + first.failed + first.earned, 0); // nothing runs off the main thread
    Plexad::setPlexADRewardListener(&second);
    engine::mainThreadQueue().drain();
    EXPECT_EQ(first.loaded + first.failed + first.earned, 0);
    EXPECT_EQ(second.loaded, 1);
    EXPECT_EQ(second.failed, 1);
    EXPECT_EQ(second.earned, 1);
    EXPECT_FALSE(second.offMain);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"onRewardAdLoaded PlexADRewardListener main",
                                                     "onRewardAdFailedToLoad PlexADRewardListener main",
                                                     "onUserEarnedReward PlexADRewardListener main"}));
}

TEST_F(RewardEntry, ARemovedListenerIsNeverCalled) {
    {
        // The inner scope destroys the listener before the drain, so a queued call that had kept
        // its pointer would touch a dead object.
        Counting gone;
        Plexad::setPlexADRewardListener(&gone);
        std::thread([] {
            Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(nullptr, nullptr);
        }).join();
        Plexad::removePlexADRewardListener(); // its screen goes away before the next frame
    }
    engine::mainThreadQueue().drain();
    EXPECT_TRUE(heard.lines.empty());
}

// Several Java threads call in while the main thread keeps setting and removing the listener and running
// frames; under the thread sanitizer this must be silent, and every call is heard at most once.
TEST_F(RewardEntry, ThreadHammerWhileTheListenerComesAndGoes) {
    Counting listener;
    constexpr int kThreads = 4, kCalls = 500;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> java;
    for (int t = 0; t < kThreads; ++t)
        java.emplace_back([&running] {
            for (int i = 0; i < kCalls; ++i) {
                Java_com_sdk_plexad_PlexADReward_PlexADOnRewardADLoaded(nullptr, nullptr);
                Java_com_sdk_plexad_PlexADReward_PlexADOnRewardAdFailedToLoad(nullptr, nullptr);
                Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(nullptr, nullptr);
            }
            // Counted down after the last call, so zero means that no thread will queue anything
            // more.
            --running;
        });
    // Odd frames have a listener and even ones do not. The frame < 2 part guarantees one of each
    // even if the threads finish first.
    for (int frame = 0; running > 0 || frame < 2; ++frame) {
        if (frame % 2)
            Plexad::setPlexADRewardListener(&listener);
        else
            Plexad::removePlexADRewardListener();
        engine::mainThreadQueue().drain();
    }
    // Joining before the last drain ensures it empties the queue for good, and keeps running alive
    // while the threads use it.
    for (auto& t : java)
        t.join();
    Plexad::setPlexADRewardListener(&listener);
    engine::mainThreadQueue().drain();
    EXPECT_FALSE(listener.offMain);
    // The bound is 4 * 500 = 2000 for each kind. It is no equality because calls drained on frames
    // without a listener are dropped.
    EXPECT_LE(listener.loaded, kThreads * kCalls);
    EXPECT_LE(listener.earned, kThreads * kCalls);
    // Each delivery is logged once, so the tallies and the log must agree whatever the timing was.
    EXPECT_EQ(size_t(listener.loaded + listener.failed + listener.earned), heard.lines.size());
    EXPECT_TRUE(LockManage.load());
}

} // namespace

// The play counters and the least-played order shared by the level select, loading screen and pop-ups.
#include "engine/settings.h"
#include "shell/LevelPlays.h"
#include "state/Globals.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

namespace {

// Checks the per-level play counters, kept in the settings store under LevelPlay keys and mirrored
// in the LevelValue global. The fixture swaps in a memory store for each test. loadLevelValues
// fills the mirror from the store, and countLevelPlay raises both, so a test that writes the store
// directly must load before it reads the mirror.
class LevelPlays : public ::testing::Test {
  protected:
    void SetUp() override { engine::setSettings(&store); }
    void TearDown() override { engine::setSettings(nullptr); }
    engine::MemorySettings store;
};

// In the second case level 7 has 0 plays and leads, the levels with 2 follow by number, and level
// 3 with 5 comes last.
TEST_F(LevelPlays, LeastPlayedFirstWithTiesByLevelNumber) {
    struct Case {
        std::array<int, 12> counts; // levels 1..12
        std::array<int, 12> order;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {{2, 2, 5, 2, 2, 2, 0, 2, 2, 2, 2, 2}, {7, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 3}},
        {{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, {2, 4, 6, 8, 10, 12, 1, 3, 5, 7, 9, 11}},
    };
    for (const auto& c : cases) {
        for (int n = 1; n <= 12; ++n)
            store.setInt("LevelPlay" + std::to_string(n), c.counts[size_t(n - 1)]);
        loadLevelValues();
        EXPECT_EQ(leastPlayedOrder(), c.order);
    }
}

TEST_F(LevelPlays, CountingWritesTheKeyAndTheMirror) {
    store.setInt("LevelPlay7", 4);
    // Nothing was loaded first, so the 4 comes from the stored key and not from the mirror.
    EXPECT_EQ(countLevelPlay(7), 5);
    EXPECT_EQ(store.getInt("LevelPlay7"), 5);
    EXPECT_EQ(LevelValue[7], 5);
}

TEST_F(LevelPlays, OutOfRangeLevelsCountNothing) {
    for (int n : {0, 13, -1, 39, 40, INT_MAX, INT_MIN}) {
        EXPECT_EQ(countLevelPlay(n), 0) << n;
        // The default of -7 tells a key that was not written from one written as 0.
        EXPECT_EQ(store.getInt("LevelPlay" + std::to_string(n), -7), -7) << n; // never written
    }
}

// labels: hostile
TEST_F(LevelPlays, CorruptCountersReadSaneAndNeverOverflow) {
    store.setInt("LevelPlay1", -50);
    store.setInt("LevelPlay2", INT_MAX);
    store.setBool("LevelPlay3", true); // wrong type: the default
    loadLevelValues();
    EXPECT_EQ(LevelValue[1], 0);
    EXPECT_EQ(LevelValue[2], INT_MAX);
    EXPECT_EQ(LevelValue[3], 0);
    EXPECT_EQ(store.getInt("LevelPlay1"), -50); // reading never rewrites
    // A full counter stays at INT_MAX, since adding one would overflow a signed int.
    EXPECT_EQ(countLevelPlay(2), INT_MAX);
    // The stored -50 counts as 0 before the increment, so the result is 1 and not -49.
    EXPECT_EQ(countLevelPlay(1), 1);
}

} // namespace

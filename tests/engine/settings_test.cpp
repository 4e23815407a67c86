#include "engine/settings.h"

#include "capture_recorder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::FileSettings;

namespace {

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side apart. A leftover folder of
        // the same name is cleared first.
        dir = fs::temp_directory_path() / ("toyphone-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Neither folder level exists yet, so a test that starts without `writeFile` also checks
        // that saving creates them.
        path = (dir / "deep" / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeFile(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the test goes on.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Throws on broken JSON, which fails the calling test.
    nlohmann::json onDisk() const { return nlohmann::json::parse(readFile(path)); }

    fs::path dir;
    std::string path;
};

TEST_F(SettingsFile, MissingFileReadsDefaultsAndWritesRoundTrip) {
    testing_support::CaptureRecorder rec;
    {
        FileSettings s(path);
        EXPECT_EQ(s.getInt("LevelPlay3"), 0);
        EXPECT_EQ(s.getInt("LevelPlay3", 7), 7);
        EXPECT_FALSE(s.getBool("Wand"));
        s.setInt("LevelPlay3", 4);
        s.setBool("Wand", true);
        s.setInt("LevelPlay3", -5);
    }
    FileSettings again(path);
    EXPECT_EQ(again.getInt("LevelPlay3"), -5);
    EXPECT_TRUE(again.getBool("Wand"));
    // Each set call is recorded in order, including the 4 that was later overwritten; the reads
    // and the second instance add nothing.
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"setting int LevelPlay3 4", "setting bool Wand true",
                                                    "setting int LevelPlay3 -5"}));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// labels: hostile
TEST_F(SettingsFile, CorruptFileIsKeptAsideWithItsContent) {
    // "[1, 2]" and "42" are valid JSON, but not objects, so they count as corrupt just like the
    // cut-off text and the empty file.
    const std::string bad[] = {"{\"LevelPlay1\": 3", "[1, 2]", "", "\xff\xfe garbage", "42"};
    int n = 0;
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        writeFile(text);
        FileSettings s(path);
        ++n;
        EXPECT_EQ(s.getInt("LevelPlay1"), 0);
        EXPECT_FALSE(fs::exists(path));
        // The same path goes bad in every round, so the suffix counts up: the third text ends up
        // in ".corrupt-3".
        EXPECT_EQ(readFile(path + ".corrupt-" + std::to_string(n)), text);
        s.setInt("LevelPlay1", 1);
        EXPECT_EQ(onDisk(), nlohmann::json({{"LevelPlay1", 1}}));
    }
    // Earlier kept-aside files are never replaced by later ones.
    EXPECT_EQ(readFile(path + ".corrupt-1"), bad[0]);
}

// labels: hostile
TEST_F(SettingsFile, AFolderAtThePathIsNeverTouched) {
    fs::create_directories(fs::path(path) / "inner"); // a folder where the file should be
    FileSettings s(path);
    EXPECT_EQ(s.getInt("k", 9), 9);
    s.setBool("k", true);
    EXPECT_TRUE(s.getBool("k")); // kept in memory for the run
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "inner"));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    // The one entry is the folder itself: the attempted write left no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), {}), 1);
}

// labels: hostile
TEST_F(SettingsFile, UnknownKeysAndWrongTypesSurviveOtherWrites) {
    const nlohmann::json original = {{"Other", "text"}, {"Nested", {{"a", 1}}}, {"LevelPlay1", 3},
                                     {"AsString", "5"}, {"AsFloat", 1.5},       {"AsBool", true},
                                     {"AsInt", 1},      {"Huge", 5000000000LL}, {"Null", nullptr}};
    writeFile(original.dump());
    FileSettings s(path);
    EXPECT_EQ(s.getInt("LevelPlay1"), 3);
    // Nothing is converted: "5", 1.5 and true all give the default, and so does 5000000000, which
    // is above the int limit of 2147483647.
    for (const char* key : {"AsString", "AsFloat", "AsBool", "Huge", "Null", "Nested"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(s.getInt(key, -1), -1);
    }
    for (const char* key : {"AsString", "AsFloat", "AsInt", "Null"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(s.getBool(key, true));
    }
    s.setInt("LevelPlay2", 1);
    nlohmann::json expected = original;
    expected["LevelPlay2"] = 1;
    // Compares the whole document, so values the getters refuse must still be written back
    // unchanged.
    EXPECT_EQ(onDisk(), expected);
    s.setBool("AsString", true); // the game's own write replaces the odd value
    // A new instance reads the file, so this does not just see the value held in memory by `s`.
    EXPECT_TRUE(FileSettings(path).getBool("AsString"));
}

TEST(SettingsPath, FollowsXdgDataHomeElseHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because a later setenv may invalidate the pointer from getenv. The pointer
    // then only tells whether the variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";

    ::setenv("HOME", "/home/kid", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(engine::defaultSettingsPath(), "/data/toyphone/settings.json");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    // A relative XDG_DATA_HOME is ignored, as if it were not set.
    EXPECT_EQ(engine::defaultSettingsPath(), "/home/kid/.local/share/toyphone/settings.json");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::defaultSettingsPath(), "/home/kid/.local/share/toyphone/settings.json");

    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

// A child writes as fast as it can and is killed at random moments: whatever is on disk afterwards
// must always be a whole settings file.
// labels: hostile
TEST_F(SettingsFile, KilledWriterNeverLeavesATornFile) {
    std::mt19937 rng(12345);
    int lastSeen = -1;
    for (int round = 0; round < 50; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileSettings s(path);
            for (int i = s.getInt("counter") + 1;; ++i) {
                s.setInt("counter", i);
                s.setBool("odd", i % 2);
            }
        }
        // On a loaded machine the first child may not get a write done within the random delay.
        for (int wait = 0; round == 0 && wait < 5000 && !fs::exists(path); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!fs::exists(path)) continue; // killed before the first write
        auto doc = nlohmann::json::parse(readFile(path), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << "round " << round;
        ASSERT_TRUE(doc["counter"].is_number_integer());
        EXPECT_GE(doc["counter"].get<int>(), lastSeen);
        lastSeen = doc["counter"].get<int>();
    }
    EXPECT_GT(lastSeen, 0) << "the writer never got a write done";
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    // The next start clears the temporary files the killed writers left, once they are older than any
    // write takes (a start is seldom that soon after a crash: here they are made an hour old).
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if (entry.path() != fs::path(path)) fs::last_write_time(entry.path(), anHourAgo);
    FileSettings next(path);
    EXPECT_EQ(next.getInt("counter"), lastSeen);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), {}), 1);
}

// Two games write the same file as fast as they can while a third keeps reading it and starting on it:
// every read finds a whole file, neither writer's count ever goes back, and nothing is set aside.
class SettingsThreads : public SettingsFile {};

// labels: thread
TEST_F(SettingsThreads, TwoWritersAndAReaderSeeOnlyWholeFiles) {
    constexpr int kWrites = 300;
    // Neither writer sets "Kept", so losing it would mean a save dropped what was already in the
    // file.
    writeFile("{\"Kept\": 7}");
    std::atomic<int> writersDone{0};
    auto writer = [&](const char* key) {
        // Each writer has its own instance, so a save must take in the other's newer count;
        // writing back the values read at the start would set it back.
        FileSettings s(path);
        for (int i = 1; i <= kWrites; ++i)
            s.setInt(key, i);
        ++writersDone;
    };
    std::thread a(writer, "A"), b(writer, "B");
    int lastA = 0, lastB = 0, reads = 0, bad = 0, backwards = 0;
    while (writersDone < 2) {
        ++reads;
        auto doc = nlohmann::json::parse(readFile(path), nullptr, false);
        if (!doc.is_object() || doc.value("Kept", 0) != 7) {
            ++bad;
            continue;
        }
        // Before a writer's first save its key is missing and counts as 0.
        int nowA = doc.value("A", 0), nowB = doc.value("B", 0);
        backwards += nowA < lastA || nowB < lastB;
        lastA = nowA, lastB = nowB;
        // Opened after the read above, so newer counts are fine and only older ones are a step
        // back.
        FileSettings started(path); // a game started meanwhile finds the same values
        backwards +=
            started.getInt("A") < lastA || started.getInt("B") < lastB || started.getInt("Kept") != 7;
    }
    // `writersDone` goes up while the writers' instances still exist; joining makes sure they are
    // gone before the folder is checked.
    a.join();
    b.join();
    EXPECT_EQ(bad, 0) << "torn or empty reads in " << reads;
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(onDisk(), nlohmann::json({{"Kept", 7}, {"A", kWrites}, {"B", kWrites}}));
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), {}), 1)
        << "a temp file left";
}

// A game whose writes follow each other without pause (a slow disk: each holds its turn for 5 ms) still
// lets a game that waits for its turn have it, every time, well within the wait.
// labels: thread
TEST_F(SettingsThreads, AWaiterGetsItsTurnFromAGameThatWritesWithoutPause) {
    std::atomic<bool> stop{false}, started{false};
    std::thread writer([&] {
        while (!stop) {
            engine::SettingsLock turn(path, engine::SettingsLock::Kind::Write,
                                      std::chrono::milliseconds(2000));
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int turn = 0; turn < 20; ++turn) {
        engine::SettingsLock mine(path, engine::SettingsLock::Kind::Write, std::chrono::milliseconds(500));
        EXPECT_EQ(mine.state(), engine::SettingsLock::State::Held) << "turn " << turn;
    }
    stop = true;
    writer.join();
}

} // namespace

// A short monkey over several seeds: no crash, sanitizer report or failed check, every level and every
// screen around them reached, and the game relaunched after it ended itself.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <sstream>

namespace {

struct MonkeyRun {
    // Stays -1 when popen fails, so the test's check for 0 also catches a game that was never
    // started.
    int exitCode = -1;
    std::string output;
};

MonkeyRun monkey(unsigned seed, unsigned events) {
    // Stderr is merged into the pipe so that a failed check prints the game's error lines along
    // with its summary.
    std::string cmd = replay::shellQuote(replay::binaryPath()) + " --monkey " + std::to_string(seed) +
                      " --events " + std::to_string(events) + " 2>&1";
    MonkeyRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads to end of file before pclose, since a game still writing to a closed pipe would be
    // ended by SIGPIPE.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.output.append(buf, n);
    int status = pclose(p);
    // A death by signal becomes 128 plus its number, as shells report it: signal 11 gives 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The words after "monkey: <key>" on its summary line.
std::vector<std::string> summary(const std::string& output, const std::string& key) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("monkey: " + key + " ", 0) != 0) continue;
        // 9 is the length of "monkey: " plus the space after the key, so for "seed" the words
        // start at offset 13.
        std::istringstream words(line.substr(9 + key.size()));
        std::vector<std::string> out;
        for (std::string w; words >> w;)
            out.push_back(w);
        return out;
    }
    return {};
}

// "key value key value ..." of the figures line.
std::map<std::string, long> figures(const std::string& output) {
    auto words = summary(output, "seed");
    std::map<std::string, long> out;
    // Word 0 is the seed's own value, so pairs start at 1; a last key without a value is dropped.
    for (size_t i = 1; i + 1 < words.size(); i += 2)
        out[words[i]] = std::stol(words[i + 1]);
    return out;
}

// labels: thread
TEST(Monkey, SeveralSeedsReachEveryLevelAndScreenWithoutAFault) {
    const unsigned kSeeds[] = {1, 2, 3, 4};
    const unsigned kEvents = 800;
    std::vector<std::future<MonkeyRun>> runs;
    // Futures are kept in seed order, so index i below names the right seed.
    for (unsigned seed : kSeeds)
        runs.push_back(std::async(std::launch::async, monkey, seed, kEvents));

    std::set<int> levels;
    std::set<std::string> screens;
    long launches = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        MonkeyRun r = runs[i].get();
        SCOPED_TRACE("seed " + std::to_string(kSeeds[i]));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        auto f = figures(r.output);
        // A missing figure reads as 0, so a run without its figures line fails here rather than
        // passing on zero failures.
        EXPECT_EQ(f["events"], long(kEvents)) << r.output;
        EXPECT_EQ(f["failures"], 0) << r.output;
        EXPECT_LE(f["max_depth"], 2);
        EXPECT_GT(f["max_nodes"], 0);
        launches += f["launches"];
        // For "3:5" the part after the colon is 5 visits, and stoi stops at the colon to give
        // level 3.
        for (const auto& w : summary(r.output, "levels")) // "level:visits"
            if (std::stoi(w.substr(w.find(':') + 1)) > 0) levels.insert(std::stoi(w));
        for (const auto& w : summary(r.output, "screens"))
            screens.insert(w);
    }
    // Levels and screens are pooled over the seeds; no single run has to reach them all.
    EXPECT_EQ(levels.size(), 12u);
    for (const char* s : {"QLVLoading_Screen", "MainScreen", "LevelScreen", "LoadingScreen_Complete",
                          "PlayArea_NewScreen", "Exit_PopUp_Ad_View"})
        EXPECT_TRUE(screens.count(s)) << s;
    // A sum above 4 over four runs means at least one run counted two launches or more.
    EXPECT_GT(launches, long(std::size(kSeeds))) << "no run ended the game and launched it again";
}

} // namespace

// The game binary end to end: its command line, its script errors and a short run of the game.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

std::string runBinary(const std::string& args, int& code) {
    std::string out = "/tmp/toyphone-binary-test-" + std::to_string(getpid()) + ".err";
    int status = std::system((replay::gameCommand() + " " + args + " >/dev/null 2>" + out).c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// labels: hostile
TEST(Binary, BadScriptLineStopsBeforeAnythingRuns) {
    auto r = replay::run("java isIconLoaded YES\nwait 1\ntap 1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("run.script:3: 'tap' takes 2 arguments (x y), got 1 argument\n"),
              std::string::npos)
        << r.stderrText;
    EXPECT_TRUE(r.events.empty()); // nothing ran, not even the launch
}

// labels: hostile
TEST(Binary, BadCommandLinesExitWithTwo) {
    const char* cases[] = {"--headless", "--headless --script x --frame 10",
                           "--headless --script x --seed -1", "--bogus",
                           "--headless --script /nonexistent/x.script"};
    for (const char* args : cases) {
        int code = 0;
        std::string err = runBinary(args, code);
        EXPECT_EQ(code, 2) << args;
        EXPECT_FALSE(err.empty()) << args;
    }
}

TEST(Binary, GameLaunchesIntoTheSplash) {
    auto r = replay::run("wait 0.1\n", {.seed = 3});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long run = r.indexOf({{"ev", "scene"}, {"op", "run"}, {"scene", "QLVLoading_Screen"}});
    EXPECT_GE(run, 0);
    EXPECT_GE(r.indexOf({{"ev", "analytics"}, {"op", "init"}}), 0);
}

TEST(Binary, DemoTourRunsToTheEnd) {
    std::ifstream in(std::string(TOYPHONE_SOURCE_DIR) + "/tests/data/demo.script");
    std::stringstream ss;
    ss << in.rdbuf();
    auto a = replay::run(ss.str(), {.seed = 1});
    ASSERT_EQ(a.exitCode, 0) << a.stderrText;
    EXPECT_GE(a.indexOf({{"ev", "scene"}, {"scene", "MainScreen"}}), 0);
    EXPECT_EQ(a.last("tree").is_null(), false);
    // One seed, one trace: the whole game run twice gives the same events.
    auto b = replay::run(ss.str(), {.seed = 1});
    EXPECT_EQ(a.events, b.events);
}

} // namespace

// The game binary end to end: its command line, its script errors and a short run of the game.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the game (or COMMAND) with ARGS; returns what it wrote to standard error, and what it wrote to
// standard output in *stdoutText.
std::string runBinary(const std::string& args, int& code, std::string* stdoutText = nullptr,
                      const std::string& command = replay::gameCommand()) {
    std::string out = "/tmp/toyphone-binary-test-" + std::to_string(getpid()) + ".err";
    std::string stdoutFile = stdoutText ? out + ".out" : "/dev/null";
    int status = std::system((command + " " + args + " >" + stdoutFile + " 2>" + out).c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (stdoutText) {
        std::ifstream in(stdoutFile);
        *stdoutText = std::string(std::istreambuf_iterator<char>(in), {});
    }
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

TEST(Binary, VersionAndHelpPrintAndExitZero) {
    struct Case {
        const char* args;
        const char* starts; // what standard output starts with
    } cases[] = {{"--version", "toyphone 0.1\n"},
                 {"--version --headless", "toyphone 0.1\n"},
                 {"--help", "usage: toyphone "}};
    for (const Case& c : cases) {
        int code = -1;
        std::string out;
        std::string err = runBinary(c.args, code, &out);
        EXPECT_EQ(code, 0) << c.args;
        EXPECT_EQ(err, "") << c.args;
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << c.args << ": " << out;
    }
    int code = -1;
    std::string out;
    runBinary("--version", code, &out);
    EXPECT_EQ(out, "toyphone 0.1\n"); // one line, nothing after it
}

// The binary finds its assets from where it is, with no path of the build compiled in: a copy laid
// out as installed (the data folder under the same prefix) or as a build tree (assets beside bin/)
// plays without naming a missing file; a copy with neither names them.
TEST(Binary, FindsItsAssetsFromWhereItIs) {
    if (std::getenv("TOYPHONE_GAME_COMMAND")) GTEST_SKIP() << "copies the native binary";
    struct Layout {
        const char* binary;
        const char* assets;
        bool found;
    } layouts[] = {{"games/toyphone", "share/games/toyphone/assets", true},
                   {"bin/toyphone", "assets", true},
                   {"bin/toyphone", "share/toyphone/assets", false}};
    for (const Layout& l : layouts) {
        char tmpl[] = "/tmp/toyphone-layout-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        fs::path root = tmpl;
        fs::create_directories((root / l.binary).parent_path());
        fs::copy_file(replay::binaryPath(), root / l.binary);
        fs::create_directories((root / l.assets).parent_path());
        fs::create_directory_symlink(fs::path(TOYPHONE_BINARY_DIR) / "assets", root / l.assets);
        std::ofstream(root / "run.script") << "wait 0.5\n";
        int code = -1;
        std::string err =
            runBinary("--headless --script " + replay::shellQuote(root / "run.script"), code, nullptr,
                      "cd / && env -u TOYPHONE_ASSETS " + replay::shellQuote(root / l.binary));
        EXPECT_EQ(code, 0) << l.binary << ": " << err;
        EXPECT_EQ(err.empty(), l.found) << l.binary << " with " << l.assets << ": " << err;
        fs::remove_all(root);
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

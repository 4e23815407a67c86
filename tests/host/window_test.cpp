// The windowed game under Xvfb: it starts, a click on the title screen's play button opens the level
// select, the parental gate refuses a wrong answer, and the recorded session replays headless to the
// same scene flow. Skipped where Xvfb or xdotool is missing.
#include "host/visible_java.h"
#include "support/replay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// The tool's path, "" when it is not installed.
std::string which(const char* tool) {
    std::string p = output("command -v " + std::string(tool) + " 2>/dev/null");
    return p.substr(0, p.find('\n'));
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& err) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& e : env)
        putenv(const_cast<char*>(e.c_str()));
    FILE* f = std::freopen(err.c_str(), "w", stderr);
    (void)f;
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Polls `ok` for up to `limit`; true once it held.
template <class F> bool waitFor(F ok, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ok()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return ok();
}

std::vector<std::string> sceneFlow(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> flow;
    for (const auto& e : events)
        if (e.value("ev", "") == "scene")
            flow.push_back(e["op"].get<std::string>() + " " + e["scene"].get<std::string>());
    return flow;
}

std::vector<nlohmann::json> traceOf(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::istringstream in(slurp(p));
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(j);
    }
    return out;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string xvfbPath = which("Xvfb");
        if (xvfbPath.empty() || which("xdotool").empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        dir = fs::temp_directory_path() / ("toyphone-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (display = 150 + getpid() % 50; fs::exists("/tmp/.X" + std::to_string(display) + "-lock");
             ++display) {
        }
        xvfb = spawn(
            {xvfbPath, ":" + std::to_string(display), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
            dir / "xvfb.log");
        ASSERT_TRUE(waitFor([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10s));
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string x(const std::string& args) {
        return output("DISPLAY=:" + std::to_string(display) + " xdotool " + args + " 2>/dev/null");
    }
    // Clicks a design point of the window (768 x 1024, bottom-left origin).
    void click(const std::string& win, host::Point p) {
        auto geo = x("getwindowgeometry --shell " + win);
        std::smatch m;
        int w = 0, h = 0;
        if (std::regex_search(geo, m, std::regex("WIDTH=(\\d+)"))) w = std::stoi(m[1]);
        if (std::regex_search(geo, m, std::regex("HEIGHT=(\\d+)"))) h = std::stoi(m[1]);
        int px = static_cast<int>(p.x * w / 768), py = static_cast<int>((1024 - p.y) * h / 1024);
        x("mousemove --window " + win + " " + std::to_string(px) + " " + std::to_string(py) + " click 1");
    }

    fs::path dir;
    int display = 0;
    pid_t xvfb = -1, game = -1;
};

TEST_F(WindowTest, PlayButtonGateAndRecordedReplay) {
    std::string disp = "DISPLAY=:" + std::to_string(display);
    game = spawn({replay::binaryPath(), "--trace", (dir / "trace.jsonl").string(), "--record",
                  (dir / "session.script").string(), "--settings", (dir / "settings.json").string(), "--seed",
                  "4"},
                 {disp, "SDL_AUDIODRIVER=dummy", "XDG_PICTURES_DIR=" + dir.string()}, dir / "stderr.txt");
    std::string win;
    ASSERT_TRUE(waitFor(
        [&] {
            win = x("search --name 'Toy Phone'");
            win = win.substr(0, win.find('\n'));
            return !win.empty();
        },
        60s)) // a loaded two-core machine can take a while to map the first window
        << slurp(dir / "stderr.txt");
    auto onScreen = [&](const char* scene) {
        auto flow = sceneFlow(traceOf(dir / "trace.jsonl"));
        return !flow.empty() && flow.back().find(scene) != std::string::npos;
    };
    ASSERT_TRUE(
        waitFor([&] { return !traceOf(dir / "trace.jsonl").empty() && onScreen("MainScreen"); }, 30s));
    std::this_thread::sleep_for(4s); // the app-open card closes itself (3 s)

    // More games goes behind the parental gate; a wrong answer opens nothing.
    click(win, {65, 970});
    std::smatch m;
    std::string err;
    ASSERT_TRUE(waitFor(
        [&] {
            err = slurp(dir / "stderr.txt");
            return std::regex_search(err, m, std::regex("= \\? \\(choices (\\d+), (\\d+), (\\d+)\\)"));
        },
        20s))
        << err;
    std::smatch terms;
    ASSERT_TRUE(std::regex_search(err, terms, std::regex("(\\d+) \\+ (\\d+) = \\?")));
    int right = std::stoi(terms[1]) + std::stoi(terms[2]);
    size_t wrong = std::stoi(m[1]) != right ? 0 : 1;
    click(win, host::VisibleJava::buttonCentre(wrong, 4));
    ASSERT_TRUE(waitFor(
        [&] { return slurp(dir / "stderr.txt").find("wrong answer, nothing opened") != std::string::npos; },
        20s));
    EXPECT_EQ(slurp(dir / "stderr.txt").find("Java side: More apps"), std::string::npos);

    // A resize to another shape keeps the exact fit: the play button is still where the frame shows it.
    x("windowsize " + win + " 420 900");
    std::this_thread::sleep_for(1500ms); // a busy machine takes its time to hand the resize over
    click(win, {628, 632}); // the play button
    ASSERT_TRUE(waitFor([&] { return onScreen("LevelScreen"); }, 20s)) << slurp(dir / "trace.jsonl");

    kill(game, SIGTERM); // closing the window the way a desktop does
    int status = 0;
    waitpid(game, &status, 0);
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "stderr.txt");

    // The recording replays headless to the same scene flow.
    std::string script = slurp(dir / "session.script");
    ASSERT_TRUE(std::regex_search(script, m, std::regex("--frame (\\d+x\\d+)")));
    auto replayed = replay::run(script, {.seed = 4, .frame = m[1]});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.stderrText;
    EXPECT_EQ(sceneFlow(replayed.events), sceneFlow(traceOf(dir / "trace.jsonl")));
}

} // namespace

#pragma once
// What the game benchmarks share: their replay scripts in bench/data, a game session played frame by
// frame, figures (percentiles, resident memory, node counts) and a fresh process per run.
//
// [SECTION] Scripts: bench/data/NAME.script, split at "# measure" and naming its screen with "# screen"
// [SECTION] Session: the game headless on the 768 x 1024 frame, one frame at a time
// [SECTION] Figures: percentiles, resident memory, nodes
// [SECTION] Tour: every level opened from the level select, played and left, for memory and soak
// [SECTION] Processes: the game keeps globals, so every run gets a fork of its own
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "host/app.h"
#include "host/options.h"
#include "host/runner.h"
#include "host/script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace bench {

// [SECTION] Scripts

inline std::filesystem::path dataDir() {
    if (const char* dir = std::getenv("TOYPHONE_BENCH_DATA")) return dir;
    return std::filesystem::path(TOYPHONE_SOURCE_DIR) / "bench" /
           "data"; // wherever the build and the run are
}

// A replay script as the benchmarks use it: the lines before "# measure" bring the game to the
// screen, the lines after it are the play that is timed. "# screen CLASS" names the game layer the
// screen must show, so a screen that is not built yet is skipped instead of timed.
struct ScreenScript {
    host::Script setup, measure;
    std::string screenClass;
};

inline std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parses the text of a script, or answers the "FILE:LINE: message" of its first bad line.
inline std::variant<host::Script, std::string> parse(const std::string& text, const std::string& name) {
    auto parsed = host::parseScript(text, name);
    if (auto* e = std::get_if<host::ParseError>(&parsed)) return e->message;
    return std::get<host::Script>(std::move(parsed));
}

inline std::variant<ScreenScript, std::string> loadScreenScript(const std::filesystem::path& path) {
    auto text = readFile(path);
    if (!text) return "cannot read " + path.string();
    auto parsed = parse(*text, path.string());
    if (auto* error = std::get_if<std::string>(&parsed)) return *error;
    ScreenScript s;
    int measureLine = 1 << 30;
    std::istringstream in(*text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.rfind("# measure", 0) == 0 && measureLine > n) measureLine = n;
        if (line.rfind("# screen ", 0) == 0) s.screenClass = line.substr(9);
    }
    for (auto& l : std::get<host::Script>(parsed).lines)
        (l.line < measureLine ? s.setup : s.measure).lines.push_back(l);
    return s;
}

// [SECTION] Session

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Milliseconds of CPU time used by the calling thread. The game runs on one thread, and a busy
// machine (a CI runner, builds beside it) stretches wall-clock times but not this.
inline double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The game as the headless runner plays it (no trace kept), on the 768 x 1024 frame the figures are
// taken at. play() hands every frame to a callback with the CPU time its update took.
class Session {
  public:
    Session() : trace_(nullptr), runner_(app_, trace_, config()) {}

    static host::RunConfig config() {
        engine::TextureCache::instance().setAssetDirectory(host::assetDirectory());
        host::RunConfig c;
        c.frame = {768, 1024};
        return c;
    }

    // Plays the lines at full speed.
    void run(const host::Script& s) { runner_.run(s); }

    // Plays the lines one frame at a time. Input lines count towards the update of the frame that
    // follows them; a drag becomes its down, one move and frame per step, and its up, as the runner
    // plays it.
    void play(const host::Script& s, const std::function<void(double updateMs)>& onFrame) {
        double pending = 0;
        auto input = [&](host::Command c) {
            double t0 = cpuMs();
            one(std::move(c));
            pending += cpuMs() - t0;
        };
        auto frame = [&] {
            double t0 = cpuMs();
            one(host::cmd::Frame{1});
            onFrame(pending + cpuMs() - t0);
            pending = 0;
        };
        for (const auto& line : s.lines) {
            if (engine::Director::instance().hasEnded()) return;
            const host::Command& c = line.command;
            if (auto* w = std::get_if<host::cmd::Wait>(&c)) {
                for (int i = 0; i < w->frames; ++i)
                    frame();
            } else if (auto* f = std::get_if<host::cmd::Frame>(&c)) {
                for (int i = 0; i < f->frames; ++i)
                    frame();
            } else if (auto* d = std::get_if<host::cmd::Drag>(&c)) {
                input(host::cmd::Down{d->from});
                for (int i = 1; i <= d->frames; ++i) {
                    float k = float(i) / float(d->frames);
                    input(host::cmd::Move{
                        {d->from.x + (d->to.x - d->from.x) * k, d->from.y + (d->to.y - d->from.y) * k}});
                    frame();
                }
                input(host::cmd::Up{d->to});
            } else {
                input(c);
            }
        }
    }

    engine::Scene* scene() const { return engine::Director::instance().getRunningScene(); }
    std::string screenClass() const { return scene() ? scene()->sceneClassName() : ""; }
    uint64_t frames() const { return runner_.frames(); }

  private:
    void one(host::Command c) {
        host::Script s;
        s.lines.push_back({0, std::move(c)});
        runner_.run(s);
    }

    host::GameApp app_;
    host::Trace trace_;
    host::Runner runner_;
};

// [SECTION] Figures

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// A field of a process's status (/proc/self/status, or /proc/PID/status) in megabytes: "VmRSS" now,
// "VmHWM" the peak.
inline double statusMb(const char* field, const std::string& process = "self") {
    std::ifstream in("/proc/" + process + "/status");
    std::string key;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0 && line[std::string(field).size()] == ':')
            return std::atof(line.c_str() + std::string(field).size() + 1) / 1024.0;
    return 0;
}

// Nodes in the running scene and the paused scenes below it.
inline size_t nodeCount(const engine::Node* n) {
    if (!n) return 0;
    size_t count = 1;
    for (const auto& c : n->getChildren())
        count += nodeCount(c.get());
    return count;
}

inline size_t liveNodes() {
    auto& d = engine::Director::instance();
    size_t n = nodeCount(d.getRunningScene());
    for (engine::Scene* s : d.scenesBelow())
        n += nodeCount(s);
    return n;
}

// [SECTION] Tour

// From launch to the level select, over the splash and the title screen.
inline constexpr const char* kToLevelSelect = "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\ntap 628 632\n"
                                              "wait 2.5\n";
// From a level back to the level select: the exit pop-up and its yes button.
inline constexpr const char* kLeaveLevel = "key back\nwait 1\ntap 277 316\nwait 2.5\n";

// Level n's card on the level select as it opens (three per row); the lower rows need the list
// dragged up first.
inline std::string openLevel(int n) {
    static const int kColumnX[3] = {142, 352, 552};
    int x = kColumnX[(n - 1) % 3];
    if (n <= 6)
        return "tap " + std::to_string(x) + " " + std::to_string(372 - 240 * ((n - 1) / 3)) + "\nwait 2.5\n";
    return "drag 380 100 380 900 0.3\nwait 3\ntap " + std::to_string(x) + (n <= 9 ? " 433" : " 193") +
           "\nwait 2.5\n";
}

inline void append(host::Script& to, const host::Script& lines) {
    to.lines.insert(to.lines.end(), lines.lines.begin(), lines.lines.end());
}

// One cycle through the twelve levels from the level select and back to it: each level opened,
// played as the measured part of its screen script, and left. Answers the first error instead.
inline std::variant<host::Script, std::string> levelCycle() {
    host::Script cycle;
    for (int n = 1; n <= 12; ++n) {
        auto screen = loadScreenScript(dataDir() / ("level" + std::to_string(n) + ".script"));
        if (auto* error = std::get_if<std::string>(&screen)) return *error;
        append(cycle, std::get<host::Script>(parse(openLevel(n), "tour")));
        append(cycle, std::get<ScreenScript>(screen).measure);
        append(cycle, std::get<host::Script>(parse(kLeaveLevel, "tour")));
    }
    return cycle;
}

// [SECTION] Processes

// Runs `body` in a forked child and answers what it printed into the pipe it is handed, or nullopt
// when the child crashed or failed.
inline std::optional<std::string> inChild(const std::function<int(FILE* out)>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        FILE* out = fdopen(fds[1], "w");
        int code = body(out);
        std::fflush(out);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code); // the game's globals are not torn down, as in the game binary
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

} // namespace bench

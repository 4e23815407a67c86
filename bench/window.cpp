// The desktop window as a family runs it: the game binary in an Xvfb of the bench's own (no GPU, SDL's
// dummy audio, the ad-free default), played with xdotool clicks and watched from outside through /proc
// and the window's --verbose lines. Figures: the CPU share of one core (all threads) on the title
// screen, on a settled exit pop-up and in level 1; resident memory after levels 1, 5 and 10; exec to
// the first presented frame (median of five starts); the 99th percentile of the gaps between presents
// while the screen animates. Needs Xvfb and xdotool; without them it says so and measures nothing.
//
// [SECTION] Tools: Xvfb, xdotool, the game's process and its lines
// [SECTION] Figures read from /proc
// [SECTION] The tour: first frames, title, level 1, exit pop-up, levels 5 and 10
#include "support.h"
#include "support/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// [SECTION] Tools: Xvfb, xdotool, the game's process and its lines

using shell::output;
using shell::which;

// A child process with its standard error read line by line, each line stamped when it arrived.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (char** e = environ; *e; ++e)
            envp.push_back(*e);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        started = bench::Clock::now();
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] {
            std::string partial;
            char buf[512];
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
                partial.append(buf, size_t(n));
                for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1)) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    lines_.push_back({bench::Clock::now(), partial.substr(0, nl)});
                }
            }
            close(fd);
        });
    }
    ~Child() {
        stop();
        if (reader_.joinable()) reader_.join();
    }
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    struct Line {
        bench::Clock::time_point at;
        std::string text;
    };
    std::vector<Line> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // When the first line containing `text` arrived, if it did within `limit`.
    std::optional<bench::Clock::time_point> waitLine(const std::string& text, std::chrono::seconds limit) {
        auto end = bench::Clock::now() + limit;
        while (bench::Clock::now() < end) {
            for (const auto& l : lines())
                if (l.text.find(text) != std::string::npos) return l.at;
            std::this_thread::sleep_for(2ms);
        }
        return std::nullopt;
    }

    pid_t pid = -1;
    bench::Clock::time_point started;

  private:
    std::thread reader_;
    std::mutex mutex_;
    std::vector<Line> lines_;
};

// The last scene the trace names.
std::string sceneNow(const fs::path& trace) {
    std::string text = bench::readFile(trace).value_or("");
    size_t at = text.rfind("\"ev\":\"scene\"");
    if (at == std::string::npos) return "";
    size_t name = text.find("\"scene\":\"", at);
    if (name == std::string::npos) return "";
    name += 9;
    return text.substr(name, text.find('"', name) - name);
}

bool waitScene(const fs::path& trace, const std::string& scene, std::chrono::seconds limit) {
    auto end = bench::Clock::now() + limit;
    while (bench::Clock::now() < end) {
        if (sceneNow(trace) == scene) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// The player: clicks, drags and keys on the game's window at design points (768 x 1024, y up).
class Player {
  public:
    explicit Player(int display) : display_(display) {}
    bool find() {
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            window_ = shell::findWindow(display_, "Toy Phone");
            if (window_.empty()) std::this_thread::sleep_for(100ms);
        }
        std::tie(w_, h_) = shell::windowSize(display_, window_);
        return !window_.empty() && w_ > 0 && h_ > 0;
    }
    void click(float x, float y) { run("mousemove --window " + window_ + " " + at(x, y) + " click 1"); }
    void drag(float x0, float y0, float x1, float y1) {
        run("mousemove --window " + window_ + " " + at(x0, y0) + " mousedown 1");
        for (int i = 1; i <= 10; ++i) {
            float k = i / 10.0f;
            run("mousemove --window " + window_ + " " + at(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k));
            std::this_thread::sleep_for(30ms);
        }
        run("mouseup 1");
    }
    void key(const char* name) { run("key --window " + window_ + " " + name); }

  private:
    std::string at(float x, float y) const {
        return std::to_string(static_cast<int>(x * w_ / 768)) + " " +
               std::to_string(static_cast<int>((1024 - y) * h_ / 1024));
    }
    void run(const std::string& args) const { shell::xdotool(display_, args); }
    int display_;
    std::string window_;
    int w_ = 0, h_ = 0;
};

// [SECTION] Figures read from /proc

// User and system time of every thread of `pid`, in seconds.
double cpuSeconds(pid_t pid) {
    std::string stat = bench::readFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core the process used over `span`, in per cent.
double cpuPercent(pid_t pid, std::chrono::seconds span) {
    double c0 = cpuSeconds(pid);
    auto t0 = bench::Clock::now();
    std::this_thread::sleep_for(span);
    return 100.0 * (cpuSeconds(pid) - c0) / (bench::msSince(t0) / 1000.0);
}

// The p99 of the --verbose pacing lines that arrived in [from, to] while nearly every frame was shown.
double animatingP99(const std::vector<Child::Line>& lines, bench::Clock::time_point from,
                    bench::Clock::time_point to) {
    double worst = -1;
    for (const auto& l : lines) {
        int presents = 0;
        double p50 = 0, p99 = 0;
        if (l.at < from || l.at > to ||
            std::sscanf(l.text.c_str(),
                        "toyphone: window: %d presents in 5 s, gaps between them p50 %lf ms, p99 %lf",
                        &presents, &p50, &p99) != 3)
            continue;
        if (presents >= 250) worst = std::max(worst, p99);
    }
    return worst;
}

int fail(const std::string& why, Child* game = nullptr) {
    std::printf("# error: %s\n", why.c_str());
    if (game)
        for (const auto& l : game->lines())
            std::printf("#   %s\n", l.text.c_str());
    return 1;
}

} // namespace

// [SECTION] The tour: first frames, title, level 1, exit pop-up, levels 5 and 10

int main() {
    std::string xvfb = which("Xvfb");
    if (xvfb.empty() || which("xdotool").empty()) {
        std::printf("# bench-window needs Xvfb and xdotool; nothing measured\n");
        return 0;
    }
    fs::path self = fs::read_symlink("/proc/self/exe");
    std::string game = (self.parent_path() / "toyphone").string();
    fs::path dir = fs::temp_directory_path() / ("toyphone-bench-window-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    int display = shell::freeDisplay(120 + getpid() % 60);
    std::string disp = ":" + std::to_string(display);
    Child server({xvfb, disp, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {});
    for (int i = 0; i < 100 && !shell::displayUp(display); ++i)
        std::this_thread::sleep_for(100ms);
    setenv("DISPLAY", disp.c_str(), 1);
    const std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    auto args = [&](const std::string& trace) {
        return std::vector<std::string>{game,      "--verbose",  "--seed",
                                        "1",       "--settings", (dir / "settings.json").string(),
                                        "--trace", trace};
    };

    // Exec to the first presented frame, five starts.
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) {
        Child g(args("/dev/null"), env);
        auto shown = g.waitLine("the first frame is on screen", 30s);
        if (!shown) return fail("no first frame", &g);
        first.push_back(std::chrono::duration<double, std::milli>(*shown - g.started).count());
    }

    fs::path trace = dir / "trace.jsonl";
    Child g(args(trace.string()), env);
    Player player(display);
    if (!g.waitLine("the first frame is on screen", 30s) || !player.find()) return fail("no window", &g);
    if (!waitScene(trace, "MainScreen", 30s)) return fail("the title screen never came", &g);
    std::this_thread::sleep_for(2s);
    auto titleFrom = bench::Clock::now();
    double title = cpuPercent(g.pid, 10s);
    double p99 = animatingP99(g.lines(), titleFrom, bench::Clock::now());

    player.click(628, 632);
    if (!waitScene(trace, "LevelScreen", 10s)) return fail("no level select", &g);
    std::this_thread::sleep_for(2500ms);
    player.click(142, 372);
    std::this_thread::sleep_for(3s);
    if (sceneNow(trace) == "LevelScreen") return fail("level 1 did not open", &g);
    auto levelFrom = bench::Clock::now();
    double level = cpuPercent(g.pid, 10s);
    p99 = std::max(p99, animatingP99(g.lines(), levelFrom, bench::Clock::now()));
    double rss1 = bench::statusMb("VmRSS", std::to_string(g.pid));

    player.key("Escape");
    std::this_thread::sleep_for(3s);
    double still = cpuPercent(g.pid, 10s);

    // Leave through the pop-up's yes button, then levels 5 and 10 from the level select.
    player.click(277, 316);
    if (!waitScene(trace, "LevelScreen", 10s))
        return fail("leaving level 1 did not reach the level select", &g);
    std::this_thread::sleep_for(2500ms);
    player.click(352, 132);
    std::this_thread::sleep_for(6s);
    double rss5 = bench::statusMb("VmRSS", std::to_string(g.pid));
    player.key("Escape");
    std::this_thread::sleep_for(1s);
    player.click(277, 316);
    if (!waitScene(trace, "LevelScreen", 10s))
        return fail("leaving level 5 did not reach the level select", &g);
    std::this_thread::sleep_for(2500ms);
    player.drag(380, 100, 380, 900);
    std::this_thread::sleep_for(3s);
    player.click(142, 193);
    std::this_thread::sleep_for(6s);
    if (sceneNow(trace) == "LevelScreen") return fail("level 10 did not open", &g);
    double rss10 = bench::statusMb("VmRSS", std::to_string(g.pid));
    g.stop();
    fs::remove_all(dir);

    std::printf("# first frames %.0f..%.0f ms; resident %.0f MB after level 1, %.0f after 5, %.0f after 10\n",
                bench::percentile(first, 0), bench::percentile(first, 1), rss1, rss5, rss10);
    std::printf("BENCH window.title_cpu_pct %.1f %%\n", title);
    std::printf("BENCH window.still_cpu_pct %.1f %%\n", still);
    std::printf("BENCH window.level_cpu_pct %.1f %%\n", level);
    std::printf("BENCH window.rss_mb %.1f MB\n", std::max({rss1, rss5, rss10}));
    std::printf("BENCH window.first_frame_ms %.1f ms\n", bench::percentile(first, 0.5));
    if (p99 >= 0)
        std::printf("BENCH window.frame_p99_ms %.1f ms\n", p99);
    else
        std::printf("# no animating stretch to time the presents of\n");
    return 0;
}

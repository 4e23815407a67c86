// From process start to the first rendered frame of the splash: the program starts itself again with
// --first-frame (loading the game's libraries as the game binary does), which launches the game
// headless, runs one frame, renders it and says so on its standard output. Median of 20 launches.
#include "engine/renderer.h"
#include "support.h"

#include <spawn.h>

#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

constexpr int kLaunches = 20;

int firstFrame() {
    auto script = bench::parse("java isLoadinterstitialAd YES\nlaunch\nframe\n", "startup");
    bench::Session session;
    session.run(std::get<host::Script>(script));
    engine::Renderer renderer(768, 1024);
    if (engine::Scene* scene = session.scene()) renderer.renderScene(scene);
    std::printf("frame %s\n", session.screenClass().c_str());
    std::fflush(stdout);
    std::_Exit(0);
}

// Milliseconds from the spawn to the child's "frame" line, or a negative number when it failed.
double launchOnce(std::string& shown) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char self[] = "/proc/self/exe";
    char flag[] = "--first-frame";
    char* argv[] = {self, flag, nullptr};
    auto t0 = bench::Clock::now();
    pid_t pid = 0;
    int err = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        return -1;
    }
    std::string text;
    char buf[256];
    double ms = -1;
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        text.append(buf, size_t(n));
        if (ms < 0 && text.find('\n') != std::string::npos) ms = bench::msSince(t0);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.rfind("frame ", 0) != 0) return -1;
    shown = text.substr(6, text.find('\n') - 6);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) return firstFrame();
    std::vector<double> ms;
    std::string shown;
    for (int i = 0; i < kLaunches; ++i) {
        double t = launchOnce(shown);
        if (t < 0) {
            std::printf("# launch %d failed\n", i + 1);
            return 1;
        }
        ms.push_back(t);
    }
    std::printf("# %d launches to the first frame of %s; fastest %.1f ms, slowest %.1f ms\n", kLaunches,
                shown.c_str(), bench::percentile(ms, 0), bench::percentile(ms, 1));
    std::printf("BENCH startup.first_frame_ms %.1f ms\n", bench::percentile(ms, 0.5));
    return 0;
}

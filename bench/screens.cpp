// Every screen of the game under typical play, timed frame by frame on the 768 x 1024 frame in CPU
// time of the game's thread: the update (input, actions, timers) and the render of each frame, and
// against the render the same images drawn at the same places as a flat list of pixman composites
// (no scene graph, no per-node work). The screen's opening is timed too: the costliest frame from the
// one that first shows it through its first half second, update and render, counting the time the
// game's thread waits for the image worker (but not for a CPU: a busy machine does not stretch it).
// Each screen plays its own replay script, bench/data/NAME.script,
// in a fresh process; a screen whose script is missing or whose game is not built yet is skipped
// with a note.
//
//   bench-screens             all screens
//   bench-screens NAME...     only these (for profiling one screen: perf record bench-screens level5)
#include "engine/draw_log.h"
#include "engine/renderer.h"
#include "support.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kScreens[] = {
    "splash", "title",  "levels", "level1",  "level2",  "level3",  "level4",  "level5",   "level6",
    "level7", "level8", "level9", "level10", "level11", "level12", "loading", "playarea", "exitpopup",
};

// The flat baseline is taken on every n-th frame: recording it costs a second render.
constexpr int kFlatEvery = 4;

// Frames of the opening: the first half second of the screen.
constexpr size_t kOpeningFrames = 30;

struct Figures {
    int frames = 0;
    double frameP50 = 0, frameP99 = 0, updateP50 = 0, updateP99 = 0, renderP50 = 0, ratio = 0, openMs = 0;
};

// Milliseconds the calling thread has been running or waiting for something other than a CPU (a
// lock, a future): wall time less the time the scheduler kept it ready but waiting to run.
double busyOrBlockedMs() {
    std::ifstream in("/proc/thread-self/schedstat");
    double runNs = 0, readyNs = 0;
    in >> runNs >> readyNs;
    return bench::msSince(bench::Clock::time_point{}) - readyNs / 1e6;
}

// One screen in this process: its setup at full speed, then the timed play. Writes either
// "ok FIGURES" or "skip REASON" to `out`.
int timeScreen(const std::string& name, FILE* out) {
    auto loaded = bench::loadScreenScript(bench::dataDir() / (name + ".script"));
    if (auto* error = std::get_if<std::string>(&loaded)) {
        std::fprintf(out, "skip %s\n", error->c_str());
        return 0;
    }
    const auto& script = std::get<bench::ScreenScript>(loaded);
    bench::Session session;
    engine::Renderer renderer(768, 1024);
    // The setup as the window shows it, every frame rendered; the frames from the last change of
    // scene on are the screen's opening.
    std::vector<double> setupFrames;
    size_t openedAt = 0;
    engine::Scene* shown = nullptr;
    double last = busyOrBlockedMs();
    session.play(script.setup, [&](double) {
        engine::Scene* scene = session.scene();
        if (scene != shown) shown = scene, openedAt = setupFrames.size();
        if (scene) renderer.renderScene(scene);
        double now = busyOrBlockedMs();
        setupFrames.push_back(now - last);
        last = now;
    });
    if (!script.screenClass.empty() && session.screenClass() != script.screenClass) {
        std::fprintf(out, "skip shows %s, not %s (not built yet?)\n", session.screenClass().c_str(),
                     script.screenClass.c_str());
        return 0;
    }
    Figures f;
    for (size_t i = openedAt; i < setupFrames.size() && i < openedAt + kOpeningFrames; ++i)
        f.openMs = std::max(f.openMs, setupFrames[i]);
    engine::DrawLog log;

    std::vector<double> update, frame, render, sampledRender, flat;
    session.play(script.measure, [&](double updateMs) {
        engine::Scene* scene = session.scene();
        if (!scene) return;
        double t0 = bench::cpuMs();
        renderer.renderScene(scene);
        double renderMs = bench::cpuMs() - t0;
        update.push_back(updateMs);
        render.push_back(renderMs);
        frame.push_back(updateMs + renderMs);
        if (render.size() % kFlatEvery == 0) {
            renderer.setDrawLog(&log);
            renderer.renderScene(scene);
            renderer.setDrawLog(nullptr);
            double f0 = bench::cpuMs();
            log.replay();
            flat.push_back(bench::cpuMs() - f0);
            sampledRender.push_back(renderMs);
            log.clear();
        }
    });
    if (frame.empty()) {
        std::fprintf(out, "skip the measured play ran no frames\n");
        return 0;
    }
    f.frames = int(frame.size());
    f.frameP50 = bench::percentile(frame, 0.5);
    f.frameP99 = bench::percentile(frame, 0.99);
    f.updateP50 = bench::percentile(update, 0.5);
    f.updateP99 = bench::percentile(update, 0.99);
    f.renderP50 = bench::percentile(render, 0.5);
    double flatP50 = bench::percentile(flat, 0.5);
    f.ratio = flatP50 > 0 ? bench::percentile(sampledRender, 0.5) / flatP50 : 0;
    std::fprintf(out, "ok %d %f %f %f %f %f %f %f\n", f.frames, f.frameP50, f.frameP99, f.updateP50,
                 f.updateP99, f.renderP50, f.ratio, f.openMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
        names.push_back(argv[i]);
    if (names.empty()) names.assign(std::begin(kScreens), std::end(kScreens));

    double worstP99 = 0, worstUpdate = 0, worstRatio = 0, worstOpen = 0;
    std::string worstP99At, worstUpdateAt, worstRatioAt, worstOpenAt;
    int timed = 0, failed = 0;
    for (const std::string& name : names) {
        auto result = bench::inChild([&](FILE* out) { return timeScreen(name, out); });
        if (!result) {
            std::printf("# %s: the run failed\n", name.c_str());
            ++failed;
            continue;
        }
        if (result->rfind("skip ", 0) == 0) {
            std::printf("# %s: skipped, %s", name.c_str(), result->c_str() + 5);
            continue;
        }
        Figures f;
        if (std::sscanf(result->c_str(), "ok %d %lf %lf %lf %lf %lf %lf %lf", &f.frames, &f.frameP50,
                        &f.frameP99, &f.updateP50, &f.updateP99, &f.renderP50, &f.ratio, &f.openMs) != 8) {
            std::printf("# %s: unreadable result %s", name.c_str(), result->c_str());
            ++failed;
            continue;
        }
        ++timed;
        std::printf("# %s: %d frames, update median %.3f P99 %.3f ms, render median %.3f ms, %.2f x flat\n",
                    name.c_str(), f.frames, f.updateP50, f.updateP99, f.renderP50, f.ratio);
        std::printf("BENCH screens.%s.median_ms %.3f ms\n", name.c_str(), f.frameP50);
        std::printf("BENCH screens.%s.p99_ms %.3f ms\n", name.c_str(), f.frameP99);
        std::printf("BENCH screens.%s.open_ms %.3f ms\n", name.c_str(), f.openMs);
        auto worst = [&](double v, double& best, std::string& at) {
            if (v > best) best = v, at = name;
        };
        worst(f.frameP99, worstP99, worstP99At);
        worst(f.updateP99, worstUpdate, worstUpdateAt);
        worst(f.ratio, worstRatio, worstRatioAt);
        worst(f.openMs, worstOpen, worstOpenAt);
        std::fflush(stdout);
    }
    std::printf(
        "# %d screens timed; worst P99 on %s, worst update on %s, worst ratio on %s, worst opening on "
        "%s\n",
        timed, worstP99At.c_str(), worstUpdateAt.c_str(), worstRatioAt.c_str(), worstOpenAt.c_str());
    std::printf("BENCH screens.worst_p99_ms %.3f ms\n", worstP99);
    std::printf("BENCH screens.worst_update_p99_ms %.3f ms\n", worstUpdate);
    std::printf("BENCH screens.worst_ratio_to_flat %.3f x\n", worstRatio);
    std::printf("BENCH screens.worst_open_ms %.3f ms\n", worstOpen);
    return failed ? 1 : 0;
}

// Every screen of the game under typical play, timed frame by frame on the 768 x 1024 frame in CPU
// time of the game's thread: the update (input, actions, timers) and the render of each frame, and
// against the render its limit: the same images drawn at the same places as a flat list of pixman
// composites (no scene graph, no per-node work, untinted) inside only the box of pixels that changed
// from the previous frame (nothing, when nothing changed), timed right after each render. An image
// the renderer keeps resampled is drawn from that copy; one whose size, turn or place in a pixel is
// new this frame is resampled as it is drawn, as any renderer must. The ratio is the total render
// time over the total of the limit. The screen's opening is timed too: the costliest frame from the
// one that first shows it through its first half second, update and render, counting the time the
// game's thread waits for the image workers (but not for a CPU: a busy machine does not stretch it).
// The frames before it come at the window's pace while the workers read images ahead, as they do in
// the window, and a tap that opens a level is held for a tenth of a second, as a finger is. Each
// screen plays its own replay script, bench/data/NAME.script, in a fresh process, and once more for
// the checks (the renderer changes no pixel outside the box it reports, its frame is the one drawn
// whole, and the flat frame is the renderer's image); a screen whose script is missing or whose game
// is not built yet is skipped with a note, and fails the run, as a failed check does.
//
//   bench-screens             all screens
//   bench-screens NAME...     only these (for profiling one screen: perf record bench-screens level5)
#include "draw_log.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "support.h"

#include <pixman.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kScreens[] = {
    "splash", "title",  "levels", "level1",  "level2",  "level3",  "level4",  "level5",   "level6",
    "level7", "level8", "level9", "level10", "level11", "level12", "loading", "playarea", "exitpopup",
};

// The flat frame is checked against the real one on every n-th frame.
constexpr int kCheckEvery = 8;
// Resampling differs a little between a flat draw and the renderer's (a few values at edges).
constexpr int kTolerance = 8;
// Frames of the opening: the first half second of the screen.
constexpr size_t kOpeningFrames = 30;
// A frame of the window, at 60 frames a second.
constexpr std::chrono::microseconds kWindowFrame{16667};

struct Figures {
    int frames = 0;
    double frameP50 = 0, frameP99 = 0, updateP50 = 0, updateP99 = 0, renderP50 = 0, ratio = 0, limitP50 = 0,
           openMs = 0;
    int difference = 0;
};

// The box of pixels inside `area` that differ between two frames of the same size (empty when none does).
engine::PixelBox changedBox(const uint32_t* was, const uint32_t* now, int w, engine::PixelBox area) {
    engine::PixelBox b{area.x1, area.y1, 0, 0};
    const size_t width = size_t(area.x1 - area.x0) * 4;
    for (int y = area.y0; y < area.y1; ++y) {
        const uint32_t *p = was + size_t(y) * w, *q = now + size_t(y) * w;
        if (width == 0 || std::memcmp(p + area.x0, q + area.x0, width) == 0) continue;
        int x0 = area.x0, x1 = area.x1;
        while (p[x0] == q[x0])
            ++x0;
        while (p[x1 - 1] == q[x1 - 1])
            --x1;
        b = {std::min(b.x0, x0), std::min(b.y0, y), std::max(b.x1, x1), y + 1};
    }
    return b;
}

// Milliseconds the calling thread has been running or waiting for something other than a CPU (a
// lock, a future): wall time less the time the scheduler kept it ready but waiting to run.
double busyOrBlockedMs() {
    std::ifstream in("/proc/thread-self/schedstat");
    double runNs = 0, readyNs = 0;
    in >> runNs >> readyNs;
    return bench::msSince(bench::Clock::time_point{}) - readyNs / 1e6;
}

bool inside(engine::PixelBox a, engine::PixelBox b) {
    return a.empty() || (a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1);
}

// One screen in this process: its setup as the window shows it, `shown` with the scene of every frame
// (label images and stencils exist by the end), then the play, with `frame` called after each update
// with the scene and the update's time in ms. `openMs` gets the costliest frame of the screen's opening
// (from the last change of scene in the setup on). Writes "skip REASON" to `out` and answers false
// when the screen cannot be played.
bool playScreen(const std::string& name, FILE* out, const std::function<void(engine::Scene*)>& shown,
                const std::function<void(engine::Scene*, double)>& frame, double* openMs = nullptr) {
    auto loaded = bench::loadScreenScript(bench::dataDir() / (name + ".script"));
    if (auto* error = std::get_if<std::string>(&loaded)) {
        std::fprintf(out, "skip %s\n", error->c_str());
        return false;
    }
    const auto& script = std::get<bench::ScreenScript>(loaded);
    bench::Session session;
    std::vector<double> setupFrames;
    size_t openedAt = 0;
    engine::Scene* showing = nullptr;
    double last = busyOrBlockedMs();
    auto frameStart = std::chrono::steady_clock::now();
    session.play(script.setup, [&](double) {
        engine::Scene* scene = session.scene();
        if (scene != showing) showing = scene, openedAt = setupFrames.size();
        if (scene) shown(scene);
        double now = busyOrBlockedMs();
        setupFrames.push_back(now - last);
        // The window waits for the display between frames, and the image workers go on meanwhile:
        // while they have images to read ahead, frames come at its pace, not back to back.
        if (engine::TextureCache::instance().readsInFlight() > 0)
            std::this_thread::sleep_until(frameStart + kWindowFrame);
        frameStart = std::chrono::steady_clock::now();
        last = busyOrBlockedMs();
    });
    if (openMs)
        for (size_t i = openedAt; i < setupFrames.size() && i < openedAt + kOpeningFrames; ++i)
            *openMs = std::max(*openMs, setupFrames[i]);
    if (!script.screenClass.empty() && session.screenClass() != script.screenClass) {
        std::fprintf(out, "skip shows %s, not %s (not built yet?)\n", session.screenClass().c_str(),
                     script.screenClass.c_str());
        return false;
    }
    int frames = 0;
    session.play(script.measure, [&](double updateMs) {
        if (engine::Scene* scene = session.scene()) frame(scene, updateMs), ++frames;
    });
    if (frames == 0) {
        std::fprintf(out, "skip the measured play ran no frames\n");
        return false;
    }
    return true;
}

// The timed play: "ok FRAMES FIGURES". The limit of each frame is timed right after its render, in
// the same process, so that a machine that slows down or speeds up in between moves both alike.
int timeScreen(const std::string& name, FILE* out) {
    engine::Renderer renderer(768, 1024);
    bench::DrawLog log;
    std::vector<double> update, frame, render, limit;
    std::vector<uint32_t> before; // the frame as the render before left it
    double openMs = 0;
    auto shown = [&](engine::Scene* scene) { renderer.renderScene(scene); };
    bool played = playScreen(
        name, out, shown,
        [&](engine::Scene* scene, double updateMs) {
            const int w = renderer.width(), h = renderer.height();
            if (before.empty()) before.assign(renderer.pixels(), renderer.pixels() + size_t(w) * h);
            double t0 = bench::cpuMs();
            renderer.renderScene(scene);
            double renderMs = bench::cpuMs() - t0;
            update.push_back(updateMs);
            render.push_back(renderMs);
            frame.push_back(updateMs + renderMs);
            // Only the damage box can have changed (the checks hold the renderer to that).
            engine::PixelBox damage = renderer.lastDamage();
            engine::PixelBox changed = changedBox(before.data(), renderer.pixels(), w, damage);
            for (int y = damage.y0; y < damage.y1; ++y)
                std::memcpy(&before[size_t(y) * w + damage.x0], renderer.pixels() + size_t(y) * w + damage.x0,
                            size_t(damage.x1 - damage.x0) * 4);
            double limitMs = 0;
            if (!changed.empty()) {
                log.record(renderer, false);
                log.replay(changed); // the textures and the frame in the caches, as they are for the renderer
                double f0 = bench::cpuMs();
                log.replay(changed);
                limitMs = bench::cpuMs() - f0;
            }
            limit.push_back(limitMs);
        },
        &openMs);
    if (!played) return 0;
    std::fprintf(out, "ok %zu %f %f %f %f %f %f %f %f %f\n", frame.size(), bench::percentile(frame, 0.5),
                 bench::percentile(frame, 0.99), bench::percentile(update, 0.5),
                 bench::percentile(update, 0.99), bench::percentile(render, 0.5),
                 std::accumulate(render.begin(), render.end(), 0.0), openMs, bench::percentile(limit, 0.5),
                 std::accumulate(limit.begin(), limit.end(), 0.0));
    return 0;
}

// The same play again (the replay gives the same frames), the renderer's damage and pixels checked:
// "checked FRAMES DIFFERENCE", or "fail REASON". Apart from the timed play, so that this bookkeeping
// cannot slow the renderer's figures.
int checkScreen(const std::string& name, FILE* out) {
    bench::DrawLog log;
    // `whole` draws every frame whole, from the same history: the damage-drawn frame must match it.
    engine::Renderer renderer(768, 1024), whole(768, 1024);
    std::vector<uint32_t> before;
    int frames = 0, difference = 0;
    std::string error;
    auto shown = [&](engine::Scene* scene) { renderer.renderScene(scene), whole.renderScene(scene); };
    bool played = playScreen(name, out, shown, [&](engine::Scene* scene, double) {
        const int w = renderer.width(), h = renderer.height();
        before.assign(renderer.pixels(), renderer.pixels() + size_t(w) * h);
        renderer.renderScene(scene);
        engine::PixelBox changed = changedBox(before.data(), renderer.pixels(), w, {0, 0, w, h});
        if (!inside(changed, renderer.lastDamage()) && error.empty())
            error = "pixels changed outside the renderer's damage box on frame " + std::to_string(frames);
        whole.clear();
        whole.renderScene(scene);
        if (std::memcmp(whole.pixels(), renderer.pixels(), size_t(w) * h * 4) != 0 && error.empty())
            error = "the frame drawn where it changed differs from the frame drawn whole on frame " +
                    std::to_string(frames);
        ++frames;
        // Vector shapes are not in the flat frame: only frames of images are compared whole.
        const auto& draws = renderer.lastDraws();
        bool images = std::none_of(draws.begin(), draws.end(), [](auto& d) { return !d.texture && d.node; });
        if (frames % kCheckEvery == 0 && images) {
            log.record(renderer);
            log.replay({0, 0, w, h});
            difference = std::max(difference, log.maxDifference(renderer));
        }
    });
    if (!played) return 0;
    if (!error.empty()) {
        std::fprintf(out, "fail %s\n", error.c_str());
        return 0;
    }
    std::fprintf(out, "checked %d %d\n", frames, difference);
    return 0;
}

// A child's answer that is not figures: a skip or a failure, told and counted.
bool refused(const std::string& name, const std::string& result) {
    bool skip = result.rfind("skip ", 0) == 0;
    if (!skip && result.rfind("fail ", 0) != 0) return false;
    std::printf("# %s: %s, %s", name.c_str(), skip ? "skipped" : "failed", result.c_str() + 5);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
        names.push_back(argv[i]);
    if (names.empty()) names.assign(std::begin(kScreens), std::end(kScreens));

    double worstP99 = 0, worstUpdate = 0, worstRatio = 0, worstOpen = 0;
    int worstDifference = 0;
    std::string worstP99At, worstUpdateAt, worstRatioAt, worstOpenAt;
    int timed = 0, failed = 0;
    for (const std::string& name : names) {
        auto result = bench::inChild([&](FILE* out) { return timeScreen(name, out); });
        auto checks =
            result ? bench::inChild([&](FILE* out) { return checkScreen(name, out); }) : std::nullopt;
        if (!result || !checks) {
            std::printf("# %s: the run failed\n", name.c_str());
            ++failed;
            continue;
        }
        if (refused(name, *result) || refused(name, *checks)) {
            ++failed;
            continue;
        }
        Figures f;
        int checkedFrames = 0;
        double renderTotal = 0, limitTotal = 0;
        if (std::sscanf(result->c_str(), "ok %d %lf %lf %lf %lf %lf %lf %lf %lf %lf", &f.frames, &f.frameP50,
                        &f.frameP99, &f.updateP50, &f.updateP99, &f.renderP50, &renderTotal, &f.openMs,
                        &f.limitP50, &limitTotal) != 10 ||
            std::sscanf(checks->c_str(), "checked %d %d", &checkedFrames, &f.difference) != 2 ||
            checkedFrames != f.frames) {
            std::printf("# %s: unreadable or unequal results %s / %s", name.c_str(), result->c_str(),
                        checks->c_str());
            ++failed;
            continue;
        }
        f.ratio = limitTotal > 0 ? renderTotal / limitTotal : 0;
        ++timed;
        std::printf("# %s: %d frames, update median %.3f P99 %.3f ms, render median %.3f ms, %.2f x limit, "
                    "flat frame within %d values\n",
                    name.c_str(), f.frames, f.updateP50, f.updateP99, f.renderP50, f.ratio, f.difference);
        std::printf("BENCH screens.%s.median_ms %.3f ms\n", name.c_str(), f.frameP50);
        std::printf("BENCH screens.%s.p99_ms %.3f ms\n", name.c_str(), f.frameP99);
        std::printf("BENCH screens.%s.open_ms %.3f ms\n", name.c_str(), f.openMs);
        std::printf("BENCH screens.%s.limit_ms %.3f ms\n", name.c_str(), f.limitP50);
        std::printf("BENCH screens.%s.ratio_to_limit %.3f x\n", name.c_str(), f.ratio);
        if (f.difference > kTolerance) {
            std::printf("# %s: the flat frame differs from the real one by %d values\n", name.c_str(),
                        f.difference);
            ++failed;
        }
        auto worst = [&](double v, double& best, std::string& at) {
            if (v > best) best = v, at = name;
        };
        worst(f.frameP99, worstP99, worstP99At);
        worst(f.updateP99, worstUpdate, worstUpdateAt);
        worst(f.ratio, worstRatio, worstRatioAt);
        worst(f.openMs, worstOpen, worstOpenAt);
        worstDifference = std::max(worstDifference, f.difference);
        std::fflush(stdout);
    }
    std::printf(
        "# %d screens timed; worst P99 on %s, worst update on %s, worst ratio on %s, worst opening on %s\n",
        timed, worstP99At.c_str(), worstUpdateAt.c_str(), worstRatioAt.c_str(), worstOpenAt.c_str());
    std::printf("BENCH screens.worst_p99_ms %.3f ms\n", worstP99);
    std::printf("BENCH screens.worst_update_p99_ms %.3f ms\n", worstUpdate);
    std::printf("BENCH screens.worst_ratio_to_limit %.3f x\n", worstRatio);
    std::printf("BENCH screens.worst_open_ms %.3f ms\n", worstOpen);
    std::printf("BENCH screens.worst_flat_difference %d values\n", worstDifference);
    return failed ? 1 : 0;
}

// The colouring page under a fast finger: a 60-frame diagonal stroke across the whole page, ten times
// over, each frame being the move (the dabs drawn into the paint texture), the engine's frame and the
// frame's render (the paint clipped by the paper). Prints the median and P99 cost of a painting frame,
// and the cost of one fling that lays a whole page diagonal of dabs in a single move.
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/view.h"
#include "host/options.h"
#include "minigames/ColorPage.h"
#include "shell/AppDelegate.h"
#include "state/Globals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

constexpr int kStrokeFrames = 60, kStrokes = 10;
const Vec2 kFrom{70, 70}, kTo{700, 950};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

template <class F> double timeMs(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void touch(TouchPhase phase, Vec2 design) {
    Director& d = Director::instance();
    d.eventDispatcher().dispatchTouch(phase, 0, d.getView()->convertToView(design));
}

} // namespace

int main() {
    TextureCache::instance().setAssetDirectory(host::assetDirectory());
    Director& director = Director::instance();
    auto* view = new View("zentrovale", {768, 1024});
    view->setDesignResolutionSize(768, 1024);
    director.setView(view);
    setAudio(nullptr);
    Scroll_Move = true;          // no pencil-box hint: the box answers at once
    shell::registerShellHooks(); // what the launch hands the game: its panel's screens, the banner check
    director.runWithScene(ColorPage::createScene());
    Renderer renderer;
    auto frame = [&] {
        director.mainLoop(1.0 / 60);
        renderer.renderScene(director.getRunningScene());
    };
    for (int i = 0; i < 30; ++i)
        frame();
    touch(TouchPhase::Began, {267, 220}); // pencil 1
    touch(TouchPhase::Ended, {267, 220});
    frame();
    auto* page = dynamic_cast<ColorPage*>(director.getRunningScene()->getChildren().front().get());
    if (!page || !page->pencilMode) {
        std::fprintf(stderr, "bench-paint: the colouring page did not open with a pencil chosen\n");
        return 1;
    }

    std::vector<double> frames, moves, renders;
    for (int s = 0; s < kStrokes; ++s) {
        const Vec2 a = s % 2 ? kTo : kFrom, b = s % 2 ? kFrom : kTo;
        touch(TouchPhase::Began, a);
        for (int i = 1; i <= kStrokeFrames; ++i) {
            const Vec2 at = a + (b - a) * (float(i) / kStrokeFrames);
            moves.push_back(timeMs([&] { touch(TouchPhase::Moved, at); }));
            renders.push_back(timeMs(frame));
            frames.push_back(moves.back() + renders.back());
        }
        touch(TouchPhase::Ended, b);
        frame();
    }
    touch(TouchPhase::Began, kFrom);
    const double fling = timeMs([&] { touch(TouchPhase::Moved, kTo); });
    touch(TouchPhase::Ended, kTo);

    std::printf("BENCH paint.median_ms %.3f ms\n", percentile(frames, 0.5));
    std::printf("BENCH paint.p99_ms %.3f ms\n", percentile(frames, 0.99));
    std::printf("BENCH paint.move_p99_ms %.3f ms\n", percentile(moves, 0.99));
    std::printf("BENCH paint.render_median_ms %.3f ms\n", percentile(renders, 0.5));
    std::printf("BENCH paint.fling_ms %.3f ms\n", fling);
    std::printf("BENCH paint.fling_dabs %zu dabs\n", page->brushDabs.size());
    std::fflush(stdout);
    std::_Exit(0);
}

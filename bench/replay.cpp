// How much faster than real time the headless runner plays the game: 60 game seconds of a scripted
// tour (splash, title, level select, a level), traced to memory, no shots.
#include "engine/texture.h"
#include "host/app.h"
#include "host/options.h"
#include "host/runner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

int main() {
    engine::TextureCache::instance().setAssetDirectory(host::assetDirectory());
    const char* text = "java isLoadinterstitialAd YES\n"
                       "java bannerHeight 150\n"
                       "wait 8\n"
                       "tap 628 632\n"
                       "wait 2\n"
                       "tap 352 372\n"
                       "drag 200 300 600 700 2\n"
                       "wait 48\n";
    auto parsed = host::parseScript(text, "bench");
    if (auto* e = std::get_if<host::ParseError>(&parsed)) {
        std::fprintf(stderr, "%s\n", e->message.c_str());
        return 1;
    }
    std::ostringstream out;
    host::Trace trace(&out);
    host::GameApp app;
    host::Runner runner(app, trace, {});
    auto start = std::chrono::steady_clock::now();
    runner.run(std::get<host::Script>(parsed));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double game = static_cast<double>(runner.frames()) / 60.0;
    std::printf("BENCH replay.realtime_factor %.1f x\n", game / (seconds > 0 ? seconds : 1e-9));
    std::printf("BENCH replay.trace_bytes %zu bytes\n", out.str().size());
    std::fflush(stdout);
    std::_Exit(0);
}

// Peak resident memory over a visit of every screen: the splash, the title screen and the level
// select, all twelve levels twice (opened from the level select, played as in their screen scripts,
// left through the exit pop-up), then the play-area menu and the loading screen. Every frame is
// rendered, as the window would.
#include "engine/renderer.h"
#include "support.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// Level 1's play-area menu opened and closed, then its next button: the loading screen fills and
// opens level 2, which is left again.
constexpr const char* kMenus = "tap 63 775\nwait 1\ntap 683 798\nwait 1\ntap 63 865\nwait 12\n";

int visit(FILE* out) {
    auto cycle = bench::levelCycle();
    if (auto* error = std::get_if<std::string>(&cycle)) {
        std::fprintf(out, "error %s\n", error->c_str());
        return 0;
    }
    host::Script tour = std::get<host::Script>(bench::parse(bench::kToLevelSelect, "memory"));
    bench::append(tour, std::get<host::Script>(cycle));
    bench::append(tour, std::get<host::Script>(cycle));
    bench::append(tour, std::get<host::Script>(bench::parse(bench::openLevel(1), "memory")));
    bench::append(tour, std::get<host::Script>(bench::parse(kMenus, "memory")));
    bench::append(tour, std::get<host::Script>(bench::parse(bench::kLeaveLevel, "memory")));

    bench::Session session;
    engine::Renderer renderer(768, 1024);
    std::set<std::string> shown;
    session.play(tour, [&](double) {
        if (engine::Scene* scene = session.scene()) {
            renderer.renderScene(scene);
            shown.insert(scene->sceneClassName());
        }
    });
    std::string names;
    for (const auto& s : shown)
        names += " " + s;
    std::fprintf(out, "ok %f %f %zu %llu%s\n", bench::statusMb("VmHWM"), bench::statusMb("VmRSS"),
                 shown.size(), static_cast<unsigned long long>(session.frames()), names.c_str());
    return 0;
}

} // namespace

int main() {
    auto result = bench::inChild(visit);
    double peak = 0, end = 0;
    size_t screens = 0;
    unsigned long long frames = 0;
    int used = 0;
    if (!result ||
        std::sscanf(result->c_str(), "ok %lf %lf %zu %llu %n", &peak, &end, &screens, &frames, &used) < 4) {
        std::printf("# the visit failed: %s\n", result ? result->c_str() : "the run crashed\n");
        return 1;
    }
    std::printf("# %zu screens over %.0f game seconds: %s", screens, double(frames) / 60,
                result->c_str() + used);
    std::printf("# resident at the end %.1f MB\n", end);
    std::printf("BENCH memory.peak_rss_mb %.1f MB\n", peak);
    return 0;
}

// Game time played in a loop through every level (opened from the level select, played as in their
// screen scripts, left through the exit pop-up), headless and without rendering, as a long replay
// runs (timed in CPU time of the game's thread). Compares the live nodes and resident memory at the end with
// those after the first cycle, both taken back on the level select, and prints how much faster than real time
// the game ran.
//
//   bench-soak               10 game minutes (the CI run)
//   bench-soak --minutes 60  the full hour, by hand
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int soak(double minutes, FILE* out) {
    auto cycle = bench::levelCycle();
    if (auto* error = std::get_if<std::string>(&cycle)) {
        std::fprintf(out, "error %s\n", error->c_str());
        return 0;
    }
    const host::Script& levels = std::get<host::Script>(cycle);
    bench::Session session;
    double t0 = bench::cpuMs();
    session.run(std::get<host::Script>(bench::parse(bench::kToLevelSelect, "soak")));
    session.run(levels);
    size_t firstNodes = bench::liveNodes();
    double firstRss = bench::statusMb("VmRSS");
    int cycles = 1;
    while (double(session.frames()) / 60 < minutes * 60) {
        session.run(levels);
        ++cycles;
    }
    double seconds = (bench::cpuMs() - t0) / 1000;
    std::fprintf(out, "ok %d %f %zu %zu %f %f %s\n", cycles, double(session.frames()) / 60 / seconds,
                 firstNodes, bench::liveNodes(), firstRss, bench::statusMb("VmRSS"),
                 session.screenClass().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    double minutes = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atof(argv[i + 1]);
    if (!(minutes > 0)) {
        std::fprintf(stderr, "usage: bench-soak [--minutes N]\n");
        return 2;
    }
    auto result = bench::inChild([minutes](FILE* out) { return soak(minutes, out); });
    int cycles = 0;
    double factor = 0, firstRss = 0, lastRss = 0;
    size_t firstNodes = 0, lastNodes = 0;
    char where[128] = "";
    if (!result || std::sscanf(result->c_str(), "ok %d %lf %zu %zu %lf %lf %127s", &cycles, &factor,
                               &firstNodes, &lastNodes, &firstRss, &lastRss, where) < 6) {
        std::printf("# the soak failed: %s\n", result ? result->c_str() : "the run crashed\n");
        return 1;
    }
    std::printf("# %d cycles in %.0f game minutes, ending on %s: %zu nodes then %zu, %.1f MB then %.1f MB\n",
                cycles, minutes, where, firstNodes, lastNodes, firstRss, lastRss);
    std::printf("BENCH soak.node_growth %.3f x\n", firstNodes ? double(lastNodes) / double(firstNodes) : 0.0);
    std::printf("BENCH soak.rss_growth %.3f x\n", firstRss > 0 ? lastRss / firstRss : 0.0);
    std::printf("BENCH soak.realtime_factor %.1f x\n", factor);
    return 0;
}

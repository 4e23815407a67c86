// The web build against the desktop build, in the same run on the same machine: how fast it replays
// (a long monkey run, native time / wasm time), how fast it composites the heavy frame (bench-render's
// median, native / wasm), what start-up under Node costs, and how much the game's .wasm and .js weigh
// gzipped. Needs the web build (cmake --preset web && cmake --build --preset web) and this build's
// toyphone and bench-render next to it; fails when either is missing or a run fails.
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kWebBin = fs::path(TOYPHONE_SOURCE_DIR) / "build-web" / "bin";

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench-wasm: %s\n", why.c_str());
    std::exit(1);
}

std::string quoted(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
}

// Runs a command, answering its standard output and its wall time in milliseconds.
std::string run(const std::string& command, double& ms) {
    auto t0 = bench::Clock::now();
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) fail("cannot run " + command);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    int status = pclose(p);
    ms = bench::msSince(t0);
    if (status != 0) fail(command + " failed (status " + std::to_string(status) + ")");
    return out;
}

double figure(const std::string& output, const std::string& name) {
    const std::string key = "BENCH " + name + " ";
    auto at = output.find(key);
    if (at == std::string::npos) fail("no figure " + name + " in:\n" + output);
    return std::atof(output.c_str() + at + key.size());
}

// The fastest of a few runs: the least disturbed by the rest of the machine.
template <typename F> double bestOf(int runs, F once) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, once());
    return best;
}

} // namespace

int main(int, char** argv) {
    const fs::path nativeBin = fs::canonical("/proc/self/exe").parent_path();
    (void)argv;
    for (const fs::path& p : {kWebBin / "toyphone.js", kWebBin / "toyphone.wasm", kWebBin / "bench-render.js",
                              nativeBin / "toyphone", nativeBin / "bench-render"})
        if (!fs::exists(p))
            fail("missing " + p.string() + " (build the web build and this build's benchmarks)");
    const std::string node = "NODE_OPTIONS=--no-experimental-fetch node ";
    const fs::path work = fs::temp_directory_path() / ("toyphone-bench-wasm-" + std::to_string(getpid()));
    fs::create_directories(work);

    // The fastest of three runs of each build with these arguments, in milliseconds.
    double ms = 0;
    auto bothBuilds = [&](const std::string& args, double& native, double& web) {
        native = bestOf(3, [&] {
            run(quoted(nativeBin / "toyphone") + args, ms);
            return ms;
        });
        web = bestOf(3, [&] {
            run(node + quoted(kWebBin / "toyphone.js") + args, ms);
            return ms;
        });
    };
    // A long replay: the monkey's seeded events, where start-up is a small part of the time.
    double nativeMonkey = 0, webMonkey = 0;
    bothBuilds(" --monkey 1 --events 4000 --trace " + quoted(work / "trace.jsonl"), nativeMonkey, webMonkey);
    // Start-up and a short script: what a test pays per replay.
    double nativeTitle = 0, webTitle = 0;
    bothBuilds(" --headless --script " + quoted(bench::dataDir() / "title.script"), nativeTitle, webTitle);

    // The heavy frame, each build's own median.
    const double nativeFrame = figure(run(quoted(nativeBin / "bench-render"), ms), "render.median_ms");
    const double webFrame = figure(run(node + quoted(kWebBin / "bench-render.js"), ms), "render.median_ms");

    // What a browser downloads of the game itself, gzipped as a web server sends it.
    double gzipBytes = 0;
    for (const char* f : {"toyphone.wasm", "toyphone.js"})
        gzipBytes += std::atof(run("gzip -9 -c " + quoted(kWebBin / f) + " | wc -c", ms).c_str());
    const bool simd =
        run("grep -c '^TOYPHONE_WEB_SIMD:BOOL=ON' " +
                quoted(fs::path(TOYPHONE_SOURCE_DIR) / "build-web" / "CMakeCache.txt") + " || true",
            ms)
            .rfind("1", 0) == 0;

    std::printf(
        "# monkey 4000 events: native %.0f ms, wasm %.0f ms; title script: native %.0f ms, wasm %.0f ms\n",
        nativeMonkey, webMonkey, nativeTitle, webTitle);
    std::printf("# heavy frame: native %.3f ms, wasm %.3f ms; wasm SIMD %s\n", nativeFrame, webFrame,
                simd ? "on" : "off");
    std::printf("BENCH web.replay_ratio_to_native %.2f x\n", nativeMonkey / webMonkey);
    std::printf("BENCH web.startup_ms %.0f ms\n", webTitle);
    std::printf("BENCH web.render_ratio_to_native %.2f x\n", nativeFrame / webFrame);
    std::printf("BENCH web.render_median_ms %.3f ms\n", webFrame);
    std::printf("BENCH web.gzip_mb %.2f MB\n", gzipBytes / 1e6);
    std::printf("BENCH web.simd %d on\n", simd ? 1 : 0);
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}

// The long monkey: many seeds of `toyphone --monkey` side by side, their figures summed.
//   bench-monkey [EVENTS] [SEEDS]   (default 24000 events over 8 seeds; the soak run is 1000000)
// Build it in the asan preset to run the game under the sanitizers.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Figures {
    std::map<std::string, uint64_t> values; // from "monkey: seed S events E launches L failures F ..."
    std::string output;
    bool ran = false;
};

Figures runSeed(const std::string& binary, unsigned seed, uint64_t events) {
    Figures f;
    std::string cmd =
        "'" + binary + "' --monkey " + std::to_string(seed) + " --events " + std::to_string(events) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return f;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        f.output.append(buf, n);
    int status = pclose(p);
    f.ran = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    std::istringstream in(f.output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("monkey: seed ", 0) != 0) continue;
        std::istringstream words(line.substr(8));
        for (std::string key, value; words >> key >> value;)
            f.values[key] = std::strtoull(value.c_str(), nullptr, 10);
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    uint64_t events = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 24000;
    unsigned seeds = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 8;
    if (events == 0 || seeds == 0) {
        std::fprintf(stderr, "usage: bench-monkey [EVENTS] [SEEDS]\n");
        return 2;
    }
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec).parent_path() / "toyphone";

    std::vector<std::future<Figures>> runs;
    for (unsigned s = 0; s < seeds; ++s) {
        uint64_t share = events / seeds + (s < events % seeds ? 1 : 0);
        runs.push_back(std::async(std::launch::async, runSeed, binary.string(), 1000 + s, share));
    }
    uint64_t total = 0, failures = 0, maxNodes = 0, launches = 0;
    for (auto& r : runs) {
        Figures f = r.get();
        if (!f.ran || !f.values.count("events")) {
            ++failures; // the supervisor itself died: count it and show what it said
            std::fprintf(stderr, "%s", f.output.c_str());
            continue;
        }
        total += f.values["events"];
        failures += f.values["failures"];
        launches += f.values["launches"];
        maxNodes = std::max(maxNodes, f.values["max_nodes"]);
        if (f.values["failures"]) std::fprintf(stderr, "%s", f.output.c_str());
    }
    std::printf("BENCH monkey.events %" PRIu64 " events\n", total);
    std::printf("BENCH monkey.launches %" PRIu64 " launches\n", launches);
    std::printf("BENCH monkey.failures %" PRIu64 " failures\n", failures);
    std::printf("BENCH monkey.max_nodes %" PRIu64 " nodes\n", maxNodes);
    return 0;
}

// The asset generator on two cores: the whole catalogue drawn, synthesised and encoded into a fresh
// folder, timed from the outside.
#include "support.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main() {
    fs::path generator = fs::read_symlink("/proc/self/exe").parent_path() / "assetgen";
    fs::path source = fs::path(TOYPHONE_SOURCE_DIR) / "assets"; // wherever the build and the run are
    fs::path out = fs::temp_directory_path() / ("toyphone-bench-assets-" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(out, ec);
    std::string cmd = "'" + generator.string() + "' --catalogue '" + source.string() + "' --checklist '" +
                      (source / "checklist.txt").string() + "' --out '" + out.string() +
                      "' --threads 2 >/dev/null 2>&1";
    auto t0 = bench::Clock::now();
    int status = std::system(cmd.c_str());
    double seconds = bench::msSince(t0) / 1000;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(out, ec))
        files += e.is_regular_file();
    fs::remove_all(out, ec);
    if (status != 0) {
        std::printf("# %s failed (status %d)\n", generator.c_str(), status);
        return 1;
    }
    std::printf("# %zu files generated\n", files);
    std::printf("BENCH assets.build_s %.1f s\n", seconds);
    return 0;
}

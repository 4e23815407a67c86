// Parents pull the plug: a child writing the stored settings is killed (SIGKILL) at a random moment,
// 1,000 times. After each kill the file must parse and every key hold its old or its new value.
//   bench-settings_faults [ROUNDS]
#include "engine/settings.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 4;

std::string key(int k) {
    return "LevelPlay" + std::to_string(k + 1);
}

// Each round the child writes every key once, with the round's number.
[[noreturn]] void writer(const std::string& path, int round) {
    engine::FileSettings s(path);
    for (int k = 0; k < kKeys; ++k)
        s.setInt(key(k), round);
    _exit(0);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    char tmpl[] = "/tmp/toyphone-torn-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const fs::path dir = tmpl;
    const std::string path = (dir / "settings.json").string();
    std::mt19937 rng(7);

    // How long one round takes unkilled, so the kills land anywhere inside one.
    auto start = std::chrono::steady_clock::now();
    pid_t first = fork();
    if (first == 0) writer(path, 0);
    waitpid(first, nullptr, 0);
    auto span =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    int old[kKeys] = {};
    int torn = 0, killedMidway = 0;
    for (int round = 1; round <= rounds; ++round) {
        pid_t pid = fork();
        if (pid == 0) writer(path, round);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, long(span.count()) + 200)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        killedMidway += WIFSIGNALED(status);

        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        bool ok = doc.is_object();
        for (int k = 0; ok && k < kKeys; ++k) {
            int v = doc.value(key(k), 0);
            ok = v == old[k] || v == round;
            old[k] = v;
        }
        for (const auto& entry : fs::directory_iterator(dir))
            ok = ok && entry.path().filename().string().find("corrupt") == std::string::npos;
        if (!ok) {
            ++torn;
            std::fprintf(stderr, "round %d: torn file: %s\n", round, text.str().c_str());
            if (!doc.is_object()) break; // the next rounds would only move it aside
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    std::printf("BENCH settings.torn_writes %d files\n", torn);
    std::printf("BENCH settings.kills_mid_write %d kills\n", killedMidway);
    std::printf("BENCH settings.write_round %.2f ms\n", double(span.count()) / 1000.0);
    return 0;
}

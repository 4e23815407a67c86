// Parents pull the plug: a child writing the stored settings is killed (SIGKILL) at a random moment,
// hundreds of times. After each kill the file must parse and every counter hold its old or its new
// value, never an older one; no file is ever set aside as corrupt.
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 4;
constexpr int kRounds = 300;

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

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(TornWrites, KilledWritersLeaveAFileThatParsesWithNoCounterGoingBack) {
    char tmpl[] = "/tmp/toyphone-torn-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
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
    int torn = 0, killedMidWrite = 0;
    for (int round = 1; round <= kRounds; ++round) {
        std::set<std::string> before = filesIn(dir);
        pid_t pid = fork();
        if (pid == 0) writer(path, round);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, long(span.count()) + 200)(rng)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // A file the writer made and never renamed over the settings: it was killed with its temporary
        // file open, in the middle of a write (whatever the file is called).
        bool midWrite = false;
        for (const std::string& name : filesIn(dir))
            if (!before.count(name) && dir / name != fs::path(path)) {
                midWrite = true;
                fs::remove(dir / name);
            }
        killedMidWrite += midWrite;

        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        bool ok = doc.is_object();
        for (int k = 0; ok && k < kKeys; ++k) {
            int v = doc.value(key(k), -1);
            ok = v == old[k] || v == round;
            old[k] = v;
        }
        for (const std::string& name : filesIn(dir))
            ok = ok && name.find("corrupt") == std::string::npos;
        if (!ok) {
            ++torn;
            ADD_FAILURE() << "round " << round << ": torn file: " << text.str();
            if (!doc.is_object()) break; // the next rounds would only move it aside
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_EQ(torn, 0);
    // The kills must have hit writes, or the check above proved nothing.
    EXPECT_GE(killedMidWrite, kRounds / 20) << "of " << kRounds << " kills";
    std::printf("%d of %d kills landed mid-write\n", killedMidWrite, kRounds);
}

} // namespace

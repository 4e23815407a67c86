// The stored settings on a disk that refuses writes: a read-only folder and a full disk (a file-size
// limit of zero, which fails every write the way a full disk does). The game plays on with its
// counters in memory, says so in one line, and the old file stays exactly as it was.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

enum class Fault { ReadOnlyFolder, FullDisk };

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> trace;
    std::string stderrText;
};

std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    return out;
}

// The game in a child process under the fault; the trace and stderr come back through pipes, which no
// file-size limit touches.
GameRun runUnder(Fault fault, const fs::path& script, const fs::path& settings) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]), close(err[0]), close(out[1]), close(err[1]);
        if (fault == Fault::ReadOnlyFolder && geteuid() == 0) {
            // Root writes anywhere: play as nobody, for whom the folder's modes hold.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        }
        if (fault == Fault::FullDisk) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
            rlimit none{0, 0};
            setrlimit(RLIMIT_FSIZE, &none);
        }
        std::string bin = replay::binaryPath();
        execl(bin.c_str(), bin.c_str(), "--headless", "--script", script.c_str(), "--settings",
              settings.c_str(), "--trace", "-", static_cast<char*>(nullptr));
        _exit(91);
    }
    close(out[1]), close(err[1]);
    GameRun r;
    std::thread errors([&] { r.stderrText = readAll(err[0]); });
    std::istringstream lines(readAll(out[0]));
    errors.join();
    close(out[0]), close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t linesWith(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(word) != std::string::npos;
    return n;
}

class SettingsFaults : public ::testing::TestWithParam<Fault> {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/toyphone-settings-faults-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        fs::permissions(dir, fs::perms(0755));
        folder = dir / "store";
        fs::create_directory(folder);
        settings = folder / "settings.json";
        std::ofstream(settings) << "{\"LevelPlay1\": 5, \"FirstTimeRateUs\": true}\n";
        // Level 1 from the level select, back out through the exit pop-up's yes, then level 1 again.
        script = dir / "run.script";
        std::ofstream(script) << "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\ntap 628 632\nwait 2.5\n"
                                 "tap 142 372\nwait 2\nkey back\nwait 1\ntap 277 316\nwait 2\ntap 142 372\n"
                                 "wait 2\ndump\n";
        if (GetParam() == Fault::ReadOnlyFolder) fs::permissions(folder, fs::perms(0555));
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder, fs::perms(0755), ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir, folder, settings, script;
};

TEST_P(SettingsFaults, TheGamePlaysOnInMemoryLogsOnceAndLeavesTheOldFile) {
    const std::string before = fileText(settings);
    GameRun r = runUnder(GetParam(), script, settings);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;

    // Both plays counted: the second from the first's value, kept in memory.
    std::vector<int> counted;
    for (const auto& e : r.trace)
        if (e.value("ev", "") == "setting" && e.value("key", "") == "LevelPlay1")
            counted.push_back(e["value"]);
    EXPECT_EQ(counted, (std::vector<int>{6, 7}));
    EXPECT_EQ(r.trace.back().value("ev", ""), "tree") << "the run stopped early";

    EXPECT_EQ(linesWith(r.stderrText, "settings"), 1u) << r.stderrText;
    EXPECT_EQ(fileText(settings), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"}) << "no temporary or kept-aside file left";
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaults, ::testing::Values(Fault::ReadOnlyFolder, Fault::FullDisk),
                         [](const auto& info) {
                             return info.param == Fault::ReadOnlyFolder ? "ReadOnlyFolder" : "FullDisk";
                         });

} // namespace

#pragma once
// Runs a replay script headless in a fresh game process and hands back its trace, for game tests.
// The game keeps globals, so every run is its own build/bin/toyphone process.
//
// Usage:
//   #include "support/replay.h"
//   auto r = replay::run("wait 3\ntap 384 512\nwait 1\ndump\n", {.seed = 7});
//   ASSERT_EQ(r.exitCode, 0) << r.stderrText;
//   auto scenes = r.ofKind("scene");                       // every scene event, in order
//   long a = r.indexOf({{"ev", "scene"}, {"scene", "MainScreen"}});
//   long b = r.indexOf({{"ev", "java"}, {"method", "hideBanner"}}, a + 1); // searched from a + 1
//   EXPECT_GE(b, 0);                                       // -1 means not found
//   EXPECT_NEAR(r.timeOf(b) - r.timeOf(a), 0.5, 0.02);     // event times in game seconds
//   auto tree = r.last("tree");                            // the last dump
//   const auto* play = replay::findNode(tree["root"], {{"texture", "MS_Play.png"}});
//
// A pattern matches an event (or node) when every key of the pattern is present with an equal value;
// a nested object in the pattern matches by the same rule.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef TOYPHONE_BINARY_DIR
#error "replay.h needs TOYPHONE_BINARY_DIR (set for every test binary by tests/CMakeLists.txt)"
#endif

namespace replay {

struct Options {
    std::optional<unsigned> seed{}; // --seed N (the runner's default otherwise)
    std::string frame{};            // --frame WxH, e.g. "1080x1920"; empty = the default frame
    std::string settings{};         // --settings FILE; empty = an empty in-memory store
    std::string shots{};            // --shots DIR; empty = shots are not written
    std::vector<std::string> extraArgs{};
};

inline bool matches(const nlohmann::json& value, const nlohmann::json& pattern) {
    if (!pattern.is_object() || !value.is_object()) return value == pattern;
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
        auto found = value.find(it.key());
        if (found == value.end() || !matches(*found, it.value())) return false;
    }
    return true;
}

struct Result {
    int exitCode = -1;
    std::vector<nlohmann::json> events; // the trace, one object per line
    std::string stderrText;

    std::vector<nlohmann::json> ofKind(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.value("ev", "") == ev) out.push_back(e);
        return out;
    }
    // Index of the first event at or after `from` matching the pattern, or -1.
    long indexOf(const nlohmann::json& pattern, long from = 0) const {
        for (long i = from < 0 ? 0 : from; i < long(events.size()); ++i)
            if (matches(events[size_t(i)], pattern)) return i;
        return -1;
    }
    // Index of the last event matching the pattern, or -1.
    long lastIndexOf(const nlohmann::json& pattern) const {
        for (long i = long(events.size()) - 1; i >= 0; --i)
            if (matches(events[size_t(i)], pattern)) return i;
        return -1;
    }
    // The game time of event `index` in seconds, or -1 for an index that found nothing.
    double timeOf(long index) const {
        return index < 0 || index >= long(events.size()) ? -1 : events[size_t(index)]["t"].get<double>();
    }
    bool has(const nlohmann::json& pattern) const { return indexOf(pattern) >= 0; }
    size_t count(const nlohmann::json& pattern) const {
        size_t n = 0;
        for (const auto& e : events)
            n += matches(e, pattern);
        return n;
    }
    // The last event of that kind, or null.
    nlohmann::json last(const std::string& ev) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("ev", "") == ev) return *it;
        return nullptr;
    }
};

// Depth-first search of a `tree` node (a dump's "root" or an entry of "below"); null when none matches.
inline const nlohmann::json* findNode(const nlohmann::json& node, const nlohmann::json& pattern) {
    if (matches(node, pattern)) return &node;
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& child : *kids)
            if (const auto* hit = findNode(child, pattern)) return hit;
    return nullptr;
}

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string binaryPath() {
    return std::string(TOYPHONE_BINARY_DIR) + "/bin/toyphone";
}

// The game as a test starts it: this build's binary, or what TOYPHONE_GAME_COMMAND says (words split
// at spaces), so the same tables run against another build of the game, such as
// "node build-web/bin/toyphone.js".
inline std::vector<std::string> gameArgv() {
    std::vector<std::string> words;
    if (const char* command = std::getenv("TOYPHONE_GAME_COMMAND"); command && *command) {
        std::istringstream in(command);
        for (std::string w; in >> w;)
            words.push_back(w);
    }
    if (words.empty()) words.push_back(binaryPath());
    return words;
}

// The same, as the start of a shell command line.
inline std::string gameCommand() {
    std::string out;
    for (const std::string& w : gameArgv())
        out += (out.empty() ? "" : " ") + shellQuote(w);
    return out;
}

// Replaces the process with the game given these arguments (after fork; _exit(91) if it cannot).
inline void execGame(const std::vector<std::string>& args) {
    std::vector<std::string> words = gameArgv();
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(91);
}

inline Result run(const std::string& script, const Options& opt = {}) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/toyphone-replay-XXXXXX";
    Result r;
    if (!mkdtemp(tmpl)) {
        r.stderrText = "replay: cannot create a temporary folder";
        return r;
    }
    fs::path dir = tmpl;
    std::ofstream(dir / "run.script") << script;

    std::string cmd = gameCommand() + " --headless --script " + shellQuote(dir / "run.script") + " --trace " +
                      shellQuote(dir / "trace.jsonl");
    if (opt.seed) cmd += " --seed " + std::to_string(*opt.seed);
    if (!opt.frame.empty()) cmd += " --frame " + shellQuote(opt.frame);
    if (!opt.settings.empty()) cmd += " --settings " + shellQuote(opt.settings);
    if (!opt.shots.empty()) cmd += " --shots " + shellQuote(opt.shots);
    for (const auto& a : opt.extraArgs)
        cmd.append(" ").append(shellQuote(a));
    cmd.append(" </dev/null >/dev/null 2>").append(shellQuote(dir / "stderr.txt"));

    int status = std::system(cmd.c_str());
    r.exitCode = status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::ifstream err(dir / "stderr.txt");
    std::stringstream ss;
    ss << err.rdbuf();
    r.stderrText = ss.str();

    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            r.stderrText += "replay: unparsable trace line: " + line + "\n";
            continue;
        }
        r.events.push_back(std::move(j));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

} // namespace replay

#pragma once
// A second user for the tests that need one: root can make a child process `nobody`; anyone else cannot,
// and those tests skip, saying so. The game run as that user is one it can reach: the build's own when
// every folder on the way lets it in, else a copy in a folder of /tmp (a checkout in a private folder).
//
// Usage:
//   auto other = users::other();
//   if (!other) GTEST_SKIP() << users::kNeedsRoot;
//   pid_t pid = fork();
//   if (pid == 0) { if (!users::become(*other)) _exit(90); ... }
//   const users::Game& game = users::gameFor(*other); // execve(game.binary, argv, game.env())
#include "support/replay.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace users {

inline constexpr const char* kNeedsRoot = "needs root, to act as a second user (nobody)";

struct User {
    uid_t uid;
    gid_t gid;
};

// `nobody`, when this process may become it; nothing otherwise.
inline std::optional<User> other() {
    if (geteuid() != 0) return std::nullopt;
    const passwd* pw = getpwnam("nobody");
    return User{pw ? pw->pw_uid : 65534, pw ? pw->pw_gid : 65534};
}

// In a child process: becomes `u` for good (false when it cannot).
inline bool become(const User& u) {
    return setgroups(0, nullptr) == 0 && setgid(u.gid) == 0 && setuid(u.uid) == 0;
}

// The game as a user can run it: the binary and what to add to the environment (its libraries and
// assets when it is a copy).
struct Game {
    std::string binary;
    std::map<std::string, std::string> extraEnv;

    // This process's environment with extraEnv over it, for execve (the strings live in this object).
    char* const* env() const {
        static thread_local std::vector<std::string> texts;
        static thread_local std::vector<char*> pointers;
        texts.clear();
        for (char** e = environ; *e; ++e) {
            std::string text = *e;
            if (!extraEnv.contains(text.substr(0, text.find('=')))) texts.push_back(text);
        }
        for (const auto& [name, value] : extraEnv)
            texts.push_back(name + "=" + value);
        pointers.clear();
        for (auto& t : texts)
            pointers.push_back(t.data());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

namespace detail {

// Whether `u` can run the build's own game: the binary, its libraries and its assets.
inline bool canReach(const User& u) {
    namespace fs = std::filesystem;
    const fs::path build = TOYPHONE_BINARY_DIR;
    pid_t pid = fork();
    if (pid == 0) {
        if (!become(u)) _exit(1);
        bool ok = access(replay::binaryPath().c_str(), X_OK) == 0 &&
                  access((build / "assets").c_str(), R_OK | X_OK) == 0;
        std::error_code ec;
        for (fs::directory_iterator it(build / "lib", ec), end; ok && !ec && it != end; it.increment(ec))
            ok = access(it->path().c_str(), R_OK) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A copy of the game, its libraries and its assets that everyone may read, removed at exit.
inline std::string copyOfTheGame() {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/toyphone-game-copy-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    static fs::path made = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(made, ec);
    });
    const fs::path build = TOYPHONE_BINARY_DIR;
    std::error_code ec;
    fs::create_directories(made / "bin", ec);
    fs::copy_file(replay::binaryPath(), made / "bin" / "toyphone", ec);
    fs::copy(build / "lib", made / "lib", fs::copy_options::recursive, ec);
    fs::copy(build / "assets", made / "assets", fs::copy_options::recursive, ec);
    if (ec) return "";
    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto passable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(made, readable | passable, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(made))
        fs::permissions(e.path(), e.is_directory() ? readable | passable : readable, fs::perm_options::add);
    fs::permissions(made / "bin" / "toyphone", passable, fs::perm_options::add);
    return made.string();
}

} // namespace detail

// The game `u` can run: the build's own where `u` reaches it, else the copy (made once a process).
inline const Game& gameFor(const User& u) {
    static const Game game = [&] {
        if (detail::canReach(u)) return Game{replay::binaryPath(), {}};
        const std::string copy = detail::copyOfTheGame();
        return Game{copy + "/bin/toyphone",
                    {{"LD_LIBRARY_PATH", copy + "/lib"}, {"TOYPHONE_ASSETS", copy + "/assets"}}};
    }();
    return game;
}

} // namespace users

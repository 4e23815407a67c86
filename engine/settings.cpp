#include "engine/settings.h"

#include "engine/file_write.h"
#include "engine/log.h"
#include "engine/recorder.h"
#include "engine/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void Settings::setInt(const std::string& key, int value) {
    storeInt(key, value);
    recorder().settingInt(key, value);
}

void Settings::setBool(const std::string& key, bool value) {
    storeBool(key, value);
    recorder().settingBool(key, value);
}

// ---- in memory ----

struct MemorySettings::Document {
    nlohmann::json object = nlohmann::json::object();
};

MemorySettings::MemorySettings() : doc_(std::make_unique<Document>()) {}
MemorySettings::~MemorySettings() = default;

int MemorySettings::getInt(const std::string& key, int def) const {
    auto it = doc_->object.find(key);
    if (it == doc_->object.end()) return def;
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        return v <= INT_MAX ? static_cast<int>(v) : def;
    }
    if (it->is_number_integer()) {
        auto v = it->get<int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : def;
    }
    return def;
}

bool MemorySettings::getBool(const std::string& key, bool def) const {
    auto it = doc_->object.find(key);
    return it != doc_->object.end() && it->is_boolean() ? it->get<bool>() : def;
}

void MemorySettings::storeInt(const std::string& key, int value) {
    doc_->object[key] = value;
}
void MemorySettings::storeBool(const std::string& key, bool value) {
    doc_->object[key] = value;
}

// ---- in a file ----

namespace {

// A real settings file is a few KB; anything larger is not one the game wrote.
constexpr off_t kMaxFileSize = 1 << 20;
// Values the game keeps without knowing them are ones it could have written itself.
constexpr int kMaxKeptDepth = 32;
constexpr size_t kMaxKeptValue = 64 * 1024;

std::string errorText(int err) {
    return std::strerror(err);
}

// Renames within one folder unless the new name is taken.
int renameNoReplaceAt(int folder, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
#else // one process a store there (the browser's), so a look first is enough
    struct stat st;
    if (::fstatat(folder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return errno = EEXIST, -1;
    return ::renameat(folder, from, folder, to);
#endif
}

// Sets the bad settings file at `path` aside as the first free "<name>.corrupt-<n>" beside the file
// itself, moving it, or with `keepInPlace` leaving it where it is too (a hard link, else a copy of
// `text`). An older kept-aside file is never replaced. Answers the new name, or "" when nothing could be
// set aside.
std::string setAside(const std::string& path, bool keepInPlace, const std::string& text = {}) {
    FileTarget target(path);
    if (!target.ok() || !target.exists() || !S_ISREG(target.entry().st_mode)) return "";
    const int folder = target.folder();
    const char* file = target.name().c_str();
    for (int n = 1; n < 1000; ++n) {
        const std::string suffix = ".corrupt-" + std::to_string(n), aside = target.name() + suffix;
        if (::linkat(folder, file, folder, aside.c_str(), 0) == 0) {
            if (!keepInPlace && ::unlinkat(folder, file, 0) != 0) return "";
            ::fsync(folder);
            return target.where() + suffix;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system.
        if (keepInPlace) {
            int fd =
                ::openat(folder, aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) return "";
            bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(fd) == 0;
            ::close(fd);
            if (!ok) return (void)::unlinkat(folder, aside.c_str(), 0), "";
        } else if (renameNoReplaceAt(folder, file, aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return "";
        }
        ::fsync(folder);
        return target.where() + suffix;
    }
    return "";
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// One member of the stored object, its value not yet read.
struct Member {
    std::string_view key, value;
    int depth = 0; // how deep arrays and objects nest in the value
};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the string starting at `at` (after its closing quote), or npos.
size_t skipString(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Splits the text of a JSON object into its members without reading their values, so that a value
// that cannot be read, or is nested too deep to keep, costs only itself. False when the text is not
// a whole object. Nothing here recurses, so no depth of nesting can overflow the stack.
bool splitObject(std::string_view text, std::vector<Member>& members) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && isJsonSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (i == text.size() || text[i] != '{') return false;
    ++i;
    skipSpace();
    if (i < text.size() && text[i] == '}') {
        ++i;
        skipSpace();
        return i == text.size();
    }
    for (;;) {
        if (i == text.size() || text[i] != '"') return false;
        size_t keyEnd = skipString(text, i);
        if (keyEnd == std::string_view::npos) return false;
        Member m;
        m.key = text.substr(i, keyEnd - i);
        i = keyEnd;
        skipSpace();
        if (i == text.size() || text[i] != ':') return false;
        ++i;
        skipSpace();
        size_t valueStart = i;
        int level = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == '"') {
                i = skipString(text, i);
                if (i == std::string_view::npos) return false;
                continue;
            }
            if (level == 0 && (c == ',' || c == '}')) break;
            if (c == '[' || c == '{') m.depth = std::max(m.depth, ++level);
            if (c == ']' || c == '}') --level;
            ++i;
        }
        if (i == text.size()) return false;
        size_t valueEnd = i;
        while (valueEnd > valueStart && isJsonSpace(text[valueEnd - 1]))
            --valueEnd;
        m.value = text.substr(valueStart, valueEnd - valueStart);
        members.push_back(m);
        if (text[i++] == '}') break;
        skipSpace();
    }
    skipSpace();
    return i == text.size();
}

} // namespace

// ---- locks only this user can take ----

namespace {

// How long a writer waits for its turn: many saves' worth, short enough to play on.
constexpr std::chrono::milliseconds kTurnWait{2000};

// The user's own folder for lock files, one no other user may write, made where need be: an open
// descriptor, or -1 when none can be had. A name another user took first is passed over.
int privateFolder() {
    auto ownFolder = [](const std::string& base, const std::string& name) {
        int in = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (in < 0) return -1;
        ::mkdirat(in, name.c_str(), 0700);
        int fd = ::openat(in, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(in);
        struct stat st;
        if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022))) {
            ::close(fd);
            fd = -1;
        }
        return fd;
    };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        if (int fd = ownFolder(runtime, "toyphone"); fd >= 0) return fd;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    const std::string name = "toyphone-" + std::to_string(::geteuid());
    for (int n = 0; n < 10; ++n)
        if (int fd = ownFolder(base, n ? name + "-" + std::to_string(n) : name); fd >= 0) return fd;
    return -1;
}

// The lock files' name for a settings file: every path to the same file gives the same one.
std::string lockName(const std::string& path) {
    std::error_code ec;
    std::string file = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) file = path;
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : file)
        hash = (hash ^ c) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

enum class Take { Held, Busy, NoLocks };

#ifndef __EMSCRIPTEN__
// One try at the lock file `name` in `folder`: an flock on it, which the kernel lets go of however
// the process ends. Held gives its descriptor.
Take tryTake(int folder, const std::string& name, int& held) {
    for (;;) {
        int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return Take::NoLocks;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before may have removed the file as it let go: then the lock is on a new one.
            struct stat mine, named;
            if (::fstat(fd, &mine) == 0 &&
                ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
                held = fd;
                return Take::Held;
            }
            ::close(fd);
            continue;
        }
        const int err = errno;
        ::close(fd);
        if (err == EINTR) continue;
        return err == EWOULDBLOCK ? Take::Busy : Take::NoLocks; // else no locks on this file system
    }
}

const char* const kLockSuffix = "";
#else
// Node has no flock: the lock file is made only if missing and holds its maker's process id; one whose
// maker is gone is stale. A page in a browser has no processes to take turns with.
// clang-format off
EM_JS(int, hostProcessId, (), { return typeof process !== 'undefined' && process.pid ? process.pid : 0; });
EM_JS(int, hostProcessAlive, (int pid), {
    try {
        process.kill(pid, 0);
        return 1;
    } catch (e) {
        return e.code === 'EPERM' ? 1 : 0;
    }
});
// clang-format on

Take tryTake(int folder, const std::string& name, int& held) {
    const int me = hostProcessId();
    if (me == 0) return Take::NoLocks;
    for (int tries = 0; tries < 3; ++tries) {
        int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const std::string pid = std::to_string(me) + "\n";
            if (::write(fd, pid.data(), pid.size()) != ssize_t(pid.size())) {
                ::close(fd);
                ::unlinkat(folder, name.c_str(), 0);
                return Take::NoLocks;
            }
            held = fd;
            return Take::Held;
        }
        if (errno != EEXIST) return Take::NoLocks;
        char text[32] = {};
        int in = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in >= 0) {
            (void)::read(in, text, sizeof text - 1);
            ::close(in);
        }
        const int holder = std::atoi(text);
        if (holder > 0 && hostProcessAlive(holder)) return Take::Busy;
        ::unlinkat(folder, name.c_str(), 0); // its maker is gone
    }
    return Take::Busy;
}

const char* const kLockSuffix = ".pid";
#endif

// Waiting for a lock another game holds. Trying now and then alone starves a waiter while the holder
// writes again and again: the lock is free only for the moment between two writes, and the holder,
// already running, is back first. So a waiter marks itself with a shared lock on "<lock>.wait" and
// tries every half millisecond, and a holder letting go that sees the mark gives way: it returns once
// the waiter took the lock (or no one waits any more), or after 5 ms. The ".wait" file stays: an
// empty file beside the lock's, in the user's own lock folder.
class LockWaiter {
  public:
    LockWaiter(int folder, const std::string& name) {
#ifndef __EMSCRIPTEN__ // a page has no other games to wait for, and Node no flock
        mark_ = ::openat(folder, (name + ".wait").c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
#else
        (void)folder, (void)name;
#endif
    }
    ~LockWaiter() {
        if (mark_ >= 0) ::close(mark_);
    }
    LockWaiter(const LockWaiter&) = delete;
    LockWaiter& operator=(const LockWaiter&) = delete;

    void wait(std::chrono::microseconds left) {
        // Marked again on every wait: a holder looking for the mark holds the file for a moment.
        if (mark_ >= 0 && !marked_) marked_ = ::flock(mark_, LOCK_SH | LOCK_NB) == 0;
        std::this_thread::sleep_for(std::min(left, std::chrono::microseconds(500)));
    }

    // Whether a game waits for the lock `name` in `folder`.
    static bool othersWait(int folder, const std::string& name) {
        int fd = ::openat(folder, (name + ".wait").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }

  private:
    int mark_ = -1;
    bool marked_ = false;
};

// After letting go of a lock another game waits for, so this game's next write cannot take it back
// first: back once the lock is taken again (its file is there) or no one waits, or after 5 ms.
void giveWay(int folder, const std::string& name) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    struct stat st;
    while (std::chrono::steady_clock::now() < until &&
           ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
           LockWaiter::othersWait(folder, name))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

} // namespace

SettingsLock::SettingsLock(const std::string& settingsPath, Kind kind, std::chrono::milliseconds wait) {
    folder_ = privateFolder();
    if (folder_ < 0) return;
    name_ = lockName(settingsPath) + (kind == Kind::Window ? ".window" : ".write") + kLockSuffix;
    const auto until = std::chrono::steady_clock::now() + wait;
    std::optional<LockWaiter> waiter;
    for (;;) {
        const Take take = tryTake(folder_, name_, fd_);
        if (take == Take::Held) {
            state_ = State::Held;
            return;
        }
        if (take == Take::NoLocks) return;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            state_ = State::Busy;
            return;
        }
        if (!waiter) waiter.emplace(folder_, name_);
        waiter->wait(std::chrono::duration_cast<std::chrono::microseconds>(until - now));
    }
}

SettingsLock::~SettingsLock() {
    if (fd_ >= 0) {
        const bool waited = LockWaiter::othersWait(folder_, name_);
        ::unlinkat(folder_, name_.c_str(), 0); // while still held, so the next holder's is a new file
        ::close(fd_);
        if (waited) giveWay(folder_, name_);
    }
    if (folder_ >= 0) ::close(folder_);
}

SettingsClaim::SettingsClaim(const std::string& path)
    : lock_(path, SettingsLock::Kind::Window, std::chrono::milliseconds(0)) {}

// ---- in a file ----

FileSettings::FileStamp FileSettings::stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// What was found at the settings path.
struct FileSettings::Reading {
    enum Found { Missing, Document, Unusable, Moved } found = Missing;
    std::string problem;           // Unusable, Moved: what is wrong with the file
    nlohmann::json object;         // Document: every member that could be kept
    std::vector<std::string> lost; // Document: keys whose values could not be read or kept
    std::string text;              // Document: the file as read
    FileStamp stamp;
};

FileSettings::Reading FileSettings::read() const {
    Reading r;
    // Where the file is and what it is, before it is opened: opening a pipe for reading waits for a
    // writer, and a device may never end.
    FileTarget target(path_);
    if (!target.ok() || !target.exists()) {
        if (target.ok() || target.errorNumber() == ENOENT) return r; // first run
        r.found = Reading::Unusable;
        r.problem = "cannot be read (" + target.error() + ")";
        return r;
    }
    struct stat st = target.entry();
    if (!S_ISREG(st.st_mode)) {
        r.found = Reading::Unusable;
        r.problem = std::string("is ") + kindOf(st.st_mode);
        return r;
    }
    if (st.st_size > kMaxFileSize) {
        r.found = Reading::Moved;
        r.problem = "is larger than 1 MiB, so not a settings file the game wrote";
        return r;
    }
    // O_NONBLOCK and O_NOFOLLOW: something swapped in since the check is refused, not waited on.
    int fd = ::openat(target.folder(), target.name().c_str(),
                      O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.found = Reading::Unusable;
        r.problem = "cannot be read (" + errorText(errno) + ")";
        return r;
    }
    r.stamp = stampOf(st);
    char buf[4096];
    int err = 0;
    while (r.text.size() <= static_cast<size_t>(kMaxFileSize)) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        r.text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (err) {
        r.found = Reading::Unusable;
        r.problem = "cannot be read (" + errorText(err) + ")";
        return r;
    }
    if (r.text.size() > static_cast<size_t>(kMaxFileSize)) {
        r.found = Reading::Moved;
        r.problem = "is larger than 1 MiB, so not a settings file the game wrote";
        return r;
    }

    std::vector<Member> members;
    if (!splitObject(r.text, members)) {
        r.found = Reading::Moved;
        auto whole = nlohmann::json::parse(r.text, nullptr, false);
        r.problem = whole.is_discarded() ? "is not valid JSON" : "does not hold a JSON object";
        return r;
    }
    r.found = Reading::Document;
    r.object = nlohmann::json::object();
    for (const Member& m : members) {
        auto key = nlohmann::json::parse(m.key, nullptr, false);
        if (!key.is_string()) {
            r.lost.push_back(std::string(m.key));
            continue;
        }
        const std::string& name = key.get_ref<const std::string&>();
        auto value = m.depth > kMaxKeptDepth ? nlohmann::json(nlohmann::json::value_t::discarded)
                                             : nlohmann::json::parse(m.value, nullptr, false);
        if (value.is_discarded() || value.dump().size() > kMaxKeptValue) {
            r.object.erase(name); // a later member of the same name replaces an earlier one
            r.lost.push_back(name);
            continue;
        }
        r.object[name] = std::move(value);
    }
    return r;
}

FileSettings::FileSettings(std::string path) : path_(std::move(path)) {
    // In its turn, since a file without the values it lost is written at once.
    SettingsLock turn(path_, SettingsLock::Kind::Write, kTurnWait);
    if (turn.state() == SettingsLock::State::Busy)
        lockedOut();
    else
        removeStaleTemporaries(path_);
    adopt(read());
}

void FileSettings::lockedOut() {
    writable_ = false;
    warn("settings file " + path_ +
         " is held by another game that does not let go of it; the game plays with its values in memory");
}

void FileSettings::adopt(Reading r) {
    const std::string shown = "settings file " + path_ + " ";
    switch (r.found) {
    case Reading::Missing:
        return;
    case Reading::Unusable:
        writable_ = false;
        warn(shown + r.problem + "; the game plays with its values in memory and leaves that path alone");
        return;
    case Reading::Moved: {
        stamp_ = {};
        if (!writable_) return; // held by another game: defaults for this run, and nothing moved
        std::string aside = setAside(path_, false);
        if (aside.empty()) {
            writable_ = false;
            warn(shown + r.problem + "; using defaults, and it is left untouched: changes will not be saved");
        } else {
            warn(shown + r.problem + "; using defaults, the bad file is kept as " + aside);
        }
        return;
    }
    case Reading::Document:
        break;
    }
    doc_->object = std::move(r.object);
    stamp_ = r.stamp;
    if (r.lost.empty() || !writable_) return;
    std::string keys;
    for (size_t i = 0; i < r.lost.size() && i < 3; ++i)
        keys += (i ? ", " : "") + quoteToken(r.lost[i]);
    if (r.lost.size() > 3) keys += ", ...";
    bool one = r.lost.size() == 1;
    std::string what = shown + "has " + std::to_string(r.lost.size()) + (one ? " value" : " values") +
                       " that cannot be read or kept (" + keys + "), which " +
                       (one ? "takes its default" : "take their defaults");
    std::string aside = setAside(path_, true, r.text);
    if (aside.empty()) {
        writable_ = false;
        warn(what + "; the file cannot be kept aside, so it is left untouched: changes will not be saved");
        return;
    }
    warn(what + "; the original file is kept as " + aside);
    // Written again at once without them, so the next start does not set the same file aside again.
    writeDocument();
}

void FileSettings::storeInt(const std::string& key, int value) {
    MemorySettings::storeInt(key, value);
    save(key);
}

void FileSettings::storeBool(const std::string& key, bool value) {
    MemorySettings::storeBool(key, value);
    save(key);
}

void FileSettings::save(const std::string& key) {
    if (!writable_) return;
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    SettingsLock turn(path_, SettingsLock::Kind::Write, kTurnWait);
    if (turn.state() == SettingsLock::State::Busy) return lockedOut();
    // Another game wrote the file since: this write changes only its own key in what is there now.
    FileTarget now(path_);
    if (!now.ok() || (now.exists() && !(stampOf(now.entry()) == stamp_))) {
        nlohmann::json mine = doc_->object[key];
        adopt(read());
        if (!writable_) return;
        doc_->object[key] = std::move(mine);
    }
    writeDocument();
}

void FileSettings::writeDocument() {
    // A key that is not UTF-8 is written with replacement characters rather than not at all.
    std::string data = doc_->object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!replaceFile(path_, data, error)) {
        warn("settings file " + path_ + " could not be saved (" + error +
             "); the change is kept for this run only");
        return;
    }
    FileTarget written(path_);
    if (written.ok() && written.exists()) stamp_ = stampOf(written.entry());
}

std::string defaultSettingsPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/toyphone/settings.json";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    if (base.empty()) return "settings.json";
    return base + "/.local/share/toyphone/settings.json";
}

namespace {
MemorySettings& processSettings() {
    static MemorySettings store;
    return store;
}
std::atomic<Settings*> currentSettings{nullptr};
} // namespace

Settings& settings() {
    Settings* s = currentSettings.load(std::memory_order_acquire);
    return s ? *s : processSettings();
}

void setSettings(Settings* s) {
    currentSettings.store(s, std::memory_order_release);
}

} // namespace engine

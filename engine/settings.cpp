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
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

void syncFolder(const std::string& file) {
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Sets a bad settings file aside as the first free "<name>.corrupt-<n>", moving it, or with
// `keepInPlace` leaving it where it is too (a hard link, else a copy of `text`). An older kept-aside
// file is never replaced. Answers the new name, or "" when nothing could be set aside.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else // one process a store there (the browser's), so a look first is enough
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return errno = EEXIST, -1;
    return ::rename(from.c_str(), to.c_str());
#endif
}

std::string setAside(const std::string& file, bool keepInPlace, const std::string& text = {}) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = file + ".corrupt-" + std::to_string(n);
        if (::link(file.c_str(), aside.c_str()) == 0) {
            if (!keepInPlace && ::unlink(file.c_str()) != 0) return "";
            syncFolder(file);
            return aside;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system.
        if (keepInPlace) {
            int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) return "";
            bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(fd) == 0;
            ::close(fd);
            if (!ok) return (void)::unlink(aside.c_str()), "";
        } else if (renameNoReplace(file, aside) != 0) {
            if (errno == EEXIST) continue;
            return "";
        }
        syncFolder(file);
        return aside;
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

namespace {

// Writers of one settings folder take turns (an advisory lock on the folder, so no file of its own).
class FolderLock {
  public:
    explicit FolderLock(const std::string& file) {
        std::filesystem::path folder = std::filesystem::path(file).parent_path();
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

} // namespace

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
    // The type first: opening a pipe for reading waits for a writer, and a device may never end.
    struct stat st;
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno == ENOENT) return r; // first run
        r.found = Reading::Unusable;
        r.problem = "cannot be read (" + errorText(errno) + ")";
        return r;
    }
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
    int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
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

FileSettings::FileSettings(std::string path) : path_(std::move(path)), file_(linkTarget(path_)) {
    FolderLock lock(file_); // a file without the values it lost is written at once
    removeStaleTemporaries(file_);
    adopt(read());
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
        std::string aside = setAside(file_, false);
        if (aside.empty()) {
            writable_ = false;
            warn(shown + r.problem + "; using defaults, and it is left untouched: changes will not be saved");
        } else {
            warn(shown + r.problem + "; using defaults, the bad file is kept as " + aside);
        }
        stamp_ = {};
        return;
    }
    case Reading::Document:
        break;
    }
    doc_->object = std::move(r.object);
    stamp_ = r.stamp;
    if (r.lost.empty()) return;
    std::string keys;
    for (size_t i = 0; i < r.lost.size() && i < 3; ++i)
        keys += (i ? ", " : "") + quoteToken(r.lost[i]);
    if (r.lost.size() > 3) keys += ", ...";
    bool one = r.lost.size() == 1;
    std::string what = shown + "has " + std::to_string(r.lost.size()) + (one ? " value" : " values") +
                       " that cannot be read or kept (" + keys + "), which " +
                       (one ? "takes its default" : "take their defaults");
    std::string aside = setAside(file_, true, r.text);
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
    std::filesystem::path folder = std::filesystem::path(file_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    FolderLock lock(file_);
    // Another game wrote the file since: this write changes only its own key in what is there now.
    struct stat st;
    if (::stat(file_.c_str(), &st) == 0 && !(stampOf(st) == stamp_)) {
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
    if (!replaceFile(file_, data, error)) {
        warn("settings file " + path_ + " could not be saved (" + error +
             "); the change is kept for this run only");
        return;
    }
    struct stat st;
    if (::stat(file_.c_str(), &st) == 0) stamp_ = stampOf(st);
}

// ---- one window at a time ----

SettingsClaim::SettingsClaim(const std::string& path) {
    std::error_code ec;
    std::string file = std::filesystem::weakly_canonical(linkTarget(path), ec).string();
    if (ec) file = linkTarget(path);
    // An abstract socket named after the file: no file to leave behind, gone when the process is.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : file)
        hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    int len = std::snprintf(name, sizeof name, "%ctoyphone-settings-%016llx", '\0',
                            static_cast<unsigned long long>(hash));
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return; // no sockets: play rather than refuse
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name, static_cast<size_t>(len));
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr),
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(len))) != 0) {
        held_ = errno != EADDRINUSE;
        ::close(fd_);
        fd_ = -1;
    }
}

SettingsClaim::~SettingsClaim() {
    if (fd_ >= 0) ::close(fd_);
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

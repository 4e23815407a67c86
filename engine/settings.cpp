#include "engine/settings.h"

#include "engine/log.h"
#include "engine/recorder.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string errorText(int err) {
    return std::strerror(err);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A rename is only durable once the folder holding the name is synced too.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves a bad settings file to the first free "<name>.corrupt-<n>"; link() never replaces an existing
// file, so an older kept-aside file is never lost. Answers the new name, or "" if it stayed in place.
std::string moveAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) return "";
            syncFolder(std::filesystem::path(path).parent_path());
            return aside;
        }
        if (errno == EEXIST) continue;
        // No hard links here (a folder in the way, or a file system without them): rename instead.
        struct stat st;
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            syncFolder(std::filesystem::path(path).parent_path());
            return aside;
        }
        return "";
    }
    return "";
}

// Reads the whole file; false with errno set when it cannot be read.
bool readAll(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace

FileSettings::FileSettings(std::string path) : path_(std::move(path)) {
    load();
}

void FileSettings::load() {
    std::string text;
    std::string problem;
    if (!readAll(path_, text)) {
        if (errno == ENOENT) return; // first run
        problem = "cannot be read (" + errorText(errno) + ")";
    } else {
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded())
            problem = "is not valid JSON";
        else if (!parsed.is_object())
            problem = "does not hold a JSON object";
        else
            doc_->object = std::move(parsed);
    }
    if (problem.empty()) return;
    std::string aside = moveAside(path_);
    if (aside.empty()) {
        writable_ = false;
        warn("settings file " + path_ + " " + problem +
             "; using defaults, and it is left untouched: changes will not be saved");
    } else {
        warn("settings file " + path_ + " " + problem + "; using defaults, the bad file is kept as " + aside);
    }
}

void FileSettings::storeInt(const std::string& key, int value) {
    MemorySettings::storeInt(key, value);
    save();
}

void FileSettings::storeBool(const std::string& key, bool value) {
    MemorySettings::storeBool(key, value);
    save();
}

void FileSettings::save() {
    if (!writable_) return;
    std::filesystem::path target(path_);
    std::filesystem::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    std::string tmp = path_ + ".tmp";
    std::string data = doc_->object.dump(2) + "\n";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        warn("settings file " + path_ + " could not be saved (" + errorText(err) +
             "); the change is kept for this run only");
        return;
    }
    syncFolder(folder);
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

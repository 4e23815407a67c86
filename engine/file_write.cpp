#include "engine/file_write.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string_view>
#include <unistd.h>

namespace engine {

namespace {

// write() may take only part of the data: if 4 of 10 bytes go through, the next round sends the
// other 6. Empty data succeeds without a call.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, so one is supplied for the caller to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

constexpr const char* kTempMark = ".tmp-";
// A write is over long before its temporary file is this old (seconds since it was last written).
constexpr time_t kStaleAfter = 60;
// The kernel's own limit for a chain of links.
constexpr int kMaxLinks = 40;

// A fresh name for each try: the process, a counter and six random digits, so neither another process
// nor a name planted in advance can be the one opened.
std::string tempName(const std::string& base) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    char tail[48];
    std::snprintf(tail, sizeof tail, "%ld-%u-%06u", static_cast<long>(::getpid()), counter++,
                  static_cast<unsigned>(rng() % 1000000));
    return base + kTempMark + tail;
}

// Whether `tail` is exactly what tempName puts after the mark; `pid` is then its process.
bool isTempTail(std::string_view tail, long& pid) {
    auto number = [&](size_t least, size_t most, bool leadingZero) {
        size_t n = 0;
        while (n < tail.size() && tail[n] >= '0' && tail[n] <= '9')
            ++n;
        bool ok = n >= least && n <= most && (leadingZero || tail[0] != '0');
        std::string_view digits = tail.substr(0, n);
        tail.remove_prefix(n);
        return ok ? digits : std::string_view{};
    };
    std::string_view process = number(1, 9, false);
    if (process.empty() || !tail.starts_with('-')) return false;
    tail.remove_prefix(1);
    if (number(1, 10, true).empty() || !tail.starts_with('-')) return false;
    tail.remove_prefix(1);
    if (number(6, 6, true).empty() || !tail.empty()) return false;
    pid = std::strtol(std::string(process).c_str(), nullptr, 10);
    return true;
}

// A link in a folder everyone may write, sticky so that only owners remove names, is followed only
// when it is this user's or the folder owner's: the rule of the kernel's fs.protected_symlinks.
bool mayFollow(int folder, const struct stat& link) {
    struct stat in;
    if (::fstat(folder, &in) != 0) return false;
    bool shared = (in.st_mode & S_ISVTX) && (in.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == in.st_uid;
}

} // namespace

bool FileTarget::fail(int err, std::string text) {
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    errno_ = err;
    error_ = text.empty() ? std::strerror(err) : std::move(text);
    return false;
}

FileTarget::FileTarget(const std::string& path, Mode mode) : where_(path) {
    namespace fs = std::filesystem;
    auto split = [](const fs::path& p, std::string& name) {
        name = p.filename().string();
        return p.parent_path().empty() ? fs::path(".") : p.parent_path();
    };
    const fs::path start = split(path, name_);
    if (name_.empty() || name_ == "." || name_ == "..") {
        fail(EISDIR);
        return;
    }
    // The folders on the way are the kernel's to follow, with its own rules.
    folder_ = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        fail(errno);
        return;
    }
    int linkFolder = -1; // the folder of the link at the path, kept for the kernel's own follow
    const std::string linkName = name_;
    for (int hops = 0;; ++hops) {
        if (::fstatat(folder_, name_.c_str(), &entry_, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) fail(errno);
            break;
        }
        exists_ = true;
        if (!S_ISLNK(entry_.st_mode)) break;
        exists_ = false;
        if (hops == kMaxLinks) {
            fail(ELOOP);
            break;
        }
        if (!mayFollow(folder_, entry_)) {
            fail(EACCES, "a link another user made in a folder everyone may write");
            break;
        }
        char text[PATH_MAX];
        ssize_t n = ::readlinkat(folder_, name_.c_str(), text, sizeof text);
        if (n <= 0 || n == static_cast<ssize_t>(sizeof text)) {
            fail(n < 0 ? errno : ENAMETOOLONG);
            break;
        }
        const fs::path to(std::string(text, static_cast<size_t>(n)));
        where_ = (to.is_absolute() ? to : fs::path(where_).parent_path() / to).string();
        const fs::path next = split(to, name_);
        if (name_.empty() || name_ == "." || name_ == "..") {
            fail(EISDIR);
            break;
        }
        int nextFolder = to.is_absolute()
                             ? ::open(next.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : ::openat(folder_, next.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (nextFolder < 0) {
            fail(errno);
            break;
        }
        if (linkFolder < 0)
            linkFolder = folder_;
        else
            ::close(folder_);
        folder_ = nextFolder;
        throughLink_ = true;
    }
    if (linkFolder < 0) return;
    // The kernel follows the link itself: only the file it reaches, by its rules, is the target.
    if (ok() && (exists_ ? S_ISREG(entry_.st_mode) : mode == Create)) {
        int fd = exists_
                     ? ::openat(linkFolder, linkName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                     : ::openat(linkFolder, linkName.c_str(),
                                O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        struct stat reached;
        bool same = fd >= 0 && ::fstat(fd, &reached) == 0 &&
                    ::fstatat(folder_, name_.c_str(), &entry_, AT_SYMLINK_NOFOLLOW) == 0 &&
                    reached.st_dev == entry_.st_dev && reached.st_ino == entry_.st_ino;
        int err = errno;
        if (fd >= 0) ::close(fd);
        if (fd < 0)
            fail(err);
        else if (!same)
            fail(EAGAIN, "the link changed while it was followed");
        else
            exists_ = true;
    }
    ::close(linkFolder);
}

FileTarget::~FileTarget() {
    if (folder_ >= 0) ::close(folder_);
}

bool replaceFile(const std::string& path, const std::string& data, std::string& error) {
    FileTarget target(path, FileTarget::Create);
    if (!target.ok()) {
        error = target.error();
        return false;
    }
    const int folder = target.folder();
    const std::string& name = target.name();
    const bool exists = target.exists();
    const struct stat& old = target.entry();
    if (exists && !S_ISREG(old.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // A new file gets the usual bits less the umask; an existing one keeps its own.
    std::string tmp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        tmp = tempName(name);
        fd = ::openat(folder, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, data) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::renameat(folder, tmp.c_str(), folder, name.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlinkat(folder, tmp.c_str(), 0);
        error = std::strerror(err);
        return false;
    }
    ::fsync(folder); // the rename is only durable once the folder is synced too
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (name.empty()) return;
    int folder =
        ::open(p.parent_path().empty() ? "." : p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    // A link's temporary files are beside the file it leads to, in a folder that may be anyone's.
    struct stat st;
    int scan = -1;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        ::close(folder);
        return;
    }
    DIR* dir = (scan = ::dup(folder)) >= 0 ? ::fdopendir(scan) : nullptr;
    if (!dir) {
        if (scan >= 0) ::close(scan);
        ::close(folder);
        return;
    }
    const std::string prefix = name + kTempMark;
    const time_t staleBefore = std::time(nullptr) - kStaleAfter;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry = e->d_name;
        long pid = 0;
        if (!entry.starts_with(prefix) || !isTempTail(entry.substr(prefix.size()), pid)) continue;
        if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || st.st_mtime > staleBefore)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlinkat(folder, e->d_name, 0);
    }
    ::closedir(dir);
    ::close(folder);
}

} // namespace engine

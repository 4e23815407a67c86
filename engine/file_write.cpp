/*
 * Replaces files by writing a temporary one and renaming it over the target, and clears up
 * temporaries left by dead processes. replaceFile resolves links, opens the target's folder, and
 * does the remaining steps relative to that descriptor, so they stay in one directory even if its
 * path changes meanwhile. tempName puts the process id in the name, and removeStaleTemporaries
 * reads it back to tell whether the writer still exists.
 */
#include "engine/file_write.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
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

// The process id must follow this mark directly, as removeStaleTemporaries parses it there:
// "a.txt.tmp-812-3-55" yields 812.
constexpr const char* kTempMark = ".tmp-";

// A fresh name for each try: the process, a counter and a random part, so neither another process
// nor a name planted in advance can be the one opened.
std::string tempName(const std::string& base) {
    static std::atomic<unsigned> counter{0};
    // One generator per thread, because mt19937 can't be shared without a lock; the counter is
    // shared and therefore atomic.
    thread_local std::mt19937 rng{std::random_device{}()};
    return base + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rng() % 1000000);
}

} // namespace

std::string linkTarget(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    for (int hops = 0; hops < 40; ++hops) { // the kernel's own limit for a chain of links
        struct stat st;
        // A missing path ends the walk too, so a dangling link yields its absent target and
        // replaceFile creates the file there.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buf[PATH_MAX];
        ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0) break;
        fs::path to(std::string(buf, static_cast<size_t>(n)));
        // A relative link counts from the folder that holds it: a/b pointing to c/d becomes a/c/d.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

bool replaceFile(const std::string& path, const std::string& data, std::string& error) {
    namespace fs = std::filesystem;
    fs::path target(linkTarget(path));
    fs::path folderPath = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string name = target.filename().string();
    // Takes the error as a value because close() and unlinkat() may overwrite errno before it is
    // reported.
    auto fail = [&](int err) {
        error = std::strerror(err);
        return false;
    };

    int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return fail(errno);
    struct stat old;
    bool exists = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        ::close(folder);
        error = "not a regular file";
        return false;
    }
    // A new file gets the usual bits less the umask; an existing one keeps its own.
    std::string tmp;
    int fd = -1;
    // Only a name collision is worth another try. When replacing, the temporary stays private to
    // its owner until fchmod applies the old bits.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        tmp = tempName(name);
        fd = ::openat(folder, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int err = errno;
        ::close(folder);
        return fail(err);
    }
    // Contents and mode must reach the disk before the rename, or a crash could leave the target's
    // name on an incomplete file.
    bool ok = writeAll(fd, data) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    int err = errno;
    // close() can still report a write error; an earlier failure keeps its own code.
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::renameat(folder, tmp.c_str(), folder, name.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlinkat(folder, tmp.c_str(), 0);
        ::close(folder);
        return fail(err);
    }
    ::fsync(folder); // the rename is only durable once the folder is synced too
    ::close(folder);
    return true;
}

void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(linkTarget(path));
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = target.filename().string() + kTempMark;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        std::error_code typeError;
        // Zero and negative ids are skipped because kill() would take them as process groups.
        if (pid <= 0 || !it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        // Signal 0 only tests for existence. Just ESRCH proves the writer is gone; EPERM means it
        // runs under another user.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

} // namespace engine

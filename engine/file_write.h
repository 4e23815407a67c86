#pragma once
// Writing a file so that a reader, another writer or a crash only ever sees the old or the new whole
// file: a fresh temporary file of its own beside the target, written, synced and renamed over it.
#include <string>
#include <sys/stat.h>

namespace engine {

// Where the file at `path` really is: `path` itself, or, when its last part is a link, the file the
// kernel reaches by following it (an open through the link, so the system's own link rules hold),
// found by its folder and name there so that it can be replaced whole. A link another user made in a
// folder everyone may write (a sticky shared folder) is never followed, whatever the system's own
// setting for that. The folders on the way are opened by the kernel.
class FileTarget {
  public:
    enum Mode {
        Find,  // a link to nothing finds nothing
        Create // a link to nothing is followed by the kernel to make an empty file there
    };
    explicit FileTarget(const std::string& path, Mode mode = Find);
    ~FileTarget();
    FileTarget(const FileTarget&) = delete;
    FileTarget& operator=(const FileTarget&) = delete;

    // False with error() (and errorNumber()) when no file may be reached at the path.
    bool ok() const { return folder_ >= 0; }
    const std::string& error() const { return error_; }
    int errorNumber() const { return errno_; }
    // The folder (an open descriptor, owned) and the name in it; exists() tells whether there is
    // anything of that name, whose entry() is then its own status (never followed).
    int folder() const { return folder_; }
    const std::string& name() const { return name_; }
    bool exists() const { return exists_; }
    const struct stat& entry() const { return entry_; }
    bool throughLink() const { return throughLink_; }
    // The file's path as found (for messages): `path`, or where its link leads.
    const std::string& where() const { return where_; }

  private:
    bool fail(int err, std::string text = {});
    int folder_ = -1;
    std::string where_, name_, error_;
    int errno_ = 0;
    bool exists_ = false, throughLink_ = false;
    struct stat entry_ {};
};

// Replaces the regular file at FileTarget(path), or creates it, with `data`, keeping its permission
// bits. The temporary file is created new and exclusive (a name already taken, a link included, is
// never opened). False with the reason in `error`; the old file is then as it was.
bool replaceFile(const std::string& path, const std::string& data, std::string& error);

// Removes the temporary files replaceFile left beside `path` in processes that have since ended (killed
// in the middle of a write): only names of replaceFile's own exact pattern, only in the folder `path`
// is in (nothing when `path` is a link), only files of this user, only ones older than any write takes.
void removeStaleTemporaries(const std::string& path);

} // namespace engine

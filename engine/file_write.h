#pragma once
// Writing a file so that a reader, another writer or a crash only ever sees the old or the new whole
// file: a fresh temporary file of its own beside the target, written, synced and renamed over it.
#include <string>

namespace engine {

// Where writes to `path` land: the final target when `path` is a symbolic link (or a chain of them),
// else `path` itself.
std::string linkTarget(const std::string& path);

// Replaces the regular file at linkTarget(path), or creates it, with `data`, keeping its permission
// bits. The temporary file is created new and exclusive (a name already taken, a link included, is
// never opened). False with the reason in `error`; the old file is then as it was.
bool replaceFile(const std::string& path, const std::string& data, std::string& error);

// Removes the temporary files replaceFile left beside linkTarget(path) in processes that have since
// ended (killed in the middle of a write); another running writer's are left alone.
void removeStaleTemporaries(const std::string& path);

} // namespace engine

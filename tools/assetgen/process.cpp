/*
 * Starts a child program with its three standard streams on pipes, writes the input, collects both
 * outputs until they close, then reaps the child and keeps its wait status. findProgram gives the
 * path that runProgram expects, since the spawn call used here does no PATH search. A true result
 * from runProgram means only that the program started, so callers ask ok() whether it succeeded
 * and why() for a short reason.
 */
#include "process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool ProgramRun::ok() const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An empty first line falls through to the status, so a silent program that returned 3 gives "exit
// 3".
std::string ProgramRun::why() const {
    std::string line = err.substr(0, err.find('\n'));
    if (!line.empty()) return line;
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "killed";
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path p = std::filesystem::path(dirs.substr(start, end - start)) / name;
        // Empty PATH entries are skipped, so the current directory is not searched through them.
        if (end > start && access(p.c_str(), X_OK) == 0) return p.string();
        start = end + 1;
    }
    return "";
}

bool runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                ProgramRun& run, std::string& error) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps these ends out of children that other threads spawn meanwhile; an
    // inherited write end would hold back end-of-file. The dup2 copies below lose the flag, so the
    // child keeps just its 0, 1 and 2.
    if (pipe2(in, O_CLOEXEC) != 0) return error = std::strerror(errno), false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return error = std::strerror(errno), false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return error = std::strerror(errno), false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copies of the child's ends, or its own open write ends would keep
    // the reads below from ever seeing end-of-file.
    close(in[0]), close(out[1]), close(err[1]);
    if (rc != 0) {
        close(in[1]), close(out[0]), close(err[0]);
        return error = "cannot run " + program + ": " + std::strerror(rc), false;
    }
    // A line of text is far below a pipe's buffer, so it goes in whole before the replies are read;
    // a program that quits early must not kill the generator with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    for (size_t done = 0; done < input.size();) {
        ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Closing stdin is how the child learns that the input is complete.
    close(in[1]);
    // Both outputs are polled together, because a child blocked on a full stderr pipe would never
    // finish stdout.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    char buf[65536];
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // A negative descriptor makes poll ignore the slot while the other stream drains.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

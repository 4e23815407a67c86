#include "voice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* kProgram = "text2wave";
const char* kInstallHint = "install the packages festival and festvox-us-slt-hts (scripts/deps.sh does)";

// What one run of the program gave back.
struct Run {
    std::string out, err;
    int status = -1;
};

// Runs program with argv (no shell), feeding input on stdin and collecting stdout and stderr.
bool runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                Run& run, std::string& error) {
    int in[2], out[2], err[2];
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
    close(in[1]);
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

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// 16-bit PCM RIFF wave (the first channel) into samples; rate 0 when it is not one.
synth::Samples decodeWave(const std::string& b, int& rate) {
    rate = 0;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        size_t size = le32(b, at + 4), body = at + 8;
        size = std::min(size, b.size() - body);
        // Written to a pipe, the header cannot know the data's length and says 0: the rest is data.
        if (id == "data" && size == 0) size = b.size() - body;
        if (id == "fmt " && size >= 16) {
            if (le16(b, body) != 1) return {}; // not plain PCM
            channels = le16(b, body + 2);
            rate = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || bits != 16 || rate <= 0) break;
            synth::Samples s;
            size_t step = 2 * static_cast<size_t>(channels);
            for (size_t i = body; i + 2 <= body + size; i += step)
                s.push_back(static_cast<float>(static_cast<int16_t>(le16(b, i))) / 32768.0f);
            return s;
        }
        at = body + size + (size & 1);
    }
    rate = 0;
    return {};
}

bool plainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

} // namespace

std::string speechProgram(std::string& error) {
    static std::once_flag once;
    static std::string found;
    std::call_once(once, [] {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::filesystem::path p = std::filesystem::path(dirs.substr(start, end - start)) / kProgram;
            if (end > start && access(p.c_str(), X_OK) == 0) {
                found = p.string();
                break;
            }
            start = end + 1;
        }
    });
    if (found.empty())
        error = std::string("the speech program ") + kProgram + " is not on PATH: " + kInstallHint;
    return found;
}

synth::Samples speak(const std::string& text, const VoiceStyle& style, std::string& error) {
    std::string program = speechProgram(error);
    if (program.empty()) return {};
    if (!plainName(style.voice)) {
        error = "speech voice name '" + style.voice + "' is not a plain name";
        return {};
    }
    if (!(style.speed > 0.2 && style.speed < 5)) {
        error = "speech speed out of range";
        return {};
    }
    // The voice and its rate are set in the program's own command language; only the checked name
    // and a number go into it, the words travel on stdin.
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.3f", style.speed);
    std::string setup = "(begin (voice_" + style.voice + ") (set! hts_engine_params (cons (list \"-r\" " +
                        rate + ") hts_engine_params)))";
    Run run;
    if (!runProgram(program, {"-eval", setup, "-o", "-"}, text + "\n", run, error)) return {};
    int waveRate = 0;
    synth::Samples raw = decodeWave(run.out, waveRate);
    if (raw.empty()) {
        std::string why = run.err.substr(0, run.err.find('\n'));
        if (why.empty())
            why = WIFEXITED(run.status) ? "exit " + std::to_string(WEXITSTATUS(run.status)) : "killed";
        error = std::string(kProgram) + " gave no speech for '" + text + "' with voice " + style.voice +
                " (" + why + "; " + kInstallHint + ")";
        return {};
    }
    // Played back faster by the shift, the voice rises in pitch and its formants with it (a smaller
    // speaker), the way a child's voice differs from an adult's.
    double sourceRate = waveRate * std::pow(2.0, style.shift / 12.0);
    return synth::resample(raw, static_cast<int>(std::lround(sourceRate)), synth::kRate);
}

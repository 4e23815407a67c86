// Outside programs the generator runs (the speech program, the recogniser): found on PATH, started
// without a shell, fed on stdin, their output collected. Each call is its own process, so callers on
// several threads run side by side.
#pragma once

#include <string>
#include <vector>

// What one run of a program gave back.
struct ProgramRun {
    std::string out, err;
    int status = -1; // as waitpid reports it
    bool ok() const; // exited with 0
    // The first line the program wrote to stderr, or how it ended.
    std::string why() const;
};

// The full path of `name` on PATH, or empty.
std::string findProgram(const std::string& name);

// Runs program with args (no shell), feeding input on stdin. False with error when it cannot start.
bool runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                ProgramRun& run, std::string& error);

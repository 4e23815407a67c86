#pragma once
// What the window test and the window benchmark ask of the shell: a command's standard output, and
// where a tool is installed.
#include <cstdio>
#include <string>

namespace shell {

inline std::string output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// The tool's path, "" when it is not installed.
inline std::string which(const char* tool) {
    std::string p = output("command -v " + std::string(tool) + " 2>/dev/null");
    return p.substr(0, p.find('\n'));
}

} // namespace shell

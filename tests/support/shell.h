#pragma once
// What the window test and the window benchmark ask of the shell and of an X display: a command's
// standard output, where a tool is installed, a free display for an Xvfb, and the game's window on it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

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

// A display number from `first` on that no X server holds.
inline int freeDisplay(int first) {
    while (std::filesystem::exists("/tmp/.X" + std::to_string(first) + "-lock"))
        ++first;
    return first;
}

// Whether the X server of `display` takes connections yet.
inline bool displayUp(int display) {
    return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display));
}

// The process that holds `display` (its lock file names it), 0 while none does. Two tests that start an
// Xvfb at the same moment can pick the same free number; only the one named here got it.
inline long displayHolder(int display) {
    long pid = 0;
    if (FILE* f = std::fopen(("/tmp/.X" + std::to_string(display) + "-lock").c_str(), "r")) {
        if (std::fscanf(f, "%ld", &pid) != 1) pid = 0;
        std::fclose(f);
    }
    return pid;
}

// xdotool's answer to `args` on `display`.
inline std::string xdotool(int display, const std::string& args) {
    return output("DISPLAY=:" + std::to_string(display) + " xdotool " + args + " 2>/dev/null");
}

// The first window named `name` on `display`, "" while there is none.
inline std::string findWindow(int display, const std::string& name) {
    std::string win = xdotool(display, "search --name '" + name + "'");
    return win.substr(0, win.find('\n'));
}

// A window's width and height in pixels, {0, 0} when xdotool does not know it.
inline std::pair<int, int> windowSize(int display, const std::string& win) {
    std::string geo = xdotool(display, "getwindowgeometry --shell " + win);
    auto field = [&](const std::string& name) {
        size_t at = geo.find(name + "=");
        return at == std::string::npos ? 0 : std::atoi(geo.c_str() + at + name.size() + 1);
    };
    return {field("WIDTH"), field("HEIGHT")};
}

} // namespace shell

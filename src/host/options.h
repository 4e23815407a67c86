#pragma once
// The command line of the game binary.
#include "engine/math.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct Options {
    bool headless = false;
    std::string script;
    std::string trace; // "-" = standard output
    std::string shots;
    std::string settings;
    std::string record; // window: write the session's input as a replay script
    std::optional<engine::Size> frame;
    std::optional<uint32_t> seed; // headless default 0; the window picks one
    bool showAds = false;         // window: stand-ins for every ad (default: the ad-free game)
    bool verbose = false;         // echo the game's log lines to stderr
    bool help = false;
    bool version = false;
    std::optional<uint32_t> monkey; // --monkey SEED: random input headless instead of a script
    uint64_t events = 1000;         // --events N: how many the monkey plays
    std::string monkeyLaunch;       // --monkey-launch FILE: one monkey launch, started by the monkey
};

struct OptionsResult {
    Options options;
    std::string error; // empty when the line was good
};

OptionsResult parseOptions(int argc, const char* const* argv);
const char* usage();
// What --help prints: the usage, then the description, keys, files, environment and exit status.
const char* helpText();

// What --version prints: "toyphone VERSION" and a newline.
const char* versionText();

// "WxH" with both sides 1 to 16384 pixels.
std::optional<engine::Size> parseFrame(const std::string& text);

// The asset folder: $TOYPHONE_ASSETS, else the one found from the binary's own place (an installed
// game's data folder, or the build's assets beside bin/), else the configured prefix's.
std::string assetDirectory();

} // namespace host

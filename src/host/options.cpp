/*
 * Turns the command line into an Options record, supplies the help and version texts, and finds
 * the asset folder. parseOptions walks the words once, left to right; rules between options wait
 * until the walk is over, since options may come in any order. A bad word ends the walk at once
 * with a message, so the options next to a non-empty error may be incomplete. Nothing here prints
 * or exits: texts and errors go back to the caller. assetDirectory stands apart from the parse and
 * looks at the environment and the file system on each call.
 */
#include "host/options.h"

#include "engine/text.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace host {

namespace {

// Takes the whole string or fails: from_chars skips no white space and reads no sign here, so "",
// "-1" and " 5" fail, "12x" fails on the leftover "x", and 4294967296 fails as out of range. After
// a false answer `out` may still have been written ("12x" leaves 12), so callers must not use it.
bool parseUnsigned(const std::string& s, uint32_t& out) {
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && err == std::errc() && end == s.data() + s.size();
}

} // namespace

// The text is one literal with static storage: the pointer stays good for the whole run and nobody
// frees it. helpText starts with it, so an option described here shows up in --help as well.
const char* usage() {
    return "usage: toyphone [--trace FILE] [--record FILE] [--show-ads] [--frame WxH] [--seed N] [--settings "
           "FILE]\n"
           "       toyphone --headless --script FILE [--trace FILE] [--shots DIR] [--frame WxH] [--seed N]\n"
           "                [--settings FILE]\n"
           "       toyphone --monkey SEED [--events N] [--trace FILE] [--frame WxH] [--settings FILE]\n"
           "  --headless       no window and no sound: replay the script on a virtual clock\n"
           "  --script FILE    the replay script to play\n"
           "  --trace FILE     write every effect of the game as JSON Lines ('-' = standard output)\n"
           "  --shots DIR      where 'shot NAME' writes NAME.png\n"
           "  --frame WxH      the device frame in pixels (headless default 1080x1920)\n"
           "  --seed N         seeds every random source\n"
           "  --settings FILE  the stored-settings file\n"
           "  --record FILE    write the window session's touches and keys as a replay script\n"
           "  --show-ads       the window shows a stand-in for every ad the game asks for (default: none)\n"
           "  --no-ads         the default: no ads, nothing locked behind one\n"
           "  --monkey SEED    play N seeded random events headless, relaunching when the game ends\n"
           "  --events N       how many events the monkey plays (default 1000); --trace FILE gets\n"
           "                   every launch's trace, one after the other\n"
           "  --verbose        echo the game's log lines to standard error\n";
}

// The help after the options; the build turns the whole of --help into the manual page toyphone(6), so
// a line here is a line there: a section is a line ending in ':', its entries "  TERM  text".
const char* helpText() {
    // Built on the first call and kept: the pointer handed out below points into this string, so
    // it has to outlive the call and must not change afterwards.
    static const std::string text =
        std::string(usage()) +
        "  --help, -h       print this help and end\n"
        "  --version        print the game's name and version (toyphone " TOYPHONE_VERSION ") and end\n"
        "\n"
        "Description:\n"
        "A pretend-play toy phone for small children: a title screen, a level list and twelve tap-and-drag\n"
        "mini-games under a small navigation panel. Without options it plays in a window with sound;\n"
        "--headless replays a script on a virtual clock, for tests.\n"
        "\n"
        "Keys in the window:\n"
        "  mouse, touch     play: tap, hold and drag\n"
        "  Escape, Backspace\n"
        "                   the device's back key\n"
        "  F11              full screen on and off\n"
        "  F12              save a screenshot as toyphone-TIME.png in $XDG_PICTURES_DIR, else ~/Pictures\n"
        "\n"
        "Files:\n"
        "  $XDG_DATA_HOME/toyphone/settings.json\n"
        "                   the stored settings (progress, sound); without XDG_DATA_HOME\n"
        "                   ~/.local/share/toyphone/settings.json; --settings FILE uses another file\n"
        "  $XDG_RUNTIME_DIR/toyphone\n"
        "                   locks on the settings files (one window and one write at a time), in a\n"
        "                   folder only the player may enter; else toyphone-UID in $TMPDIR or /tmp\n"
        "\n"
        "Environment:\n"
        "  TOYPHONE_ASSETS  a folder of assets to play with instead of the installed ones\n"
        "\n"
        "Exit status:\n"
        "  0                the game or the replay ended normally\n"
        "  1                the window could not open, an output file (the trace, a shot, the\n"
        "                   recording) could not be written, or a monkey launch failed\n"
        "  2                a bad command line, or a script that cannot be read, is over 64 MiB or\n"
        "                   has a bad line\n";
    return text.c_str();
}

// Splits at the first 'x', and both sides must then be complete numbers: "1080x1920" passes, while
// "1080x", "x1920" and "10x20x30" fail, the last because "20x30" is no number. An upper-case 'X'
// is not a separator.
std::optional<engine::Size> parseFrame(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return std::nullopt;
    // Checked while the sides are still integers; a float holds whole numbers up to 16384 exactly,
    // so the casts below lose nothing.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

// The caller must look at `error` before using the options. A repeated option overwrites the
// earlier one: `--seed 1 --seed 2` leaves 2. Values are separate words, so `--seed=1` is an
// unknown option.
OptionsResult parseOptions(int argc, const char* const* argv) {
    OptionsResult r;
    Options& o = r.options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next word as the option's value and moves `i` past it, so the loop does not
        // read it as an option. The word is not looked at, which is what lets `--trace -` through.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                r.error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Holds the text of values that are converted before they are stored; plain text options
        // write straight into their field.
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--show-ads") {
            o.showAds = true;
        } else if (a == "--no-ads") {
            o.showAds = false; // the default, kept for the command lines that name it
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Help and version only set a flag and the walk goes on, so an unknown word after them
            // still gives an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--trace") {
            if (!value(o.trace)) return r;
        } else if (a == "--shots") {
            if (!value(o.shots)) return r;
        } else if (a == "--settings") {
            if (!value(o.settings)) return r;
        } else if (a == "--record") {
            if (!value(o.record)) return r;
        } else if (a == "--frame") {
            if (!value(v)) return r;
            o.frame = parseFrame(v);
            if (!o.frame) {
                r.error = "bad frame size " + engine::quoteToken(v) + " (WxH, e.g. 1080x1920)";
                return r;
            }
        } else if (a == "--monkey") {
            if (!value(v)) return r;
            uint32_t seed = 0;
            if (!parseUnsigned(v, seed)) {
                r.error = "bad monkey seed " + engine::quoteToken(v) + " (0 to 4294967295)";
                return r;
            }
            // An optional, so that seed 0 differs from no --monkey at all.
            o.monkey = seed;
        } else if (a == "--monkey-launch") { // the monkey's own, where it cannot fork
            if (!value(o.monkeyLaunch)) return r;
        } else if (a == "--events") {
            if (!value(v)) return r;
            uint32_t n = 0;
            // Zero events is refused. The number is read as 32 bits, so the 64-bit field never
            // gets more than 4294967295 from here.
            if (!parseUnsigned(v, n) || n == 0) {
                r.error = "bad event count " + engine::quoteToken(v) + " (1 to 4294967295)";
                return r;
            }
            o.events = n;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint32_t seed = 0;
            if (!parseUnsigned(v, seed)) {
                r.error = "bad seed " + engine::quoteToken(v) + " (0 to 4294967295)";
                return r;
            }
            o.seed = seed;
        } else {
            r.error = "unknown option " + engine::quoteToken(a);
            return r;
        }
    }
    // These rules do not return early and each overwrites `error`, so the last one broken is
    // reported: `--monkey 1 --script f` ends with the message that --script needs --headless.
    if (o.monkey && (o.headless || !o.script.empty())) r.error = "--monkey plays without a script";
    // Help and version are let through, so `--headless --help` needs no script.
    if (o.headless && o.script.empty() && !o.help && !o.version) r.error = "--headless needs --script FILE";
    if (!o.headless && !o.script.empty()) r.error = "--script needs --headless";
    if ((o.headless || o.monkey) && !o.record.empty())
        r.error = "--record needs the window (a headless run plays a script)";
    if (!o.headless && !o.shots.empty()) r.error = "--shots needs --headless (the window saves F12 shots)";
    return r;
}

// Joined by the compiler, so TOYPHONE_VERSION has to be a string literal.
const char* versionText() {
    return "toyphone " TOYPHONE_VERSION "\n";
}

// Tries the places in order and takes the first that is a folder. A set TOYPHONE_ASSETS wins over
// them and is returned as written, without a check that it exists; set but empty, it counts as
// unset.
std::string assetDirectory() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("TOYPHONE_ASSETS"); env && *env) return env;
    std::vector<fs::path> places;
#ifdef TOYPHONE_ASSET_DIR
    places.emplace_back(TOYPHONE_ASSET_DIR); // the web build's Node runner, which stays in its build
#else
    // From where the binary is, never from where it was built: installed, the data folder under the
    // same prefix; in the build tree, the assets beside bin/. Then the prefix it was configured for.
    std::error_code ec;
    // On Linux this link names the running binary. Where it cannot be read, `ec` is set instead of
    // an exception thrown, and the two places relative to the binary are left out.
    if (fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec) {
        places.push_back(exe.parent_path() / TOYPHONE_INSTALLED_ASSETS);
        places.push_back(exe.parent_path() / "../assets");
    }
    places.emplace_back(TOYPHONE_PREFIX_ASSETS);
#endif
    for (const fs::path& place : places) {
        std::error_code ec;
        // With an error code a missing or unreadable place just counts as no folder. Normalising
        // tidies the path: /b/bin/../assets becomes /b/assets.
        if (fs::is_directory(place, ec)) return place.lexically_normal().string();
    }
    // The last resort is relative to the working directory and unchecked, so the answer is never
    // empty even when nothing was found.
    return "assets";
}

} // namespace host

// The windowed game under Xvfb: a real window maps at every start even with every core busy; a click
// on the title screen's play button opens the level select, the parental gate refuses a wrong answer,
// and the recorded session replays headless to the same scene flow; at two window shapes clicks land
// through the letterbox on the art and a click on a bar does nothing; F11 without a window manager fills
// the display with a whole picture and comes back. Skipped where Xvfb or xdotool is missing (the
// picture checks where xwd is).
#include "host/visible_java.h"
#include "support/replay.h"
#include "support/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using shell::output;
using shell::which;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& err) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& e : env)
        putenv(const_cast<char*>(e.c_str()));
    FILE* f = std::freopen(err.c_str(), "w", stderr);
    (void)f;
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Polls `ok` for up to `limit`; true once it held.
template <class F> bool waitFor(F ok, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ok()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return ok();
}

std::vector<std::string> sceneFlow(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> flow;
    for (const auto& e : events)
        if (e.value("ev", "") == "scene")
            flow.push_back(e["op"].get<std::string>() + " " + e["scene"].get<std::string>());
    return flow;
}

std::vector<nlohmann::json> traceOf(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::istringstream in(slurp(p));
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(j);
    }
    return out;
}

// A window's picture from xwd: rows of 0xRRGGBB, empty when xwd is missing or the dump is not the
// 32-bit true-colour kind every Xvfb and X11 desktop gives.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

Capture capture(int display, const std::string& win, const fs::path& file) {
    Capture c;
    if (std::system(("DISPLAY=:" + std::to_string(display) + " xwd -silent -id " + win + " -out " +
                     file.string() + " 2>/dev/null")
                        .c_str()) != 0)
        return c;
    std::string bytes = slurp(file);
    auto field = [&](size_t i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    if (bytes.size() < 100 || field(2) != 2 || field(11) != 32) return c; // ZPixmap, 32 bits a pixel
    size_t data = field(0) + size_t(field(19)) * 12, stride = field(12);
    int w = int(field(4)), h = int(field(5));
    if (bytes.size() < data + stride * size_t(h)) return c;
    bool msbFirst = field(7) != 0;
    c.width = w;
    c.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + data + size_t(y) * stride +
                            size_t(x) * 4;
            uint32_t v = msbFirst ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                                  : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            c.rgb.push_back(v & 0xFFFFFF);
        }
    return c;
}

// How many pixels of the letterbox's bar colour lie along a line from (x, y) in steps of (dx, dy).
int barRun(const Capture& c, int x, int y, int dx, int dy) {
    int n = 0;
    for (; x >= 0 && y >= 0 && x < c.width && y < c.height; x += dx, y += dy, ++n) {
        uint32_t v = c.at(x, y);
        int r = int(v >> 16), g = int(v >> 8 & 0xFF), b = int(v & 0xFF);
        if (std::abs(r - 28) > 4 || std::abs(g - 30) > 4 || std::abs(b - 38) > 4) break;
    }
    return n;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string xvfbPath = which("Xvfb");
        if (xvfbPath.empty() || which("xdotool").empty()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        dir = fs::temp_directory_path() / ("toyphone-window-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Another suite may take the same free number at the same moment: then our server gives up at
        // once, and the next number is tried. -noreset: a server that resets when its last client
        // leaves (a game closed, an xdotool query done) refuses the next game while it does, as a
        // desktop's server never does.
        int first = 150 + getpid() % 50;
        for (int attempt = 0; attempt < 10 && xvfb <= 0; ++attempt) {
            display = shell::freeDisplay(first);
            first = display + 1;
            xvfb = spawn({xvfbPath, ":" + std::to_string(display), "-screen", "0", "1280x1024x24",
                          "-nolisten", "tcp", "-noreset"},
                         {}, dir / "xvfb.log");
            bool gone = false;
            bool ours = waitFor(
                [&] {
                    gone = gone || waitpid(xvfb, nullptr, WNOHANG) == xvfb;
                    return gone || (shell::displayUp(display) && shell::displayHolder(display) == xvfb);
                },
                10s);
            if (gone || !ours) {
                if (!gone) {
                    kill(xvfb, SIGKILL);
                    waitpid(xvfb, nullptr, 0);
                }
                xvfb = -1;
            }
        }
        ASSERT_GT(xvfb, 0) << "no Xvfb of this test's own came up: " << slurp(dir / "xvfb.log");
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string x(const std::string& args) { return shell::xdotool(display, args); }
    std::pair<int, int> size(const std::string& win) { return shell::windowSize(display, win); }
    // Waits for the game's window; its first size is the device frame, whose shape the picture keeps.
    std::string findWindow() {
        std::string win;
        bool found = waitFor(
            [&] {
                win = shell::findWindow(display, "Toy Phone");
                return !win.empty();
            },
            60s); // a loaded two-core machine can take a while to map the first window
        if (!found) return "";
        auto [w, h] = size(win);
        aspect = h > 0 ? double(w) / h : 0.75;
        return win;
    }
    // Clicks a design point (768 x 1024, bottom-left origin) of the letterboxed picture.
    void click(const std::string& win, host::Point p) {
        auto [w, h] = size(win);
        double pw = w, ph = h;
        if (w > h * aspect)
            pw = h * aspect;
        else
            ph = w / aspect;
        int px = static_cast<int>((w - pw) / 2 + p.x * pw / 768);
        int py = static_cast<int>((h - ph) / 2 + (1024 - p.y) * ph / 1024);
        clickAt(win, px, py);
    }
    void clickAt(const std::string& win, int px, int py) {
        x("mousemove --window " + win + " " + std::to_string(px) + " " + std::to_string(py) + " click 1");
    }
    pid_t startGame(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{replay::binaryPath(), "--trace", (dir / "trace.jsonl").string(),
                                      "--settings", (dir / "settings.json").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return spawn(args,
                     {"DISPLAY=:" + std::to_string(display), "SDL_AUDIODRIVER=dummy",
                      "XDG_PICTURES_DIR=" + dir.string()},
                     dir / "stderr.txt");
    }
    bool onScreen(const char* scene) {
        auto flow = sceneFlow(traceOf(dir / "trace.jsonl"));
        return !flow.empty() && flow.back().find(scene) != std::string::npos;
    }

    fs::path dir;
    double aspect = 0.75;
    int display = 0;
    pid_t xvfb = -1, game = -1;
};

TEST_F(WindowTest, PlayButtonGateAndRecordedReplay) {
    game = startGame({"--record", (dir / "session.script").string(), "--seed", "4"});
    std::string win = findWindow();
    ASSERT_FALSE(win.empty()) << slurp(dir / "stderr.txt");
    ASSERT_TRUE(waitFor([&] { return onScreen("MainScreen"); }, 30s));
    std::this_thread::sleep_for(1s);

    // More games goes behind the parental gate; a wrong key opens nothing.
    click(win, {65, 970});
    std::smatch m;
    std::string err;
    ASSERT_TRUE(waitFor(
        [&] {
            err = slurp(dir / "stderr.txt");
            return std::regex_search(err, m, std::regex("type [a-z -]+ \\((\\d+)\\) on keys ([\\d ]+)"));
        },
        20s))
        << err;
    std::string number = m[1], keys = m[2];
    keys.erase(std::remove(keys.begin(), keys.end(), ' '), keys.end());
    size_t wrong = keys[0] != number[0] ? 0 : 1;
    click(win, host::VisibleJava::gateKeyCentre(wrong));
    ASSERT_TRUE(waitFor(
        [&] { return slurp(dir / "stderr.txt").find("wrong answer, nothing opened") != std::string::npos; },
        20s));
    EXPECT_EQ(slurp(dir / "stderr.txt").find("Java side: More apps"), std::string::npos);

    // A resize to another shape letterboxes the picture: the play button is still where it shows.
    x("windowsize " + win + " 420 900");
    std::this_thread::sleep_for(1500ms); // a busy machine takes its time to hand the resize over
    click(win, {628, 632});              // the play button
    ASSERT_TRUE(waitFor([&] { return onScreen("LevelScreen"); }, 20s)) << slurp(dir / "trace.jsonl");

    kill(game, SIGTERM); // closing the window the way a desktop does
    int status = 0;
    waitpid(game, &status, 0);
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "stderr.txt");

    // The recording replays headless to the same scene flow.
    std::string script = slurp(dir / "session.script");
    ASSERT_TRUE(std::regex_search(script, m, std::regex("--frame (\\d+x\\d+)")));
    auto replayed = replay::run(script, {.seed = 4, .frame = m[1]});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.stderrText;
    EXPECT_EQ(sceneFlow(replayed.events), sceneFlow(traceOf(dir / "trace.jsonl")));
}

// A window a person can see at every start, even while every core is busy: mapped and viewable, and
// the game still running (not gone quietly into an invisible video driver).
TEST_F(WindowTest, EveryStartMapsARealWindowWithEveryCoreBusy) {
    if (which("xwininfo").empty()) GTEST_SKIP() << "xwininfo is not installed";
    std::vector<pid_t> spinners;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        pid_t p = fork();
        if (p == 0) {
            alarm(120); // never outlives a stuck test
            volatile unsigned long n = 0;
            for (;;) {
                unsigned long v = n;
                n = v + 1;
            }
        }
        spinners.push_back(p);
    }
    for (int start = 0; start < 4; ++start) {
        game = startGame();
        std::string win = findWindow();
        bool viewable =
            !win.empty() && waitFor(
                                [&] {
                                    return output("DISPLAY=:" + std::to_string(display) + " xwininfo -id " +
                                                  win + " 2>/dev/null")
                                               .find("Map State: IsViewable") != std::string::npos;
                                },
                                30s);
        EXPECT_TRUE(viewable) << "start " << start << ": " << slurp(dir / "stderr.txt");
        EXPECT_EQ(waitpid(game, nullptr, WNOHANG), 0)
            << "start " << start << ": " << slurp(dir / "stderr.txt");
        kill(game, SIGTERM);
        waitpid(game, nullptr, 0);
        game = -1;
        waitFor([&] { return x("search --name 'Toy Phone'").empty(); }, 10s);
    }
    for (pid_t p : spinners) {
        kill(p, SIGKILL);
        waitpid(p, nullptr, 0);
    }
}

// At a wide and a tall window shape a click lands on the art where it shows, and a click on a bar,
// even where a stretched picture would have had the play button, does nothing.
TEST_F(WindowTest, ClicksMapThroughTheLetterboxAndBarsDoNothing) {
    game = startGame({"--seed", "2"});
    std::string win = findWindow();
    ASSERT_FALSE(win.empty()) << slurp(dir / "stderr.txt");
    ASSERT_TRUE(waitFor([&] { return onScreen("MainScreen"); }, 30s));

    x("windowsize " + win + " 900 500"); // wide: bars left and right
    ASSERT_TRUE(waitFor([&] { return size(win) == std::pair{900, 500}; }, 10s));
    std::this_thread::sleep_for(1500ms);
    clickAt(win, 628 * 900 / 768, (1024 - 632) * 500 / 1024); // the play button, were the frame stretched
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(onScreen("MainScreen")) << "a click on a bar acted";
    click(win, {628, 632});
    ASSERT_TRUE(waitFor([&] { return onScreen("LevelScreen"); }, 20s));

    x("windowsize " + win + " 420 900"); // tall: bars above and below
    ASSERT_TRUE(waitFor([&] { return size(win) == std::pair{420, 900}; }, 10s));
    std::this_thread::sleep_for(2500ms); // and the level list comes to rest
    clickAt(win, 142 * 420 / 768, 80);   // over level 1's column, on the top bar
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(onScreen("LevelScreen")) << "a click on a bar acted";
    click(win, {142, 372}); // level 1's card
    EXPECT_TRUE(waitFor([&] { return !onScreen("LevelScreen"); }, 20s)) << slurp(dir / "trace.jsonl");
}

// F11 on an X server without a window manager (this Xvfb has none): the window itself covers the
// display, the picture is drawn for that size (centred, whole, bars alike on both sides), clicks land on
// it, and a second F11 brings back the window and a picture that fills it again.
TEST_F(WindowTest, FullScreenWithoutAWindowManagerFollowsTheWindowsRealSize) {
    game = startGame({"--seed", "3"});
    std::string win = findWindow();
    ASSERT_FALSE(win.empty()) << slurp(dir / "stderr.txt");
    ASSERT_TRUE(waitFor([&] { return onScreen("MainScreen"); }, 30s));
    const auto windowed = size(win);
    const bool pictures = !which("xwd").empty();
    // The picture's bars left, right, above and below, along the middle row and column.
    auto checkPicture = [&](const char* when) {
        if (!pictures) return;
        Capture c = capture(display, win, dir / "window.xwd");
        ASSERT_EQ(std::pair(c.width, c.height), size(win)) << when;
        int left = barRun(c, 0, c.height / 2, 1, 0), right = barRun(c, c.width - 1, c.height / 2, -1, 0);
        int top = barRun(c, c.width / 2, 0, 0, 1), bottom = barRun(c, c.width / 2, c.height - 1, 0, -1);
        EXPECT_LE(std::abs(left - right), 2) << when << ": bars " << left << " and " << right;
        EXPECT_LE(std::abs(top - bottom), 2) << when << ": bars " << top << " and " << bottom;
        double shown = double(c.width - left - right) / (c.height - top - bottom);
        EXPECT_NEAR(shown, aspect, 0.01) << when << ": the picture is cropped or stretched";
    };
    checkPicture("in a window");

    x("key --window " + win + " F11");
    ASSERT_TRUE(waitFor(
        [&] {
            return size(win) == std::pair{1280, 1024};
        },
        10s))
        << size(win).first << "x" << size(win).second;
    std::this_thread::sleep_for(1500ms); // the next frames are drawn for the new size
    checkPicture("full screen");
    click(win, {628, 632}); // the play button where it shows now
    ASSERT_TRUE(waitFor([&] { return onScreen("LevelScreen"); }, 20s));

    x("key --window " + win + " F11");
    ASSERT_TRUE(waitFor([&] { return size(win) == windowed; }, 10s))
        << size(win).first << "x" << size(win).second;
    std::this_thread::sleep_for(2500ms); // and the level list comes to rest
    checkPicture("back in a window");
    click(win, {142, 372}); // level 1's card
    EXPECT_TRUE(waitFor([&] { return !onScreen("LevelScreen"); }, 20s)) << slurp(dir / "trace.jsonl");
}

} // namespace

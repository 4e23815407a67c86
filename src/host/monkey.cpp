// The monkey runner.
//
// [SECTION] the record a launch shares with the supervisor
// [SECTION] what the monkey can see of the running screen
// [SECTION] the event generator (random input, steering towards the least-seen levels)
// [SECTION] one launch, in a child process
// [SECTION] the supervisor: launches until the events are spent, prints the figures
#include "host/monkey.h"

#include "engine/button.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "host/app.h"
#include "host/java_side.h"
#include "host/runner.h"
#include "host/script.h"
#include "host/trace.h"
#include "minigames/coin_panal.h"
#include "state/Globals.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define TOYPHONE_FORK 0
#else
#define TOYPHONE_FORK 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace host {

namespace {

// ---- [SECTION] the record a launch shares with the supervisor ----

constexpr int kLevels = 12;
// Once this many different names are stored, further ones are dropped.
constexpr int kMaxScreens = 64;
// Room for 47 characters and the terminating zero.
constexpr size_t kNameLength = 48;

// Lives in memory shared with the launch's child, so the figures survive a child that crashes.
struct Shared {
    // Plain numbers and character arrays only: the struct is zeroed with memset, and a pointer
    // into a child's heap would mean nothing to the supervisor.
    uint64_t events;   // events played by the current launch
    uint64_t maxNodes; // over every launch
    uint32_t maxDepth; // over every launch
    // Indexed by the level number itself, so entry 0 stays zero.
    uint32_t levelVisits[kLevels + 1];
    int screenCount;
    char screens[kMaxScreens][kNameLength];
    char failure[512]; // the current launch's failed check, if any
};

// Keeps distinct names in the order they were first seen, across all launches of the run.
void noteScreen(Shared& s, const char* name) {
    for (int i = 0; i < s.screenCount; ++i)
        if (std::strcmp(s.screens[i], name) == 0) return;
    if (s.screenCount == kMaxScreens) return;
    std::snprintf(s.screens[s.screenCount++], kNameLength, "%s", name);
}

// The screens around the levels; any other scene is the level LEVEL_NO (a mini-game or its stand-in).
bool isShellScreen(const std::string& name) {
    // A name missing from this set is treated as a level: it can add a level visit, and steering
    // may leave it with the back key.
    static const std::set<std::string> shell = {
        "QLVLoading_Screen",  "MainScreen",         "LevelScreen", "LoadingScreen_Complete",
        "PlayArea_NewScreen", "Exit_PopUp_Ad_View", "Scene"};
    return shell.count(name) > 0;
}

// ---- [SECTION] what the monkey can see of the running screen ----

const engine::Rect kScreen{0, 0, 768, 1024};

// What picking and steering need to know of one node. The list pointer leads into the live scene,
// so a Spot is good only until the next line is played.
struct Spot {
    engine::Vec2 at;     // centre in design points
    std::string texture; // the image it shows
    int level = 0;       // a level button's level, else 0
    bool tappable = false;
    const engine::ScrollView* list = nullptr; // the scroll view it sits in, if any
    engine::Rect listBox;
};

// A snapshot made afresh for each event; its panel pointer, too, must not be kept once a line has
// played.
struct ScreenView {
    std::vector<Spot> spots; // every visible textured node
    const coin_panal* panel = nullptr;
};

// Maps the content rectangle through the node's whole transform, so the position and scale of its
// ancestors count.
engine::Rect worldBox(const engine::Node* n) {
    engine::Size s = n->getContentSize();
    return n->nodeToWorldTransform().applyRect({0, 0, s.width, s.height});
}

engine::Vec2 centre(const engine::Rect& r) {
    return {r.midX(), r.midY()};
}

// Answers "" for other node types and for nodes without a texture; look makes no Spot for those.
std::string textureOf(const engine::Node* n) {
    if (const auto* b = dynamic_cast<const engine::Button*>(n))
        return b->currentTexture() ? b->currentTexture()->name() : "";
    if (const auto* s = dynamic_cast<const engine::Sprite*>(n))
        return s->getTexture() ? s->getTexture()->name() : "";
    return "";
}

// Walks the tree depth first and hands the nearest enclosing scroll view down to the children. An
// invisible node hides its whole subtree. If several panels show, the last one visited is kept.
void look(const engine::Node* n, const engine::ScrollView* list, engine::Rect listBox, ScreenView& out) {
    if (!n->isVisible()) return;
    if (const auto* p = dynamic_cast<const coin_panal*>(n)) out.panel = p;
    std::string texture = textureOf(n);
    if (!texture.empty()) {
        Spot s;
        s.at = centre(worldBox(n));
        s.texture = texture;
        s.list = list;
        s.listBox = listBox;
        // Only the centre is tested, against the screen and the innermost list's box. A button
        // centred at y = 1100 is above the 1024-point screen, so it is not tappable, though
        // steering can still scroll towards it.
        s.tappable = kScreen.containsPoint(s.at) && (!list || listBox.containsPoint(s.at));
        int tag = n->getTag();
        // The range check on the tag also protects steer, which uses the level as an index into
        // levelVisits.
        if (dynamic_cast<const engine::Button*>(n) && texture.rfind("New_Level_", 0) == 0 && tag >= 1 &&
            tag <= kLevels)
            s.level = tag;
        out.spots.push_back(std::move(s));
    }
    // Switched after the node's own Spot is made, so a scroll view's own image belongs to the list
    // outside it and only its children get this box.
    if (const auto* sv = dynamic_cast<const engine::ScrollView*>(n)) {
        list = sv;
        listBox = worldBox(sv);
    }
    for (const auto& child : n->getChildren())
        look(child.get(), list, listBox, out);
}

// Counts the node itself and everything below it, hidden nodes included.
size_t countNodes(const engine::Node* n) {
    size_t count = 1;
    for (const auto& child : n->getChildren())
        count += countNodes(child.get());
    return count;
}

// ---- [SECTION] the event generator ----

// One event a call, as replay-script lines, so a failing launch replays from its script exactly.
class Monkey {
  public:
    // Every random choice draws from this one generator, so adding, dropping or reordering a draw
    // changes all later events of a seed. Saved scripts are unaffected, as they hold the finished
    // lines.
    Monkey(uint32_t seed, Shared& shared) : rng_(seed), shared_(shared) {}

    // The ad answers are set before the launch line, so the game finds them in place from its
    // first frame.
    std::vector<std::string> first() {
        std::vector<std::string> out;
        for (const char* q : {"isIconLoaded", "isLoadinterstitialAd"})
            out.push_back(std::string("java ") + q + (chance(0.5) ? " YES" : " NO"));
        out.push_back("launch");
        return out;
    }

    std::vector<std::string> next(const engine::Scene* running) {
        std::vector<std::string> out;
        ScreenView view;
        if (running) look(running, nullptr, {}, view);
        const uint64_t serial = running ? running->serial() : 0;
        if (serial != scene_) { // by serial: a new scene can be made where the last one was freed
            scene_ = serial;
            eventsHere_ = 0;
            stay_ = between(10, 60);
        }
        ++eventsHere_;

        if (chance(0.3) && steer(view, running, out)) return finish(out);
        pick(view, out);
        return finish(out);
    }

  private:
    bool chance(double p) { return engine::uniformReal(rng_, 0, 1) < p; }
    int between(int lo, int hi) { return engine::uniformInt(rng_, lo, hi); }
    double seconds(double lo, double hi) { return engine::uniformReal(rng_, lo, hi); }

    // The clamp comes before the cast because converting a float outside the int range is
    // undefined. 12.9 becomes 12, 3e9 becomes 1000000, and infinity or not-a-number becomes 0.
    static std::string at(engine::Vec2 p) {
        // Whole points, and a node somewhere absurd (far off, not-a-number) still gives a script line.
        auto whole = [](float v) { return std::isfinite(v) ? int(std::clamp(v, -1e6f, 1e6f)) : 0; };
        return std::to_string(whole(p.x)) + " " + std::to_string(whole(p.y));
    }
    static std::string time(double s) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", s);
        return buf;
    }

    engine::Vec2 anywhere() {
        // Now and then a little off the screen, as a finger at the edge of the glass.
        return {float(between(-20, 788)), float(between(-20, 1044))};
    }

    // Picks evenly among the tappable spots, then shifts the centre by up to 8 points each way, so
    // a tap on a small node may land beside it.
    engine::Vec2 somethingVisible(const ScreenView& v) {
        std::vector<const Spot*> on;
        for (const Spot& s : v.spots)
            if (s.tappable) on.push_back(&s);
        // Needed before the draw below, whose range would otherwise run from 0 to -1.
        if (on.empty()) return anywhere();
        engine::Vec2 p = on[size_t(between(0, int(on.size()) - 1))]->at;
        return {p.x + float(between(-8, 8)), p.y + float(between(-8, 8))};
    }

    // Towards the least-seen level: its button where one shows, else the panel's way out of this level.
    bool steer(const ScreenView& v, const engine::Scene* running, std::vector<std::string>& out) {
        // Without a running scene the name is empty. That is no shell name, so the back key at the
        // end of this method can still be chosen.
        std::string name = running ? running->sceneClassName() : "";
        // Now and then back out, up to the title screen, whose back key ends the game for a relaunch.
        if ((name == "MainScreen" && chance(0.3)) || (name == "LevelScreen" && chance(0.1))) {
            out.push_back("key back");
            return true;
        }
        // Buttons scrolled out of sight are collected too; otherwise levels far down the list
        // would never be a target.
        std::vector<const Spot*> levels;
        for (const Spot& s : v.spots)
            if (s.level) levels.push_back(&s);
        if (!levels.empty()) {
            const Spot* target = levels.front();
            uint32_t fewest = UINT32_MAX;
            for (const Spot* s : levels) {
                uint32_t visits = shared_.levelVisits[s->level];
                // A later button takes a tie half the time. With three equal counts the odds are
                // 1/4, 1/4 and 1/2, so later buttons are somewhat favoured. The first button
                // passes the first test unless its count is already UINT32_MAX.
                if (visits < fewest || (visits == fewest && chance(0.5))) fewest = visits, target = s;
            }
            if (target->tappable) {
                out.push_back("tap " + at(target->at));
            } else {
                // Only brings the button closer; the tap itself has to come from a later event,
                // once its centre is inside the list.
                scrollTowards(*target, out);
            }
            return true;
        }
        if (v.panel) {
            // Until the stay is over, false hands the event to pick, so the level gets random play
            // before it is left.
            if (eventsHere_ < stay_) return false;
            double r = seconds(0, 1);
            // Six in ten go to the next level, a quarter to the menu and the remaining 15 in a
            // hundred to the play area.
            const engine::Sprite* button = r < 0.6    ? v.panel->nextButton
                                           : r < 0.85 ? v.panel->menuButton
                                                      : v.panel->playAreaButton;
            // The panel may lack the chosen button; the event then falls back to random input.
            if (!button) return false;
            out.push_back("tap " + at(centre(worldBox(button))));
            return true;
        }
        for (const Spot& s : v.spots)
            if (s.tappable && s.texture == "MS_Play_Button.png") {
                out.push_back("tap " + at(s.at));
                return true;
            }
        // A level without a panel (one still on its way) is left by the back key.
        if (!isShellScreen(name) && eventsHere_ >= stay_ / 4) {
            // With stay_ at 40 this begins with the tenth event on the scene. The division rounds
            // down, so a stay of 10 gives the second event.
            out.push_back("key back");
            return true;
        }
        return false;
    }

    // Swipes across the middle of the list, covering 60 percent of its width or height, so both
    // ends of the drag stay inside the box.
    void scrollTowards(const Spot& target, std::vector<std::string>& out) {
        const engine::Rect& b = target.listBox;
        float x = b.midX(), y = b.midY();
        float dx = b.size.width * 0.3f, dy = b.size.height * 0.3f;
        engine::Vec2 from{x, y}, to{x, y};
        if (target.list && target.list->getDirection() == engine::ScrollView::Direction::HORIZONTAL) {
            // The content follows the finger. For a list from x = 84 to 684 the middle is 384 and
            // dx is 180; a target to the right gives sign -1, so the finger goes from 564 to 204.
            float sign = target.at.x > b.maxX() ? -1.f : 1.f; // content to the right: swipe left
            from.x = x - sign * dx, to.x = x + sign * dx;
        } else {
            // The y axis points up. In a list 800 high centred at 512, a target below gives a drag
            // from y = 272 up to 752.
            float sign = target.at.y < b.minY() ? 1.f : -1.f; // content below: swipe up
            from.y = y - sign * dy, to.y = y + sign * dy;
        }
        out.push_back("drag " + at(from) + " " + at(to) + " " + time(seconds(0.15, 0.4)));
        // Gives the list time to move before the next event looks for the button again.
        out.push_back("wait 1");
    }

    void pick(const ScreenView& v, std::vector<std::string>& out) {
        static const char* const kBanner[] = {"0",   "50",  "90",          "120",  "250", "-1", "",
                                              "abc", "1e9", "99999999999", " 12 ", "NaN", "3.5"};
        static const char* const kAnswers[] = {"YES", "NO", "", "yes", "maybe"};
        static const char* const kRewards[] = {"loaded", "failed", "earned"};
        int r = between(0, 99);
        if (r < 24) {
            out.push_back("tap " + at(somethingVisible(v)));
        } else if (r < 34) {
            out.push_back("tap " + at(anywhere()));
        } else if (r < 42) {
            engine::Vec2 a = somethingVisible(v), b = anywhere();
            out.push_back("drag " + at(a) + " " + at(b) + " " + time(seconds(0.1, 1.0)));
        } else if (r < 47) { // a fling: far and fast
            engine::Vec2 a = somethingVisible(v);
            engine::Vec2 b{a.x + float(between(-400, 400)), a.y + float(between(-400, 400))};
            out.push_back("drag " + at(a) + " " + at(b) + " " + time(seconds(0.02, 0.1)));
        } else if (r < 52) {
            std::string p = at(somethingVisible(v));
            out.push_back("tap " + p);
            out.push_back("frame " + std::to_string(between(1, 6)));
            out.push_back("tap " + p);
        } else if (r < 55) { // a held finger, and something else happening meanwhile
            engine::Vec2 a = somethingVisible(v);
            out.push_back("down " + at(a));
            out.push_back("wait " + time(seconds(0.1, 1.5)));
            if (chance(0.3)) out.push_back(chance(0.5) ? "key back" : "reward earned");
            out.push_back("move " + at(anywhere()));
            out.push_back("frame");
            out.push_back("up " + at(anywhere()));
        } else if (r < 58) {
            out.push_back("key back");
        } else if (r < 60) {
            out.push_back("background");
            out.push_back("wait " + time(seconds(0.1, 5)));
            if (chance(0.2)) out.push_back("reward " + std::string(kRewards[between(0, 2)]));
            out.push_back("foreground");
        } else if (r < 64) {
            const char* q = chance(0.5) ? "isIconLoaded" : "isLoadinterstitialAd";
            out.push_back(std::string("java ") + q + " " + kAnswers[between(0, 4)]);
        } else if (r < 67) {
            std::string h = chance(0.5) ? std::to_string(between(0, 300)) : kBanner[between(0, 12)];
            out.push_back("java bannerHeight " + h);
        } else if (r < 72) {
            out.push_back("reward " + std::string(kRewards[between(0, 2)]));
        } else if (r < 75) {
            const auto& methods = javaMethods();
            const JavaMethod& m = methods[size_t(between(0, int(methods.size()) - 1))];
            out.push_back(std::string(chance(0.6) ? "java-missing " : "java-present ") + m.method);
        } else if (r < 76) {
            // One draw a statement: the operands of + may be evaluated in any order.
            const int hour = between(0, 23);
            const char* minute = between(0, 1) ? "00" : "59";
            out.push_back("clock " + std::to_string(hour) + ":" + minute);
        } else if (r < 86) {
            out.push_back("wait " + time(seconds(0.3, 3)));
        } else {
            out.push_back("tap " + at(somethingVisible(v)));
        }
    }

    // The pause belongs to the event, so steered and random events alike give the game time before
    // the screen is looked at again.
    std::vector<std::string>& finish(std::vector<std::string>& out) {
        // Mostly a few frames between events, so touches land during every animation.
        out.push_back(chance(0.8) ? "frame " + std::to_string(between(1, 20))
                                  : "wait " + time(seconds(0.3, 2)));
        return out;
    }

    std::mt19937 rng_;
    Shared& shared_;
    uint64_t scene_ = 0; // the serial of the scene the events of eventsHere_ went to
    // Events since the running scene last changed, and the length of stay drawn at that change.
    int eventsHere_ = 0, stay_ = 0;
};

// ---- [SECTION] one launch, in a child process ----

struct Launch {
    uint32_t seed;
    engine::Size frame;
    std::string settings;
    std::string script; // where the played lines are written as they go
    uint64_t events;    // at most this many
    std::string trace;  // where the launch's trace is appended (empty: none)
};

// Sends each generated line through the script parser, so what is played is also what a replay
// would read. A line it refuses aborts the child, which the supervisor reports as a signal.
Command parsed(const std::string& line) {
    auto r = parseScript(line + "\n", "monkey");
    if (auto* err = std::get_if<ParseError>(&r)) {
        std::fprintf(stderr, "monkey: made a bad line: %s\n", err->message.c_str());
        std::abort();
    }
    return std::get<Script>(r).lines.at(0).command;
}

// Text beyond 511 characters is cut. A second call replaces the first message.
void fail(Shared& s, const std::string& what) {
    std::snprintf(s.failure, sizeof s.failure, "%s", what.c_str());
}

// Answers the child's exit code: 0 when every check held.
int playLaunch(const Launch& l, Shared& shared) {
    FILE* script = std::fopen(l.script.c_str(), "w");
    std::fprintf(script ? script : stderr, "# monkey launch, seed %" PRIu32 "\n", l.seed);
    GameApp app;
    std::ofstream traceFile;
    if (!l.trace.empty()) traceFile.open(l.trace, std::ios::binary | std::ios::app);
    Trace trace(traceFile.is_open() ? &traceFile : nullptr, l.trace);
    RunConfig config;
    config.frame = l.frame;
    config.seed = l.seed;
    config.settingsPath = l.settings;
    Runner runner(app, trace, config);
    Monkey monkey(l.seed, shared);

    auto play = [&](const std::string& line) {
        if (script) {
            std::fprintf(script, "%s\n", line.c_str());
            std::fflush(script);
        }
        runner.run(Script{{ScriptLine{1, parsed(line)}}});
    };
    auto& director = engine::Director::instance();
    std::string lastScreen;
    for (const auto& line : monkey.first())
        play(line);
    int code = 0;
    while (shared.events < l.events && !director.hasEnded()) {
        for (const auto& line : monkey.next(director.getRunningScene())) {
            play(line);
            if (director.hasEnded()) break;
            size_t depth = director.sceneDepth();
            shared.maxDepth = std::max<uint32_t>(shared.maxDepth, uint32_t(depth));
            if (depth > 2) {
                fail(shared, "scene depth " + std::to_string(depth) + " after '" + line + "'");
                code = 3;
            }
        }
        ++shared.events;
        if (code) break;
        const engine::Scene* running = director.getRunningScene();
        if (!running) continue;
        size_t nodes = countNodes(running);
        for (const engine::Scene* below : director.scenesBelow())
            nodes += countNodes(below);
        shared.maxNodes = std::max<uint64_t>(shared.maxNodes, nodes);
        if (nodes > kMonkeyNodeLimit) {
            fail(shared, std::to_string(nodes) + " nodes on " + running->sceneClassName());
            code = 3;
            break;
        }
        std::string screen = running->sceneClassName();
        if (screen != lastScreen) {
            lastScreen = screen;
            noteScreen(shared, screen.c_str());
            if (!isShellScreen(screen) && LEVEL_NO >= 1 && LEVEL_NO <= kLevels)
                ++shared.levelVisits[LEVEL_NO];
        }
    }
    if (script) std::fclose(script);
    trace.flush();
#if defined(__SANITIZE_ADDRESS__)
    // The process ends without tearing the game down, so look for lost memory before it does.
    if (code == 0 && __lsan_do_recoverable_leak_check() != 0) {
        fail(shared, "memory leaked (see the report above)");
        code = 4;
    }
#endif
    return code;
}

// ---- [SECTION] a launch in a process of its own ----

struct Outcome {
    bool ok = false;
    bool cannotStart = false;
    std::string why; // how a failed launch ended
};

// The launch and the record, for a launch in a process of its own: four lines, then the record's bytes.
bool writeLaunchFile(const std::filesystem::path& file, const Launch& l, const Shared& shared) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << l.seed << ' ' << int(l.frame.width) << ' ' << int(l.frame.height) << ' ' << l.events << '\n'
        << l.settings << '\n'
        << l.script << '\n'
        << l.trace << '\n';
    out.write(reinterpret_cast<const char*>(&shared), sizeof shared);
    return bool(out.flush());
}

bool readLaunchFile(const std::filesystem::path& file, Launch& l, Shared& shared) {
    std::ifstream in(file, std::ios::binary);
    int w = 0, h = 0;
    in >> l.seed >> w >> h >> l.events;
    in.ignore(1);
    std::getline(in, l.settings);
    std::getline(in, l.script);
    std::getline(in, l.trace);
    l.frame = engine::Size(float(w), float(h));
    Shared read;
    in.read(reinterpret_cast<char*>(&read), sizeof read);
    if (!in || in.gcount() != sizeof read) return false;
    shared = read;
    return true;
}

#if TOYPHONE_FORK
// A forked child: it starts from the supervisor's state, which has launched nothing.
Outcome runApart(const Launch& l, Shared& shared, const std::filesystem::path&) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return {false, true, ""};
    if (pid == 0) {
        alarm(900); // a launch that hangs fails instead of stalling the run
        int code = playLaunch(l, shared);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, false, ""};
    return {false, false,
            WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exit code " + std::to_string(WEXITSTATUS(status))};
}
#else
// No fork here (the web build under Node): the same program runs the launch as a new process, handed
// the launch and the shared record in a file it writes the record back to.
// clang-format off
EM_JS(int, runSelfWith, (const char* option, const char* file), {
    const r = require('child_process').spawnSync(process.execPath,
        [process.argv[1], UTF8ToString(option), UTF8ToString(file)], {stdio: 'inherit'});
    return r.error ? -1 : (r.status === null ? 128 : r.status);
});
// clang-format on

Outcome runApart(const Launch& l, Shared& shared, const std::filesystem::path& file) {
    if (!writeLaunchFile(file, l, shared)) return {false, true, ""};
    std::fflush(stdout);
    std::fflush(stderr);
    const int code = runSelfWith("--monkey-launch", file.c_str());
    if (code < 0) return {false, true, ""};
    Launch ignored;
    if (!readLaunchFile(file, ignored, shared)) return {false, false, "its record is lost"};
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (code == 0) return {true, false, ""};
    return {false, false, code == 128 ? "killed by a signal" : "exit code " + std::to_string(code)};
}
#endif

// ---- [SECTION] the supervisor ----

} // namespace

int runMonkeyLaunch(const std::string& file) {
    Launch l;
    static Shared shared;
    if (!readLaunchFile(file, l, shared)) {
        std::fprintf(stderr, "monkey: cannot read the launch %s\n", file.c_str());
        return 2;
    }
    const int code = playLaunch(l, shared);
    if (!writeLaunchFile(file, l, shared)) return 2;
    return code;
}

namespace {

uint32_t mix(uint32_t seed, uint32_t n) {
    // Packs the seed into the upper 32 bits and the launch number into the lower, then scrambles
    // them with SplitMix64's steps, so neighbouring launches get very different seeds. Unsigned
    // arithmetic wraps, which the mixing relies on.
    uint64_t z = (uint64_t(seed) << 32 | n) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return uint32_t(z ^ (z >> 31));
}

// The width and height as --frame takes them, such as 1080x1920; fractions are dropped.
std::string frameText(engine::Size f) {
    return std::to_string(int(f.width)) + "x" + std::to_string(int(f.height));
}

} // namespace

int runMonkey(const Options& o) {
    namespace fs = std::filesystem;
    const uint32_t seed = *o.monkey;
    char tmpl[] = "/tmp/toyphone-monkey-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::fprintf(stderr, "monkey: cannot create a work folder in /tmp\n");
        return 2;
    }
    const fs::path work = tmpl;
    const std::string settings = o.settings.empty() ? (work / "settings.json").string() : o.settings;
    if (!o.trace.empty() && !std::ofstream(o.trace, std::ios::binary | std::ios::trunc)) {
        std::fprintf(stderr, "toyphone: cannot write the trace %s\n", o.trace.c_str());
        return 2;
    }

    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) {
        std::fprintf(stderr, "monkey: cannot share memory with its launches\n");
        return 2;
    }
    std::memset(shared, 0, sizeof(Shared));

    // Devices of several shapes unless one was asked for.
    static const engine::Size kFrames[] = {
        {1080, 1920}, {768, 1024}, {720, 1280}, {1536, 2048}, {1440, 3200}};
    uint64_t done = 0, failures = 0, launches = 0;
    while (done < o.events) {
        Launch l;
        l.seed = mix(seed, uint32_t(launches));
        l.frame = o.frame ? *o.frame : kFrames[l.seed % std::size(kFrames)];
        l.settings = settings;
        l.events = o.events - done;
        l.trace = o.trace;
        const std::string name = "launch-" + std::to_string(launches);
        l.script = (work / (name + ".script")).string();
        const fs::path settingsCopy = work / (name + ".settings");
        std::error_code ec;
        fs::copy_file(settings, settingsCopy, fs::copy_options::overwrite_existing, ec);
        shared->events = 0;
        shared->failure[0] = 0;

        const Outcome outcome = runApart(l, *shared, work / (name + ".shared"));
        if (outcome.cannotStart) {
            std::fprintf(stderr, "monkey: cannot start a launch\n");
            return 2;
        }
        ++launches;
        done += std::max<uint64_t>(shared->events, 1);
        if (outcome.ok) {
            fs::remove(l.script, ec);
            fs::remove(settingsCopy, ec);
            continue;
        }
        ++failures;
        std::string why = shared->failure[0] ? shared->failure : outcome.why;
        std::printf("monkey: launch %" PRIu64 " failed after %" PRIu64 " events: %s\n", launches - 1,
                    shared->events, why.c_str());
        std::printf("monkey:   replay: toyphone --headless --script %s --seed %" PRIu32 " --frame %s%s%s\n",
                    l.script.c_str(), l.seed, frameText(l.frame).c_str(),
                    fs::exists(settingsCopy) ? " --settings (a copy of) " : "",
                    fs::exists(settingsCopy) ? settingsCopy.c_str() : "");
    }

    std::printf("monkey: seed %" PRIu32 " events %" PRIu64 " launches %" PRIu64 " failures %" PRIu64
                " max_nodes %" PRIu64 " max_depth %u\n",
                seed, done, launches, failures, shared->maxNodes, shared->maxDepth);
    std::printf("monkey: levels");
    for (int n = 1; n <= kLevels; ++n)
        std::printf(" %d:%u", n, shared->levelVisits[n]);
    std::printf("\nmonkey: screens");
    for (int i = 0; i < shared->screenCount; ++i)
        std::printf(" %s", shared->screens[i]);
    std::printf("\n");
    std::fflush(stdout);
    if (failures == 0) {
        std::error_code ec;
        fs::remove_all(work, ec);
    } else {
        std::printf("monkey: the failing launches' scripts are kept in %s\n", work.c_str());
    }
    munmap(shared, sizeof(Shared));
    return failures == 0 ? 0 : 1;
}

} // namespace host

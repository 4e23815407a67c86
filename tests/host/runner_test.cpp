// The runner driven in-process against a small scene of its own (the game keeps globals, so game
// runs happen in their own processes; see binary_test.cpp).
#include "host/runner.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/recorder.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/task_queue.h"
#include "engine/view.h"
#include "engine/widget.h"
#include "services/JavaClasses.h"
#include "support/replay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// A widget that shows its children only inside its own rect, as a scroll view does.
class ClipWidget : public engine::Widget {
  public:
    // The "clipped" box relies on this: without clipping, its centre at 725 65 would still be
    // inside the 768 wide design area, and tap-node would find it.
    bool clipsChildren() const override { return true; }
};

// A plain node for tap-node to find: its box is `size` from `at` in its parent.
engine::Node* addBox(engine::Node* parent, const char* name, int tag, engine::Vec2 at, engine::Size size) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setTag(tag);
    // With the anchor at the lower left corner, `at` is that corner, so the centre is `at` plus
    // half of `size`: {50, 100} with {100, 50} gives 100 125.
    node->setAnchorPoint({0, 0});
    node->setPosition(at);
    node->setContentSize(size);
    parent->addChild(node);
    return node;
}

// The scene's one layer. It turns input and elapsed time into log lines, which is how the tests
// see from the trace that a touch, a key or a timer arrived, where and when.
class TestLayer : public engine::Layer {
  public:
    // Gives the dump its "class" value, which DumpWritesTheRunningSceneTree looks for.
    ENGINE_CLASS_NAME(TestLayer)
    static TestLayer* create() { return engine::createWith<TestLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        // Holds no state and is copied into the listeners below, which are called long after
        // init() has returned. Coordinates are rounded to whole numbers, so a move to 341.33 is
        // logged as 341.
        auto at = [](const char* what, engine::Touch* t) {
            engine::logf("%s %.0f %.0f", what, t->getLocation().x, t->getLocation().y);
        };
        auto* touch = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so that its moves and its end come to this listener
        // too.
        touch->onTouchBegan = [at](engine::Touch* t, engine::Event*) {
            at("began", t);
            return true;
        };
        touch->onTouchMoved = [at](engine::Touch* t, engine::Event*) { at("moved", t); };
        touch->onTouchEnded = [at](engine::Touch* t, engine::Event*) { at("ended", t); };
        auto& events = engine::Director::instance().eventDispatcher();
        events.addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [](engine::KeyCode k, engine::Event*) {
            if (k == engine::KeyCode::Back) engine::log("back");
        };
        events.addEventListenerWithSceneGraphPriority(keys, this);
        // Counts the time of frames that ran, not of the script's clock; the background test is
        // built on that difference.
        scheduleOnce([](float) { engine::log("one second"); }, "tick", 1.0f);
        addTapTargets();
        return true;
    }

    // What tap-node may and may not find; none of them listens to touches.
    void addTapTargets() {
        addBox(this, "left", 1, {50, 100}, {100, 50});  // centre 100 125
        addBox(this, "right", 2, {500, 600}, {60, 40}); // centre 530 620
        // The twins share name and tag, so neither filter can tell them apart. Their centres are
        // 20 20 and 40 20, the two points the error for several matches lists.
        addBox(this, "twin", 7, {10, 10}, {20, 20});
        addBox(this, "twin", 7, {30, 10}, {20, 20});
        engine::Node* hidden = addBox(this, "hidden", 3, {300, 300}, {10, 10});
        hidden->setVisible(false);
        addBox(hidden, "inner", 4, {0, 0}, {10, 10}); // visible itself, under a hidden parent
        // Visible, but far outside the 768 x 1024 design area, so it is not on screen.
        addBox(this, "parked", 5, {10000, 10000}, {10, 10});
        addBox(this, "shrunk", 9, {200, 200}, {10, 10})->setScale(0); // a pop-up not yet grown
        auto* clip = engine::createWith<ClipWidget>();
        // Keeps the widget out of the touch handling: the tap on "shown" at 650 100 has to reach
        // the layer, which logs it.
        clip->setTouchEnabled(false);
        clip->setAnchorPoint({0, 0});
        clip->setPosition({600, 50});
        clip->setContentSize({100, 100});
        addChild(clip);
        addBox(clip, "clipped", 6, {120, 10}, {10, 10}); // centre 725 65, outside the clip's rect
        addBox(clip, "shown", 8, {40, 40}, {20, 20});    // centre 650 100
    }
};

// Asks the Java side as the game would, by looking the method up first and calling it after. A
// failed lookup, which a java-missing line brings about, comes back as "(missing)" and so can be
// told from any answer used here.
std::string query(const char* method) {
    engine::JavaMethodInfo info;
    if (!engine::java().getStaticMethodInfo(info, JavaClasses::AdBridge, method, "()Ljava/lang/String;"))
        return "(missing)";
    return engine::stringFromJava(engine::java().callStaticStringMethod(info));
}

// The smallest game the runner can drive. Each step of launch() leaves something for a test to
// check: the Java answers, the random number, the setting and the scene.
class TestApp : public host::App {
  public:
    void launch() override {
        auto& director = engine::Director::instance();
        // Script coordinates are in this design space, whatever frame size the run is configured
        // with.
        director.getView()->setDesignResolutionSize(768, 1024);
        // Stays the first thing logged: tests read these answers from the first line of the story,
        // and the random number from the second.
        engine::logf("icon %s banner %s", query("isIconLoaded").c_str(), query("bannerHeight").c_str());
        // The only place where this app draws a random number, and so what makes the traces of two
        // seeds differ.
        engine::logf("random %d", engine::randomInt(1, 1000000));
        // Reads before it writes, so the value shows where the settings came from: a seeded 4
        // becomes 5, and a second run on the same file gives 2.
        engine::settings().setInt("Launches", engine::settings().getInt("Launches") + 1);
        engine::audio().play("launch.mp3");
        auto* scene = engine::Scene::create();
        scene->addChild(TestLayer::create());
        director.runWithScene(scene);
    }
    // Stopping the animation holds back the scene's timers while the runner goes on counting time.
    void enterBackground() override { engine::Director::instance().stopAnimation(); }
    void enterForeground() override { engine::Director::instance().startAnimation(); }
    void rewardEntry(host::cmd::Reward) override {
        // The entry is called from the Java thread, so the work is posted and not done here. The
        // listener event appears when the main thread next empties its queue, one frame later in
        // the reward test.
        engine::mainThreadQueue().post(
            [] { engine::recorder().listener("onUserEarnedReward", "TestLayer", "main"); });
    }
};

class RunnerTest : public ::testing::Test {
  protected:
    // The director is shared by the whole process. Resetting it on both sides keeps a scene or
    // listener of one test out of the next, even when a test stops early at a failed assertion.
    void SetUp() override { engine::Director::reset(); }
    void TearDown() override { engine::Director::reset(); }

    struct Played {
        // Not an exit code the tests expect, so a script that never ran cannot pass for one that
        // ended well.
        int code = -1;
        std::string error; // the runner's line that says why the run stopped
        std::string trace;
    };

    // Plays `text` as "test.script".
    Played playScript(const std::string& text, host::RunConfig config = {}) {
        // Parses and runs a script in this process with a fresh app and trace. A parse error is a
        // fault of the test itself: it is recorded as a failure and the untouched result goes
        // back, code -1 and an empty trace.
        Played p;
        auto parsed = host::parseScript(text, "test.script");
        if (auto* e = std::get_if<host::ParseError>(&parsed)) {
            ADD_FAILURE() << e->message;
            return p;
        }
        // The order of these declarations matters: the trace writes to `out`, and the runner uses
        // both the app and the trace, so each must outlive what is declared after it.
        std::ostringstream out;
        host::Trace trace(&out);
        TestApp app;
        {
            // The inner scope ends the runner before the director is reset, while the app and the
            // trace it refers to are still alive.
            host::Runner runner(app, trace, config);
            p.code = runner.run(std::get<host::Script>(parsed));
            p.error = runner.error();
            frames = runner.frames();
        }
        engine::Director::reset();
        // Read last, so that whatever the end of the runner or the reset writes is in the text as
        // well.
        p.trace = out.str();
        return p;
    }

    // Plays `text`, which must run to its end, and answers the trace as text.
    std::string play(const std::string& text, host::RunConfig config = {}) {
        Played p = playScript(text, config);
        // A check that does not stop the test, since this function has to return a value. Callers
        // get the trace up to the stop and may fail again on it.
        EXPECT_EQ(p.code, 0) << p.error;
        return p.trace;
    }

    // Each line of the trace must be a JSON object of its own. A line that is not makes parse()
    // throw, which fails the test.
    std::vector<nlohmann::json> events(const std::string& text, host::RunConfig config = {}) {
        std::vector<nlohmann::json> out;
        std::istringstream in(play(text, config));
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // "t ev detail" lines of the log events (and scene/listener/entry ones), for readable expectations.
    static std::vector<std::string> story(const std::vector<nlohmann::json>& evs) {
        // Kinds of event not named below are dropped, so a test can compare the whole list without
        // knowing about, say, setting or audio events.
        std::vector<std::string> out;
        for (const auto& e : evs) {
            std::string ev = e["ev"];
            char t[16];
            // Three decimals are enough to tell frames apart: the first ends at 1/60 s, written
            // 0.017, and the second at 0.033.
            std::snprintf(t, sizeof t, "%.3f", e["t"].get<double>());
            if (ev == "log") out.push_back(std::string(t) + " " + e["text"].get<std::string>());
            if (ev == "scene") out.push_back(std::string(t) + " scene " + e["op"].get<std::string>());
            if (ev == "entry" || ev == "listener")
                out.push_back(std::string(t) + " " + ev + " " + e["thread"].get<std::string>());
        }
        return out;
    }

    // The count of the latest run only; each playScript() that gets past parsing overwrites it.
    uint64_t frames = 0;
};

using Story = std::vector<std::string>;

TEST(DesignToView, DesignPointsBecomeFramePixelsFromTheTopLeft) {
    struct Case {
        host::Point design;
        engine::Size frame;
        engine::Vec2 view;
    };
    // Each axis is scaled by itself and y is turned over. On a 768 x 1024 frame nothing is scaled,
    // so y 946 becomes 1024 - 946 = 78. On 1080 x 1920, 384 becomes 384 * 1080 / 768 = 540.
    const Case cases[] = {
        {{0, 0}, {1080, 1920}, {0, 1920}},
        {{768, 1024}, {1080, 1920}, {1080, 0}},
        {{384, 512}, {1080, 1920}, {540, 960}},
        {{684, 946}, {768, 1024}, {684, 78}},
    };
    for (const auto& c : cases) {
        auto v = host::designToView(c.design, c.frame);
        EXPECT_FLOAT_EQ(v.x, c.view.x);
        EXPECT_FLOAT_EQ(v.y, c.view.y);
    }
}

TEST_F(RunnerTest, TouchesAndKeysReachTheSceneWhenTheirLineRuns) {
    // The frame differs from the design size on purpose: the points go to frame pixels and back,
    // and must still be logged as the script wrote them.
    auto s =
        story(events("wait 0.5\ntap 100 200\ndrag 0 0 768 1024 0.05\nkey back\n", {.frame = {1080, 1920}}));
    // The drag lasts 3 frames and moves by thirds: 256 341, then 512 683, then 768 1024. The first
    // move shares its time with the touch down because a frame passes after each move, not before
    // it. s[1] is the random number, compared with itself as its value is of no interest here.
    EXPECT_EQ(s,
              (Story{"0.000 icon NO banner 0", s[1], "0.017 scene run", "0.500 began 100 200",
                     "0.500 ended 100 200", "0.500 began 0 0", "0.500 moved 256 341", "0.517 moved 512 683",
                     "0.533 moved 768 1024", "0.550 ended 768 1024", "0.550 back"}));
    // 30 frames for the wait and 3 for the drag; the tap and the key take none.
    EXPECT_EQ(frames, 33u);
}

TEST_F(RunnerTest, JavaLinesBeforeLaunchApplyFromTheStart) {
    // The java lines do not launch the game themselves. They have to come before the launch line
    // because TestApp asks its questions inside launch().
    auto s = story(events("java isIconLoaded YES\njava-missing bannerHeight\nlaunch\n"));
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0], "0.000 icon YES banner (missing)");
}

TEST_F(RunnerTest, MissingMethodLookupIsTraced) {
    auto evs = events("java-missing bannerHeight\nlaunch\n");
    // Searched for and not taken by position, as other events may come before it in the trace.
    auto it = std::find_if(evs.begin(), evs.end(), [](auto& e) { return e["ev"] == "java_missing"; });
    ASSERT_NE(it, evs.end());
    EXPECT_EQ((*it)["method"], "bannerHeight");
    EXPECT_EQ((*it)["class"], JavaClasses::AdBridge);
}

TEST_F(RunnerTest, BackgroundStopsFramesButTheClockRuns) {
    auto s = story(events("launch\nbackground\nwait 2\nforeground\nwait 1.5\n"));
    // The timer started with the scene needs sixty frames; none ran in the background.
    EXPECT_EQ(s.back(), "3.000 one second");
    // Background time counts here: 120 frames for the 2 s away and 90 for the 1.5 s after it. The
    // timer goes off at 2 + 1 = 3 s.
    EXPECT_EQ(frames, 210u);
}

// labels: thread
TEST_F(RunnerTest, RewardIsCalledFromItsOwnThreadAndHeardOnTheMainThread) {
    // The closing frame is needed: the reward line only queues the work, and without another frame
    // the listener would not be heard before the script ends.
    auto s = story(events("wait 0.1\nreward earned\nframe\n"));
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[s.size() - 2], "0.100 entry java");
    EXPECT_EQ(s.back(), "0.117 listener main");
}

TEST_F(RunnerTest, StoreLinesSeedTheSettingsWithoutBeingTraced) {
    auto evs = events("store int Launches 4\nlaunch\n");
    std::vector<nlohmann::json> settings;
    for (auto& e : evs)
        if (e["ev"] == "setting") settings.push_back(e);
    // One event only, from the app's own setInt; the store line left none.
    ASSERT_EQ(settings.size(), 1u);
    // The JSON library keeps object keys in alphabetical order, so the whole event can be compared
    // as text.
    EXPECT_EQ(settings[0].dump(), R"({"ev":"setting","key":"Launches","t":0.0,"type":"int","value":5})");
}

TEST_F(RunnerTest, SettingsFileIsReadAndWritten) {
    auto path = std::filesystem::temp_directory_path() / "toyphone-runner-settings.json";
    // A file left by an earlier run would start the count above zero.
    std::filesystem::remove(path);
    events("launch\n", {.settingsPath = path.string()});
    events("launch\n", {.settingsPath = path.string()});
    // Opened afresh, so the value comes from the disk and not from the memory of either run.
    engine::FileSettings reread(path.string());
    EXPECT_EQ(reread.getInt("Launches"), 2);
    std::filesystem::remove(path);
}

TEST_F(RunnerTest, SameScriptAndSeedGiveTheSameTrace) {
    // The 1.2 s wait is long enough for the one-second timer to go off, so timers, touches and the
    // scene tree are all part of the comparison.
    const char* script = "wait 1.2\ntap 10 20\ndump\nwait 0.3\n";
    std::string a = play(script, {.seed = 5});
    std::string b = play(script, {.seed = 5});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, play(script, {.seed = 6})); // the seed reaches the random engine
}

TEST_F(RunnerTest, DumpWritesTheRunningSceneTree) {
    // The scene only starts to run in the first frame, so the dump needs one before it.
    auto evs = events("frame\ndump\n");
    ASSERT_FALSE(evs.empty());
    const auto& tree = evs.back();
    ASSERT_EQ(tree["ev"], "tree");
    EXPECT_EQ(tree["root"]["type"], "Scene");
    ASSERT_EQ(tree["root"]["children"].size(), 1u);
    EXPECT_EQ(tree["root"]["children"][0]["class"], "TestLayer");
    EXPECT_TRUE(tree["below"].empty());
}

// tap-node taps the centre of the one node its filters name, through the same path as tap: the trace
// is the one of a tap at that point.
TEST_F(RunnerTest, TapNodeTapsTheCentreOfTheOneNodeItNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"tap-node name=left", "100 125"},
        {"tap-node Node tag=2", "530 620"},
        {"tap-node name=shown", "650 100"}, // inside the clipping widget's rect
    };
    // The frame puts the scene on screen before the lookup, hence the time 0.017 on both touch
    // events.
    for (const auto& [line, at] : cases) {
        auto s = story(events(std::string("frame\n") + line + "\n"));
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[s.size() - 2], std::string("0.017 began ") + at) << line;
        EXPECT_EQ(s.back(), std::string("0.017 ended ") + at) << line;
    }
    // Compares the traces whole, including the tree afterwards: tap-node may leave no event of its
    // own and no other state than the plain tap.
    EXPECT_EQ(play("frame\ntap-node name=right\nwait 0.1\ndump\n"),
              play("frame\ntap 530 620\nwait 0.1\ndump\n"));
}

// No node, or more than one, is an error of the line when it runs: the run stops there with exit 2.
TEST_F(RunnerTest, TapNodeFindingNoneOrSeveralStopsTheRunAtItsLine) {
    // A type must match exactly: "Node" leaves out the layer and the clipping widget, which gives
    // left, right, both twins and shown. Beyond three matches the message lists the first three
    // centres and an ellipsis.
    const std::pair<const char*, const char*> cases[] = {
        {"tap-node name=nowhere", "'tap-node name=nowhere': no node on screen matches"},
        {"tap-node name=hidden", "'tap-node name=hidden': no node on screen matches"},
        {"tap-node tag=4", "'tap-node tag=4': no node on screen matches"},
        {"tap-node name=parked", "'tap-node name=parked': no node on screen matches"},
        {"tap-node name=clipped", "'tap-node name=clipped': no node on screen matches"},
        {"tap-node name=shrunk", "'tap-node name=shrunk': no node on screen matches"},
        {"tap-node Sprite name=left", "'tap-node Sprite name=left': no node on screen matches"},
        {"tap-node name=twin", "'tap-node name=twin': 2 nodes on screen match (at 20 20, 40 20)"},
        {"tap-node Node", "'tap-node Node': 5 nodes on screen match (at 100 125, 530 620, 20 20, ...)"},
    };
    for (const auto& [line, said] : cases) {
        Played p = playScript(std::string("frame\n") + line + "\nwait 1\n");
        EXPECT_EQ(p.code, 2) << line;
        EXPECT_EQ(p.error, std::string("test.script:2: ") + said);
        EXPECT_EQ(frames, 1u) << line; // the wait after it never ran
        EXPECT_EQ(p.trace.find("began"), std::string::npos) << line;
    }
}

TEST_F(RunnerTest, ShotWritesAPngOfTheFrame) {
    // The folder is removed first, so an old picture cannot pass for a new one and the run has to
    // create the folder itself.
    auto dir = std::filesystem::temp_directory_path() / "toyphone-runner-shots";
    std::filesystem::remove_all(dir);
    events("frame\nshot first\n", {.shotsDir = dir.string()});
    std::ifstream png(dir / "first.png", std::ios::binary);
    ASSERT_TRUE(png);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(head[1], 'P');
    // PNG stores its numbers with the highest byte first, with the width at byte 16 and the height
    // at byte 20. The bytes 0 0 3 0 give 3 * 256 = 768.
    auto be32 = [&](int at) {
        return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    EXPECT_EQ(be32(16), 768);
    EXPECT_EQ(be32(20), 1024);
    std::filesystem::remove_all(dir);
}

// How the game binary ends on outputs it cannot write and input it cannot use: each case once, with
// the line that says why.
// labels: hostile
TEST(RunnerErrors, ExitCodesAndTheLineThatSaysWhy) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("toyphone-runner-errors-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "plain.txt") << "a file, not a folder\n";
    const std::string bin = replay::gameCommand();
    // One character over what an error message quotes: the expected text holds 80 of them and then
    // dots.
    const std::string x81(81, 'x');
    struct Case {
        const char* name;
        std::string script; // written to run.script; the command line names it as $S
        std::string args;
        int code;
        std::string said;      // a line of standard error holds this ("" = nothing said)
        std::string feed = {}; // a command whose output is piped to the game's standard input
    };
    // A script the size of its bound and a byte more, holding nothing (a sparse file).
    const fs::path huge = dir / "huge.script";
    // resize_file() needs a file that exists, so an empty one is made first. The new size is
    // 67108865 bytes, the same count the pipe case feeds in.
    std::ofstream(huge).close();
    fs::resize_file(huge, (64u << 20) + 1);
    // The script with a NUL is built with its length, 10, because a plain literal would end at the
    // NUL. Its escape takes three octal digits, so the 2 after it is a character of its own.
    const Case cases[] = {
        {"good run", "wait 0.1\n", "--headless --script $S", 0, ""},
        {"trace to a full disk", "wait 0.1\n", "--headless --script $S --trace /dev/full", 1,
         "toyphone: cannot write the trace /dev/full\n"},
        {"trace to a full standard output", "wait 0.1\n", "--headless --script $S --trace - >/dev/full", 1,
         "toyphone: cannot write the trace to standard output\n"},
        {"shots where no folder can be", "frame\nshot a\n",
         "--headless --script $S --shots " + (dir / "plain.txt/shots").string(), 1, "cannot write"},
        {"script that is a folder", "", "--headless --script " + dir.string(), 2,
         dir.string() + ": cannot read the script\n"},
        {"record with headless", "wait 0.1\n",
         "--headless --script $S --record " + (dir / "r.script").string(), 2,
         "toyphone: --record needs the window"},
        {"store key not UTF-8", "store int \xff\xfe 1\n", "--headless --script $S", 2,
         "run.script:1: the key '\xff\xfe' is not UTF-8 text\n"},
        {"byte-order mark, vertical tab, form feed",
         "\xEF\xBB\xBFwait 0.1\n\v frame\n\fjava isIconLoaded YES\n", "--headless --script $S", 0, ""},
        {"long token", "wait " + x81 + "\n", "--headless --script $S", 2,
         "run.script:1: bad number '" + x81.substr(1) + "...'\n"},
        {"NUL in a token", std::string("frame 1\0002\n", 10), "--headless --script $S", 2,
         "run.script:1: bad integer '1\\02'\n"},
        {"trace where no file can be", "wait 0.1\n", "--headless --script $S --trace /proc/nonexist/x", 1,
         "toyphone: cannot write the trace /proc/nonexist/x\n"},
        {"script that is an endless device", "", "--headless --script /dev/zero", 2,
         "/dev/zero: cannot read the script\n"},
        {"script that is a random device", "", "--headless --script /dev/urandom", 2,
         "/dev/urandom: cannot read the script\n"},
        {"script over 64 MiB", "", "--headless --script " + huge.string(), 2,
         huge.string() + ": too large\n"},
        {"tap-node that finds no node", "launch\ntap-node name=nowhere\n", "--headless --script $S", 2,
         "run.script:2: 'tap-node name=nowhere': no node on screen matches\n"},
        {"script from a pipe", "wait 0.1\ntap 1 1\n", "--headless --script /dev/stdin", 0, "", "cat $S | "},
        {"script from a pipe over 64 MiB", "", "--headless --script /dev/stdin", 2, "/dev/stdin: too large\n",
         "head -c 67108865 /dev/zero | "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = dir / "run.script";
        std::ofstream(script, std::ios::binary) << c.script;
        std::string args = c.args, feed = c.feed;
        // Filled in here and not left to the shell, which would put nothing in its place. Only the
        // first $S of each text is replaced, and no case has more.
        for (std::string* text : {&args, &feed})
            if (auto at = text->find("$S"); at != std::string::npos) text->replace(at, 2, script.string());
        const fs::path err = dir / "stderr.txt";
        // A case that redirects standard output itself gets no second redirection, which would win
        // over /dev/full and hide the failure. With a feed, the status is still the game's, as the
        // last command of the pipe.
        int status = std::system((feed + bin + " " + args + " 2>" + err.string() +
                                  (args.find('>') == std::string::npos ? " >/dev/null" : ""))
                                     .c_str());
        std::ifstream in(err);
        std::string said((std::istreambuf_iterator<char>(in)), {});
        // A game that dies by a signal is not taken for one that chose its exit code: -1 matches
        // no case.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << said;
        // An empty expectation is strict, nothing at all on standard error. The others look for a
        // part of it, since messages may start with the path of the temporary folder.
        if (c.said.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    fs::remove_all(dir);
}

// A second window on settings another game holds says so and ends before it opens anything.
// labels: hostile
TEST(RunnerErrors, ASecondWindowOnTheSameSettingsSaysTheGameIsOpen) {
    auto path =
        std::filesystem::temp_directory_path() / ("toyphone-claimed-" + std::to_string(getpid()) + ".json");
    // Must stay alive until the game has ended, as the claim is what the second window runs into.
    engine::SettingsClaim first(path.string());
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(engine::SettingsClaim(path.string()).held());
    auto err = path.string() + ".err";
    int status = std::system(
        (replay::shellQuote(replay::binaryPath()) + " --settings " + path.string() + " >/dev/null 2>" + err)
            .c_str());
    std::ifstream in(err);
    std::string said((std::istreambuf_iterator<char>(in)), {});
    // Finding the game already open is not an error, so the exit code is 0 and only the message
    // tells the two endings apart.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_NE(said.find("the game is already open"), std::string::npos) << said;
    // The file never existed, so this also shows that holding a claim does not create it.
    EXPECT_FALSE(std::filesystem::exists(path)) << "the settings were touched";
    std::filesystem::remove(err);
}

TEST(JavaSide, EveryMethodIsRegisteredAndQueriesAnswerTheirDefaults) {
    // A registry of its own, so nothing registered here reaches the one that engine::java() hands
    // out.
    engine::Java java;
    host::JavaSide side;
    side.install(java);
    for (const auto& m : host::javaMethods()) {
        engine::JavaMethodInfo info;
        EXPECT_TRUE(java.getStaticMethodInfo(info, m.cls, m.method, m.sig)) << m.method;
    }
    EXPECT_EQ(side.answer("isIconLoaded"), "NO");
    EXPECT_EQ(side.answer("isLoadinterstitialAd"), "NO");
    EXPECT_EQ(side.answer("bannerHeight"), "0");
    // The leading space is the point: an answer has to come back through the Java call exactly as
    // it was set, without trimming.
    side.setAnswer("bannerHeight", " 90");
    engine::JavaMethodInfo info;
    ASSERT_TRUE(
        java.getStaticMethodInfo(info, JavaClasses::AdBridge, "bannerHeight", "()Ljava/lang/String;"));
    EXPECT_EQ(java.callStaticStringMethod(info), std::optional<std::string>(" 90"));
}

} // namespace

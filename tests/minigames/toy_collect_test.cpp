// Toy collect end to end through replays. Balloons fly at random heights, so each test first watches a
// run (a dump every few frames), picks the moment and place to tap from what it saw, and replays the
// same seeded run with that tap: the caught toy, the toy that falls, the empty balloon's buzz, the
// newest of two overlapping balloons, the burst and its stop, balloons leaving when done, hammering.
#include "hammer_script.h"
#include "level_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

using levelscript::Json;

constexpr int kStep = 3; // frames between the dumps of a watched run

struct Balloon {
    int tag;
    std::string toy;
    float x, y, w, h; // bounding box
    float toyX, toyY; // where its toy hangs, in the layer
    bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

std::vector<Balloon> balloons(const Json& tree) {
    std::vector<Balloon> out;
    const Json* layer = levelscript::gameLayer(tree, "ToyCollect");
    if (!layer) return out;
    for (const auto& n : (*layer)["children"]) {
        if (n.value("texture", "").rfind("TCV_Ballon", 0) != 0 || !n["visible"].get<bool>()) continue;
        const Json& box = n["box"];
        Balloon b{n["tag"].get<int>(),
                  n["name"].get<std::string>(),
                  box[0].get<float>(),
                  box[1].get<float>(),
                  box[2].get<float>(),
                  box[3].get<float>(),
                  0,
                  0};
        for (const auto& child : n["children"])
            if (child.value("name", "") == b.toy)
                b.toyX = child["world"][0].get<float>(), b.toyY = child["world"][1].get<float>();
        out.push_back(b);
    }
    return out;
}

// The balloon a tap at (px, py) pops: the newest that contains the point.
std::optional<Balloon> hit(const std::vector<Balloon>& all, float px, float py) {
    std::optional<Balloon> best;
    for (const auto& b : all)
        if (b.contains(px, py) && (!best || b.tag > best->tag)) best = b;
    return best;
}

std::string frames(int dumps) {
    std::string s;
    for (int i = 0; i < dumps; ++i)
        s += "frame " + std::to_string(kStep) + "\n";
    return s;
}

replay::Result run(const std::string& body, unsigned seed) {
    return replay::run(levelscript::open(7) + body, {.seed = seed});
}

struct Moment {
    int dumps = -1; // the tap comes after this many steps
    Balloon target{};
    float px = 0, py = 0;
};

// Watches the first 12 s of the level and returns the first moment at which `pick` finds a tap.
Moment watch(unsigned seed,
             const std::function<std::optional<std::pair<float, float>>(const std::vector<Balloon>&)>& pick) {
    std::string body;
    for (int i = 0; i < 240; ++i)
        body += "frame " + std::to_string(kStep) + "\ndump\n";
    auto r = run(body, seed);
    auto trees = r.ofKind("tree");
    for (size_t i = 0; i < trees.size(); ++i) {
        auto all = balloons(trees[i]);
        if (auto p = pick(all))
            if (auto b = hit(all, p->first, p->second)) return {int(i) + 1, *b, p->first, p->second};
    }
    return {};
}

bool carriesToy(const Balloon& b) {
    return b.toy != "TCV_Toy6.png" && b.toy != "TCV_Toy7.png";
}

// A balloon with a toy, whose box reaches over the middle strip (x 364..404).
std::optional<std::pair<float, float>> overTheMiddle(const std::vector<Balloon>& all) {
    for (const auto& b : all)
        if (carriesToy(b) && b.x < 390 && b.x + b.w > 378 && hit(all, b.cx(), b.cy())->tag == b.tag)
            return std::pair{b.cx(), b.cy()};
    return std::nullopt;
}

std::optional<std::pair<float, float>> nearTheRightEdge(const std::vector<Balloon>& all) {
    for (const auto& b : all)
        if (carriesToy(b) && b.x > 560 && b.x + b.w < 760 && hit(all, b.cx(), b.cy())->tag == b.tag)
            return std::pair{b.cx(), b.cy()};
    return std::nullopt;
}

std::optional<std::pair<float, float>> emptyOne(const std::vector<Balloon>& all) {
    for (const auto& b : all)
        if (!carriesToy(b) && b.x > 240 && b.x + b.w < 760 && hit(all, b.cx(), b.cy())->tag == b.tag)
            return std::pair{b.cx(), b.cy()};
    return std::nullopt;
}

// A point inside two balloons at once, away from the screen's edges.
std::optional<std::pair<float, float>> overlap(const std::vector<Balloon>& all) {
    for (const auto& a : all)
        for (const auto& b : all) {
            if (a.tag >= b.tag) continue;
            const float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
            const float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
            if (x1 - x0 > 12 && y1 - y0 > 12 && x0 > 240 && x1 < 760)
                return std::pair{(x0 + x1) / 2, (y0 + y1) / 2};
        }
    return std::nullopt;
}

std::string tapAt(float x, float y) {
    return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

const Json* withTag(const Json& tree, int tag) {
    const Json* layer = levelscript::gameLayer(tree, "ToyCollect");
    if (!layer) return nullptr;
    for (const auto& n : (*layer)["children"])
        if (n.value("tag", -1) == tag) return &n;
    return nullptr;
}

// The toy sprites let go by pops: children of the layer showing a toy image.
std::vector<const Json*> fallingToys(const Json& tree) {
    std::vector<const Json*> out;
    if (const Json* layer = levelscript::gameLayer(tree, "ToyCollect"))
        for (const auto& n : (*layer)["children"])
            if (n.value("texture", "").rfind("TCV_Toy", 0) == 0) out.push_back(&n);
    return out;
}

size_t soundsInLevel(const replay::Result& r, const std::string& file) {
    size_t n = 0;
    for (long i = r.indexOf({{"ev", "scene"}, {"scene", "ToyCollect"}}); i >= 0;
         i = r.indexOf({{"ev", "sound"}, {"file", file}}, i + 1))
        n += r.events[size_t(i)]["ev"] == "sound";
    return n;
}

TEST(ToyCollect, AToyPoppedOverTheMiddleDropsIntoTheBasketAtHalfSize) {
    const unsigned seed = 3;
    Moment m = watch(seed, overTheMiddle);
    ASSERT_GE(m.dumps, 0) << "no balloon crossed the middle";
    auto r = run(frames(m.dumps) + tapAt(m.px, m.py) + "dump\nwait 0.5\ndump\nwait 0.6\ndump\n", seed);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 3u);
    EXPECT_EQ(withTag(trees[0], m.target.tag), nullptr) << "the popped balloon stays a child";
    auto toys = fallingToys(trees[0]);
    ASSERT_EQ(toys.size(), 1u);
    EXPECT_EQ((*toys[0])["texture"], m.target.toy);
    const float x0 = (*toys[0])["pos"][0].get<float>(), y0 = (*toys[0])["pos"][1].get<float>();
    // It lets go where it hung on its string, not from the balloon's middle.
    EXPECT_NEAR(x0, m.target.toyX, 0.5f);
    EXPECT_NEAR(y0, m.target.toyY, 0.5f);
    // Half way to the basket at (382, 167), and half way down to half size.
    auto halfway = fallingToys(trees[1]);
    ASSERT_EQ(halfway.size(), 1u);
    EXPECT_NEAR((*halfway[0])["pos"][0].get<float>(), (x0 + 382) / 2, 2.0f);
    EXPECT_NEAR((*halfway[0])["pos"][1].get<float>(), (y0 + 167) / 2, 2.0f);
    EXPECT_NEAR((*halfway[0])["scale"][0].get<float>(), 0.75f, 0.01f);
    EXPECT_TRUE(fallingToys(trees[2]).empty()) << "the caught toy stays after it hid";
    EXPECT_EQ(soundsInLevel(r, "balloon_pop.mp3"), 1u);
    EXPECT_EQ(soundsInLevel(r, "button_touch.mp3"), 1u);
    EXPECT_FALSE(r.has({{"ev", "vibrate"}}));
}

TEST(ToyCollect, AToyPoppedNearTheEdgeFallsStraightDown) {
    const unsigned seed = 4;
    Moment m = watch(seed, nearTheRightEdge);
    ASSERT_GE(m.dumps, 0);
    auto r = run(frames(m.dumps) + tapAt(m.px, m.py) + "frame\ndump\nwait 0.5\ndump\nwait 0.6\ndump\n", seed);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 3u);
    auto start = fallingToys(trees[0]), half = fallingToys(trees[1]);
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(half.size(), 1u);
    const float x0 = (*start[0])["pos"][0].get<float>(), y0 = (*start[0])["pos"][1].get<float>();
    EXPECT_NEAR(x0, m.target.toyX, 0.5f);
    EXPECT_NEAR(y0, m.target.toyY - 1200 / 60.0f, 0.5f); // a frame into its fall from where it hung
    EXPECT_FLOAT_EQ((*half[0])["pos"][0].get<float>(), x0);
    EXPECT_NEAR((*half[0])["pos"][1].get<float>(), y0 - 600, 25.0f);
    EXPECT_FLOAT_EQ((*half[0])["scale"][0].get<float>(), 1.0f);
    EXPECT_TRUE(fallingToys(trees[2]).empty());
}

TEST(ToyCollect, AnEmptyBalloonBuzzesAndLetsNothingGo) {
    const unsigned seed = 5;
    Moment m = watch(seed, emptyOne);
    ASSERT_GE(m.dumps, 0);
    auto r = run(frames(m.dumps) + tapAt(m.px, m.py) + "frame\ndump\n", seed);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "vibrate"}, {"seconds", 1.0}}), 1u);
    EXPECT_EQ(soundsInLevel(r, "balloon_pop.mp3"), 1u);
    EXPECT_TRUE(fallingToys(r.last("tree")).empty());
    EXPECT_EQ(withTag(r.last("tree"), m.target.tag), nullptr);
}

TEST(ToyCollect, OfTwoOverlappingBalloonsOnlyTheNewerPops) {
    const unsigned seed = 6;
    Moment m = watch(seed, overlap);
    ASSERT_GE(m.dumps, 0);
    auto r = run(frames(m.dumps) + "dump\n" + tapAt(m.px, m.py) + "dump\n", seed);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    auto before = balloons(trees[0]), after = balloons(trees[1]);
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(withTag(trees[1], m.target.tag), nullptr);
    int under = 0;
    for (const auto& b : before)
        under += b.contains(m.px, m.py);
    EXPECT_GE(under, 2);
    EXPECT_EQ(soundsInLevel(r, "balloon_pop.mp3"), 1u);
}

TEST(ToyCollect, APopBurstsForAThirdOfASecondWhereTheBalloonWasAndLeaves) {
    const unsigned seed = 3;
    Moment m = watch(seed, overTheMiddle);
    ASSERT_GE(m.dumps, 0);
    auto r = run(frames(m.dumps) + tapAt(m.px, m.py) + "frame\ndump\nwait 3\ndump\n", seed);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    auto burstIn = [](const Json& tree) {
        return levelscript::all(
            tree["root"], [](const Json& n) { return n.value("file", "") == "DWQ_ballon_par_v4.plist"; });
    };
    auto first = burstIn(trees[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ((*first[0])["duration"].get<float>(), 0.3f);
    EXPECT_NEAR((*first[0])["pos"][0].get<float>(), m.target.cx(), 6.0f);
    EXPECT_NEAR((*first[0])["pos"][1].get<float>(), m.target.cy(), 6.0f);
    EXPECT_TRUE(burstIn(trees[1]).empty());
}

TEST(ToyCollect, TappingTheSkyOrWhereABalloonWasPopsNothing) {
    const unsigned seed = 3;
    Moment m = watch(seed, overTheMiddle);
    ASSERT_GE(m.dumps, 0);
    auto r = run(frames(m.dumps) + tapAt(m.px, m.py) + tapAt(m.px, m.py) + "tap 384 60\n", seed);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(soundsInLevel(r, "balloon_pop.mp3"), 1u);
}

TEST(ToyCollect, BalloonsKeepComingAndLeaveTheLayerAtTheEndOfTheirFlight) {
    auto r = run("wait 30\ndump\n", 7);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json tree = r.last("tree");
    const Json* layer = levelscript::gameLayer(tree, "ToyCollect");
    ASSERT_TRUE(layer);
    int newest = 0;
    for (const auto& n : (*layer)["children"])
        newest = std::max(newest, n.value("tag", -1));
    EXPECT_EQ(newest, 75); // one every 0.4 s
    // A flight is 4 or 5 s, so at most a dozen and a half are ever on their way.
    EXPECT_LE(balloons(tree).size(), 13u);
}

TEST(ToyCollect, SurvivesAChildHammeringIt) {
    auto r = run("dump\n" + hammer::script(21, 2500) + "wait 6\ndump\n", 21);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_GT(r.events.back()["t"].get<double>(), 200.0);
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_TRUE(levelscript::gameLayer(trees[1], "ToyCollect")) << "the hammering left the level";
    EXPECT_GT(soundsInLevel(r, "balloon_pop.mp3"), 50u);
    // Only balloons in flight remain: the layer is no bigger than a screen of them.
    EXPECT_LT(levelscript::nodeCount(trees[1]["root"]),
              levelscript::nodeCount(trees[0]["root"]) + 13 * 3 + 4);
}

} // namespace

TEST(ToyCollect, BalloonsFadeAwayBeforeTheNavigationButtons) {
    std::string body;
    for (int i = 0; i < 120; ++i)
        body += "frame " + std::to_string(kStep) + "\ndump\n";
    auto r = run(body, 8);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    int fading = 0;
    for (const Json& tree : r.ofKind("tree")) {
        const Json* layer = levelscript::gameLayer(tree, "ToyCollect");
        ASSERT_TRUE(layer);
        for (const auto& n : (*layer)["children"]) {
            if (n.value("texture", "").rfind("TCV_Ballon", 0) != 0) continue;
            const float left = n["box"][0].get<float>(), centre = n["pos"][0].get<float>();
            const int opacity = n["opacity"].get<int>();
            // The buttons down the left edge end at x 103; no balloon, swinging or not, reaches them.
            EXPECT_GT(left, 103.0f) << "balloon " << n["tag"] << " at x " << centre;
            if (centre > 300) {
                EXPECT_EQ(opacity, 255) << "it fades only near the left";
            } else if (centre < 200) {
                EXPECT_LT(opacity, 80) << "nearly gone by the buttons";
            }
            fading += centre < 300;
        }
    }
    EXPECT_GT(fading, 0) << "the watched run saw no balloon on its way out";
}

// Firecrackers end to end through replays: a tap bursts where it lands, a drag bursts where the finger
// leaves with the whistle spaced and stopped, the display bounds at touch down, the picture button and
// its busy second, the bursts leaving the layer once they are spent, and a child hammering the screen.
#include "hammer_script.h"
#include "level_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using levelscript::Json;

replay::Result play(const std::string& body, unsigned seed = 1) {
    return replay::run(levelscript::open(5) + body, {.seed = seed});
}

std::vector<const Json*> systems(const Json& tree, const std::string& file) {
    const Json* layer = levelscript::gameLayer(tree, "FirecrackersView");
    if (!layer) return {};
    return levelscript::all(*layer, [&](const Json& n) { return n.value("file", "") == file; });
}

const Json* displayPicture(const Json& tree) {
    const Json* layer = levelscript::gameLayer(tree, "FirecrackersView");
    if (!layer) return nullptr;
    auto found = levelscript::all(
        *layer, [](const Json& n) { return n.value("texture", "").rfind("FCV_ScreenBg", 0) == 0; });
    return found.size() == 1 ? found[0] : nullptr;
}

// Plays of `file` once the level runs (the level select's own taps come before).
size_t sounds(const replay::Result& r, const std::string& file) {
    size_t n = 0;
    for (long i = r.indexOf({{"ev", "scene"}, {"scene", "FirecrackersView"}}); i >= 0;
         i = r.indexOf({{"ev", "sound"}, {"file", file}}, i + 1))
        n += r.events[size_t(i)]["ev"] == "sound";
    return n;
}

void expectAt(const Json* node, float x, float y) {
    ASSERT_TRUE(node);
    EXPECT_NEAR((*node)["pos"][0].get<float>(), x, 0.5f);
    EXPECT_NEAR((*node)["pos"][1].get<float>(), y, 0.5f);
}

TEST(Firecrackers, ATapOnTheDisplayBurstsThereAndTheSpentBurstsLeave) {
    auto r = play("wait 0.5\ndump\ntap 300 400\nframe\ndump\nwait 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 3u);

    EXPECT_EQ(sounds(r, "FC_Cracker_Blast_SFX.mp3"), 1u);
    EXPECT_EQ(sounds(r, "FC_Move_Whistle.mp3"), 0u);
    EXPECT_EQ(r.count({{"ev", "vibrate"}, {"seconds", 1.0}}), 1u);
    for (const char* file : {"BombBlastV4.plist", "BombBlast2V4.plist"}) {
        auto bursts = systems(trees[1], file);
        ASSERT_EQ(bursts.size(), 1u) << file;
        expectAt(bursts[0], 300, 400);
        EXPECT_FLOAT_EQ((*bursts[0])["duration"].get<float>(), 0.1f);
        EXPECT_GT((*bursts[0])["particles"].get<int>(), 0);
        EXPECT_TRUE(systems(trees[2], file).empty()) << file << " is still a child after its sparks died";
    }
    // The fuse that never moved is put away.
    auto fuse = systems(trees[1], "FireLineStarV4.plist");
    ASSERT_EQ(fuse.size(), 1u);
    expectAt(fuse[0], 10000, 10000);
    EXPECT_FALSE((*fuse[0])["visible"].get<bool>());
    EXPECT_EQ(levelscript::nodeCount(trees[2]["root"]), levelscript::nodeCount(trees[0]["root"]));
}

TEST(Firecrackers, ADragThatLeavesTheDisplayBurstsWhereTheFingerLifts) {
    // 2.5 s of moving: whistles at the start and about every second, the last one stopped on release.
    auto r = play("wait 0.5\ndrag 300 400 700 100 2.5\nframe\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto whistles = r.ofKind("sound");
    std::vector<Json> whistle;
    for (const auto& s : whistles)
        if (s["file"] == "FC_Move_Whistle.mp3") whistle.push_back(s);
    ASSERT_EQ(whistle.size(), 3u);
    EXPECT_NEAR(whistle[1]["t"].get<double>() - whistle[0]["t"].get<double>(), 1.0, 0.02);
    EXPECT_TRUE(r.has({{"ev", "sound_stop"}, {"id", whistle[2]["id"]}}));
    EXPECT_EQ(sounds(r, "FC_Cracker_Blast_SFX.mp3"), 1u);

    const Json tree = r.last("tree");
    auto core = systems(tree, "BombBlastV4.plist");
    ASSERT_EQ(core.size(), 1u);
    expectAt(core[0], 700, 100);
    auto fuse = systems(tree, "FireLineStarV4.plist");
    ASSERT_EQ(fuse.size(), 1u);
    expectAt(fuse[0], 700, 100); // the fuse stays where it burst, no longer burning
    EXPECT_TRUE((*fuse[0])["visible"].get<bool>());
    EXPECT_FALSE((*fuse[0])["active"].get<bool>());
}

// Each burst's core takes one random colour, from its first spark to its last, never darker than
// (0.1, 0.2, 0.3) and vivid (its strongest channel full); the ring keeps the gold of its file.
TEST(Firecrackers, EachBurstHasOneRandomColourAndTheRingKeepsItsGold) {
    std::string body = "wait 0.5\n";
    for (int i = 0; i < 6; ++i)
        body += "tap 300 " + std::to_string(300 + 80 * i) + "\nframe\ndump\nwait 1.6\n";
    auto r = play(body);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 6u);
    std::set<std::vector<double>> colours;
    for (const Json& tree : trees) {
        auto core = systems(tree, "BombBlastV4.plist"), ring = systems(tree, "BombBlast2V4.plist");
        ASSERT_EQ(core.size(), 1u);
        ASSERT_EQ(ring.size(), 1u);
        const auto start = (*core[0])["start_color"].get<std::vector<double>>();
        ASSERT_EQ(start.size(), 4u);
        EXPECT_EQ((*core[0])["end_color"], (*core[0])["start_color"]);
        const double floor[3] = {0.1, 0.2, 0.3};
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(start[c], floor[c] - 0.001);
            EXPECT_LE(start[c], 1.0);
        }
        EXPECT_EQ(start[3], 1.0);
        EXPECT_NEAR(std::max({start[0], start[1], start[2]}), 1.0, 0.001) << "a murky burst";
        colours.insert(start);
        EXPECT_EQ((*ring[0])["start_color"], Json::array({1, 0.92, 0.45, 1}));
    }
    EXPECT_GE(colours.size(), 5u) << "the bursts do not change colour";
}

// Touches that begin off the display, or on the picture button where it overlaps the display's
// bottom edge, light no fuse: no whistle, no bang.
class NoFuse : public ::testing::TestWithParam<const char*> {};

TEST_P(NoFuse, LightsNothing) {
    auto r = play(std::string("wait 0.5\n") + GetParam() + "\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(sounds(r, "FC_Move_Whistle.mp3"), 0u);
    EXPECT_EQ(sounds(r, "FC_Cracker_Blast_SFX.mp3"), 0u);
    EXPECT_FALSE(r.has({{"ev", "vibrate"}}));
}

INSTANTIATE_TEST_SUITE_P(Starts, NoFuse,
                         ::testing::Values("tap 700 500", "drag 100 150 400 500 0.5", "tap 162 500",
                                           "tap 400 812", "drag 548 260 400 500 0.5"));

TEST(Firecrackers, TheDisplayEdgesThemselvesLightAFuse) {
    auto r = play("wait 0.5\ntap 163 251\nframe\ntap 604 811\nframe\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(sounds(r, "FC_Cracker_Blast_SFX.mp3"), 2u);
}

TEST(Firecrackers, ThePictureButtonGoesRoundTheTenPicturesAndRestsASecondAndAHalf) {
    std::string body = "wait 0.5\ntap 548 227\nframe\ndump\n"
                       "wait 1.0\ntap 548 227\ntap 300 400\nframe\ndump\n"; // busy: both ignored
    body += "wait 0.7\ntap 300 400\n";                                      // free again: a burst
    for (int i = 2; i <= 10; ++i)
        body += "wait 1.7\ntap 548 227\n";
    body += "frame\ndump\n";
    auto r = play(body);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 3u);
    const Json* first = displayPicture(trees[0]);
    const Json* busy = displayPicture(trees[1]);
    const Json* last = displayPicture(trees[2]);
    ASSERT_TRUE(first && busy && last);
    EXPECT_EQ((*first)["texture"], "FCV_ScreenBg2.png");
    EXPECT_EQ((*busy)["texture"], "FCV_ScreenBg2.png");
    EXPECT_EQ((*last)["texture"], "FCV_ScreenBg1.png");
    EXPECT_EQ(sounds(r, "magic_wand_success.mp3"), 10u);
    EXPECT_EQ(sounds(r, "button_touch.mp3"), 10u);
    EXPECT_EQ(sounds(r, "FC_Cracker_Blast_SFX.mp3"), 1u);
}

TEST(Firecrackers, SurvivesAChildHammeringIt) {
    auto r = play("wait 0.5\ndump\n" + hammer::script(11, 2500) + "wait 3\ndump\ntap 300 400\nframe\n", 11);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_GT(r.events.back()["t"].get<double>(), 200.0);
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_TRUE(levelscript::gameLayer(trees[1], "FirecrackersView")) << "the hammering left the level";
    EXPECT_GT(sounds(r, "FC_Cracker_Blast_SFX.mp3"), 100u);
    // Every burst has gone; the screen is as it started.
    EXPECT_EQ(levelscript::nodeCount(trees[1]["root"]), levelscript::nodeCount(trees[0]["root"]));
    long last = -1;
    for (long i = 0; i < long(r.events.size()); ++i)
        if (r.events[size_t(i)]["ev"] == "tree") last = i;
    EXPECT_GE(r.indexOf({{"ev", "sound"}, {"file", "FC_Cracker_Blast_SFX.mp3"}}, last + 1), 0);
}

} // namespace

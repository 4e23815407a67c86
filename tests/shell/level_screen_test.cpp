// The level select: the level tap's call order and counter, New tags, the scroll thumb, the back key.
#include "support/replay.h"

#include <gtest/gtest.h>

namespace {

// To the level select, with the list glided up to its top.
const std::string kToLevels =
    "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\ntap-node texture=MS_Play_Button.png\nwait 2.5\n";

TEST(LevelScreen, ALevelTapCountsThePlayFiresTheAdsAndOpensTheLevel) {
    auto r = replay::run("store int LevelPlay5 3\n" + kToLevels +
                         "tap-node Button tag=5\ntap-node Button tag=4\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long count = r.indexOf({{"ev", "setting"}, {"key", "LevelPlay5"}, {"value", 4}});
    ASSERT_GE(count, 0);
    long at = count;
    for (const char* method :
         {"bannerAdTop", "interstitialAd", "showIconAd", "rectangleBannerHide", "hideNativeAds"}) {
        long next = r.indexOf({{"ev", "java"}, {"method", method}}, at + 1);
        EXPECT_GT(next, at) << method;
        at = next;
    }
    EXPECT_GE(r.indexOf({{"ev", "java"}, {"method", "showIconAd"}, {"args", {0, 1920, 0, 0}}}, count), 0);
    // The second tap, on level 4 in the same frame, is ignored.
    EXPECT_EQ(r.ofKind("setting").size(), 2u); // FirstTimeRateUs and LevelPlay5
    auto scenes = r.ofKind("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_NE(scenes.back()["scene"], "LevelScreen");
    EXPECT_EQ(scenes.back()["depth"], 1);
}

TEST(LevelScreen, PlayedLevelsLoseTheirNewTag) {
    auto r = replay::run("store int LevelPlay5 1\n" + kToLevels + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto tree = r.last("tree");
    for (int n = 1; n <= 12; ++n) {
        const auto* button = replay::findNode(tree["root"], {{"type", "Button"}, {"tag", n}});
        ASSERT_NE(button, nullptr) << n;
        const auto* tag = replay::findNode(*button, {{"texture", "NewTag_1.png"}});
        if (!tag) tag = replay::findNode(*button, {{"type", "Sprite"}});
        ASSERT_NE(tag, nullptr) << n;
        EXPECT_EQ((*tag)["visible"], n != 5) << n;
    }
}

TEST(LevelScreen, TheScrollThumbStaysOnItsTrack) {
    auto r = replay::run(kToLevels +
                         "drag 380 100 380 900 0.3\nwait 3\ndump\n"
                         "drag 380 520 380 0 0.1\ndrag 380 520 380 0 0.1\nwait 0.05\ndump\nwait 3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::vector<double> ys;
    for (const auto& e : r.ofKind("tree")) {
        const auto* thumb = replay::findNode(e["root"], {{"texture", "New_Level-Scroll_Button.png"}});
        ASSERT_NE(thumb, nullptr);
        ys.push_back((*thumb)["pos"][1].get<double>());
    }
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_NEAR(ys[0], 83, 0.01); // at the bottom
    for (double y : ys) {
        EXPECT_GE(y, 83);
        EXPECT_LE(y, 378);
    }
    EXPECT_NEAR(ys[2], 378, 0.01); // back at the top after the bounce
}

TEST(LevelScreen, TheBackKeyGoesToTheTitleScreen) {
    auto r = replay::run(kToLevels + "key back\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto scenes = r.ofKind("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back()["scene"], "MainScreen");
    EXPECT_FALSE(r.has({{"ev", "scene"}, {"op", "end"}}));
}

TEST(LevelScreen, MoreGamesCoolsDownForASecond) {
    // The button hides under the background art at (65, 970) but still answers taps there.
    auto r = replay::run(kToLevels + "tap 65 970\ntap 65 970\nwait 1.1\ntap 65 970\nwait 0.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "java"}, {"method", "moreApps"}}), 2u);
}

} // namespace

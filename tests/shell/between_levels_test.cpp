// Between levels: the loading screen, the play-area menu and the exit pop-up, driven from level 1's
// navigation panel (its menu, next and play-area buttons).
#include "support/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Level 1 opened from the level select, once the list has glided up.
const std::string kToLevel1 = "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\n"
                              "tap-node texture=MS_Play_Button.png\nwait 2.5\n"
                              "tap-node Button tag=1\nwait 1\n";

// The level buttons of a dumped strip or grid, ordered as the child reads them (by world position).
std::vector<int> stripOrder(const nlohmann::json& root) {
    std::vector<std::pair<double, int>> found;
    std::vector<const nlohmann::json*> stack{&root};
    while (!stack.empty()) {
        const auto* n = stack.back();
        stack.pop_back();
        if (n->value("type", "") == "Button" && n->value("texture", "").rfind("New_Level_", 0) == 0)
            found.push_back({(*n)["world"][0].get<double>(), (*n)["tag"].get<int>()});
        if (auto kids = n->find("children"); kids != n->end())
            for (const auto& c : *kids)
                stack.push_back(&c);
    }
    std::sort(found.begin(), found.end());
    std::vector<int> tags;
    for (auto& f : found)
        tags.push_back(f.second);
    return tags;
}

TEST(LoadingScreen, TheLevelOpensAbout11SecondsAfterArrivalAndIsCounted) {
    auto r = replay::run(kToLevel1 + "tap-node texture=next_button.png\nwait 1\ndump\nwait 11\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long arrive = r.indexOf({{"ev", "scene"}, {"scene", "LoadingScreen_Complete"}});
    ASSERT_GE(arrive, 0);
    long counted = r.indexOf({{"ev", "setting"}, {"key", "LevelPlay2"}, {"value", 1}}, arrive);
    long opened = r.indexOf({{"ev", "scene"}, {"op", "replace"}}, arrive + 1);
    ASSERT_GE(counted, 0);
    EXPECT_GT(opened, counted);
    // 0.7 s, 100 steps of 0.1 s, the step that finds the bar full, then 0.5 s.
    EXPECT_NEAR(r.timeOf(opened) - r.timeOf(arrive), 11.3, 0.05);
    EXPECT_EQ(r.events[size_t(opened)]["depth"], 1);
    // Open_Level's ad calls come before the count.
    long at = arrive;
    for (const char* m : {"rectangleBannerHide", "bannerAdTop", "showIconAd", "hideNativeAds"}) {
        long next = r.indexOf({{"ev", "java"}, {"method", m}}, at + 1);
        EXPECT_GT(next, at) << m;
        at = next;
    }
    EXPECT_LT(at, counted);
    EXPECT_FALSE(r.has({{"ev", "java"}, {"method", "Review_Popup"}})); // first launch: no rating
}

TEST(LoadingScreen, TheRatingIsAskedOnceFromTheSecondLaunchOn) {
    auto r = replay::run("store bool FirstTimeRateUs true\n" + kToLevel1 +
                         "tap-node texture=next_button.png\nwait 12\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long arrive = r.indexOf({{"ev", "scene"}, {"scene", "LoadingScreen_Complete"}});
    EXPECT_EQ(r.count({{"ev", "java"}, {"method", "Review_Popup"}}), 1u);
    long rate = r.indexOf({{"ev", "java"}, {"method", "Review_Popup"}});
    // 0.7 s, then the step that sees 51 %: the 52nd of 0.1 s.
    EXPECT_NEAR(r.timeOf(rate) - r.timeOf(arrive), 0.7 + 5.2, 0.05);
}

TEST(LoadingScreen, ThePercentLabelIsRightAlignedInThreeCharacters) {
    // The next button's press takes 0.4 s; the first step comes 0.8 s after arrival.
    auto r = replay::run(kToLevel1 + "tap-node texture=next_button.png\nwait 1.25\ndump\nwait 10.1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    const auto* first =
        replay::findNode(trees[0]["root"], {{"type", "Label"}, {"font", "JungleAdventurer.ttf"}});
    const auto* last =
        replay::findNode(trees[1]["root"], {{"type", "Label"}, {"font", "JungleAdventurer.ttf"}});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((*first)["text"], "  1%");
    EXPECT_EQ((*last)["text"], "100%");
    EXPECT_EQ((*first)["font_size"], 37);
}

TEST(LoadingScreen, TheStripReadsLeastPlayedFirst) {
    // Level 1 is counted once more on the way (3: 5, 7: 0, all others 2 on arrival).
    std::string store = "store int LevelPlay1 1\nstore int LevelPlay3 5\n";
    for (int n : {2, 4, 5, 6, 8, 9, 10, 11, 12})
        store += "store int LevelPlay" + std::to_string(n) + " 2\n";
    auto r = replay::run(store + kToLevel1 + "tap-node texture=next_button.png\nwait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(stripOrder(r.last("tree")["root"]), (std::vector<int>{7, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 3}));
}

TEST(LoadingScreen, TwoQuickStripTapsOpenOnlyTheFirst) {
    // Slots 0 and 1 of the strip are at (200, 120) and (400, 120): levels 2 and 3 here.
    auto r = replay::run(kToLevel1 +
                         "tap-node texture=next_button.png\nwait 1\ntap 200 120\ntap 400 120\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long arrive = r.indexOf({{"ev", "scene"}, {"scene", "LoadingScreen_Complete"}});
    EXPECT_GE(r.indexOf({{"ev", "setting"}, {"key", "LevelPlay2"}}, arrive), 0);
    EXPECT_LT(r.indexOf({{"ev", "setting"}, {"key", "LevelPlay3"}}, arrive), 0);
    EXPECT_EQ(r.count({{"ev", "scene"}, {"op", "replace"}}), 5u); // main, levels, level 1, loading, level 2
}

TEST(PlayArea, ClosingBringsTheGameBackExactlyWhereItWas) {
    auto r = replay::run(
        kToLevel1 +
        "tap-node texture=New_Play_Button.png\ndump\nwait 2\nkey "
        "back\ndump\ntap-node texture=close_button.png\ntap-node texture=close_button.png\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_EQ(trees[1]["below"].size(), 1u);
    EXPECT_EQ(trees[0]["root"], trees[1]["below"][0]); // paused, untouched
    long push = r.indexOf({{"ev", "scene"}, {"op", "push"}, {"scene", "PlayArea_NewScreen"}, {"depth", 2}});
    long pause = r.indexOf({{"ev", "sound_pause_all"}});
    long resume = r.indexOf({{"ev", "sound_resume_all"}}, push);
    long pop = r.indexOf({{"ev", "scene"}, {"op", "pop"}, {"scene", "Calling_view"}, {"depth", 1}});
    EXPECT_GE(push, 0);
    EXPECT_LT(pause, push);
    EXPECT_GT(pop, resume);
    EXPECT_EQ(r.count({{"ev", "scene"}, {"op", "push"}}), 1u); // the back key did nothing
    EXPECT_FALSE(r.has({{"ev", "scene"}, {"op", "end"}}));     // two close taps popped once
    EXPECT_GE(r.indexOf({{"ev", "java"}, {"method", "bannerAdTop"}}, resume), 0);
}

TEST(PlayArea, OnAFirstRunTheGridFollowsTheSlotOrder) {
    auto r = replay::run(kToLevel1 + "tap-node texture=New_Play_Button.png\nwait 0.5\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto tree = r.last("tree");
    // Level 1 was just played, so it goes last (slot 11, top middle); the others fill slots 0..10.
    struct Slot {
        int level;
        double x, y; // in the list's inner space
    } slots[] = {{2, 121.5, 900}, {3, 531.5, 900}, {4, 331.5, 660}, {5, 121.5, 420}, {1, 331.5, 900}};
    for (const auto& s : slots) {
        const auto* b = replay::findNode(tree["root"], {{"type", "Button"}, {"tag", s.level}});
        ASSERT_NE(b, nullptr);
        EXPECT_EQ((*b)["pos"], nlohmann::json({s.x, s.y})) << s.level;
    }
}

TEST(ExitPopUp, YesLogsTheGamesExitAndOpensTheLevelSelectAlone) {
    auto r = replay::run(kToLevel1 +
                         "tap-node texture=menu_button.png\nwait 1\ndown 277 316\ndown 277 316\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long push = r.indexOf({{"ev", "scene"}, {"op", "push"}, {"scene", "Exit_PopUp_Ad_View"}});
    ASSERT_GE(push, 0);
    long rect = r.indexOf({{"ev", "java"}, {"method", "showRectangleBanner"}, {"args", {5}}});
    EXPECT_LT(rect, push);
    long at = r.indexOf({{"ev", "sound_stop_all"}}, push);
    ASSERT_GE(at, 0);
    for (nlohmann::json step : {nlohmann::json{{"ev", "sound"}, {"file", "button_touch.mp3"}},
                                {{"ev", "java"}, {"method", "rectangleBannerHide"}},
                                {{"ev", "java"}, {"method", "interstitialAd"}},
                                {{"ev", "java"}, {"method", "hideBanner"}},
                                {{"ev", "java"}, {"method", "showIconAd"}, {"args", {0, 1920, 0, 0}}},
                                {{"ev", "sound_resume_all"}},
                                {{"ev", "analytics"}, {"op", "event"}, {"name", "CallingViewExit"}},
                                {{"ev", "scene"}, {"scene", "LevelScreen"}, {"depth", 1}}}) {
        long next = r.indexOf(step, at + 1);
        EXPECT_GT(next, at) << step.dump();
        at = next;
    }
    EXPECT_EQ(r.count({{"ev", "analytics"}, {"op", "event"}, {"name", "CallingViewExit"}}), 1u);
    EXPECT_FALSE(r.has({{"ev", "scene"}, {"op", "end"}}));
}

TEST(ExitPopUp, NoPopsBackWithTheIconAdShownThenHidden) {
    // The banner shrinks level 1 by 100 / 1920 from the top: its menu button is at y 905.
    auto r = replay::run("java isIconLoaded YES\njava bannerHeight 100\n" + kToLevel1 +
                         "tap 63 905\nwait 1\ndown 374 316\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long pop = r.indexOf({{"ev", "scene"}, {"op", "pop"}, {"scene", "Calling_view"}, {"depth", 1}});
    ASSERT_GE(pop, 0);
    long no = r.indexOf({{"ev", "sound"}, {"file", "button_touch.mp3"}});
    ASSERT_GE(no, 0);
    // 698 and 947 pulled down by 100 of 1920 pixels, a 100-point box, on a 1080 x 1920 screen.
    long shown = r.indexOf({{"ev", "java"}, {"method", "showIconAd"}, {"args", {911, 143, 140, 187}}}, no);
    long hideRect = r.indexOf({{"ev", "java"}, {"method", "rectangleBannerHide"}}, shown);
    long banner = r.indexOf({{"ev", "java"}, {"method", "bannerAdTop"}}, hideRect);
    long hidden = r.indexOf({{"ev", "java"}, {"method", "showIconAd"}, {"args", {0, 1920, 0, 0}}}, banner);
    EXPECT_GT(shown, no);
    EXPECT_GT(hideRect, shown);
    EXPECT_GT(banner, hideRect);
    EXPECT_GT(hidden, banner);
    EXPECT_LT(hidden, pop);
}

TEST(ExitPopUp, TheBackKeyDoesNothingWhileItIsUp) {
    auto r = replay::run(kToLevel1 + "tap-node texture=menu_button.png\nwait 3\nkey back\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "scene"}, {"op", "push"}}), 1u);
    EXPECT_EQ(r.ofKind("scene").back()["scene"], "Exit_PopUp_Ad_View");
}

TEST(PopUps, TwentyRoundsOfOpeningLevelsKeepOneSceneOnTheStack) {
    // Level 1 stays the least played, so it is always first: (200, 120) on the exit pop-up's strip and
    // (150, 670) on the play-area grid.
    std::string script;
    for (int n = 2; n <= 12; ++n)
        script += "store int LevelPlay" + std::to_string(n) + " 1000\n";
    script += kToLevel1;
    for (int round = 0; round < 20; ++round)
        script += round % 2 ? "tap-node texture=New_Play_Button.png\nwait 0.5\ntap 150 670\nwait 1\n"
                            : "tap-node texture=menu_button.png\nwait 1\ntap 200 120\nwait 1\n";
    auto r = replay::run(script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    size_t opened = 0;
    for (const auto& e : r.ofKind("scene")) {
        EXPECT_LE(e["depth"].get<int>(), 2) << e.dump();
        if (e["op"] == "replace" && e["scene"] == "Calling_view") {
            EXPECT_EQ(e["depth"], 1);
            ++opened;
        }
    }
    EXPECT_EQ(opened, 21u);
    EXPECT_FALSE(r.has({{"ev", "scene"}, {"op", "end"}}));
}

} // namespace

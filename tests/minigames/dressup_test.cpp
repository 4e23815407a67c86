// Dress-up end to end through replays: wearing a free item, the two pages and their pop scales, the
// touch gates, locked items and the unlock pop-up, the rewarded video (earned, failed, for a category
// no longer selected, after the child left), the unlock surviving a restart, and a child hammering it.
// One in-process test checks that a freed screen leaves no reward listener behind.
//
// [SECTION] Helpers: panel slots, arrows and the pop-up's buttons, reading the game layer of a dump
// [SECTION] Wearing items, and which lock (AFreeItemFlies..., WithoutARewardedAd..., ItemsThreeToTen...)
// [SECTION] The rewarded video: watched, failed, closed, for another category, after leaving
// [SECTION] Pages, pop scales and the touch gates (ArrowsTurnThePage..., TouchGate)
// [SECTION] A child hammering it
// [SECTION] In process: a freed screen (DressUpStage)
#include "kit_fixture.h"
#include "level_script.h"
#include "minigames/DressUpView.h"
#include "services/PlexADReward.h"

#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using levelscript::Json;

const int kCategoryY[5] = {0, 714, 547, 382, 220};
const int kSlotY[5] = {713, 613, 518, 413, 301};

std::string category(int k) {
    return "tap 71 " + std::to_string(kCategoryY[k]) + "\n";
}
// The item on panel slot s (1..5): item s on the first page, item s + 5 on the second.
std::string slot(int s) {
    return "tap 689 " + std::to_string(kSlotY[s - 1]) + "\n";
}
const std::string kDownArrow = "tap 688 169\n", kUpArrow = "tap 688 836\n";
const std::string kWatch = "tap 384 370\n", kClose = "tap 588 660\n";

// Level 10 open and past its 2 s opening; `adReady` reports a rewarded ad first, so items can lock.
std::string openDressUp(bool adReady = true, const std::string& before = "") {
    std::string s = levelscript::open(10, before);
    if (adReady) s.replace(s.find("launch\n"), 7, "launch\nreward loaded\n");
    return s + "wait 2.1\n";
}

// The game layer of every dump, in order (copies, so they outlive the result's temporaries).
std::vector<Json> layersOf(const replay::Result& r) {
    std::vector<Json> out;
    for (const Json& tree : r.ofKind("tree")) {
        const Json* layer = levelscript::gameLayer(tree, "DressUpView");
        EXPECT_NE(layer, nullptr) << r.stderrText;
        out.push_back(layer ? *layer : Json::object());
    }
    return out;
}

// The panel item showing `texture` (its badge is its only child).
const Json* itemWith(const Json& layer, const std::string& texture) {
    auto found = levelscript::withTexture(layer, texture);
    return found.empty() ? nullptr : found.front();
}
// Shown nodes with that image (the hidden flying copy keeps the last item it carried).
size_t shownWith(const Json& layer, const std::string& texture) {
    size_t n = 0;
    for (const Json* node : levelscript::withTexture(layer, texture))
        n += (*node)["visible"].get<bool>();
    return n;
}
bool badgeShown(const Json& item) {
    const Json& badge = item["children"][0];
    return badge["visible"].get<bool>() && badge["texture"] == "Video_Button.png";
}
double scaleOf(const Json& node) {
    return node["scale"][0].get<double>();
}
const Json& popUp(const Json& layer) {
    for (const Json& child : layer["children"])
        if (child["z"] == 1000) return child;
    ADD_FAILURE() << "no unlock pop-up";
    return layer;
}
bool popUpShown(const Json& layer) {
    const Json& p = popUp(layer);
    return p["pos"] == Json::array({0, 0}) && scaleOf(p) == 1.0;
}

size_t countSettings(const replay::Result& r, const std::string& key) {
    return r.count({{"ev", "setting"}, {"key", key}});
}

TEST(DressUp, AFreeItemFliesOntoThePrincessWithBurstSoundAndPraise) {
    auto r = replay::run(openDressUp() + category(2) + "wait 3.4\n" + slot(2) +
                         "wait 0.3\ndump\nwait 0.7\ndump\n" + "wait 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto layers = layersOf(r);
    ASSERT_EQ(layers.size(), 3u);
    const Json& flying = layers[0];
    ASSERT_EQ(shownWith(flying, "Dress_Use2.png"), 1u) << "the flying copy";
    EXPECT_EQ(shownWith(flying, "Dress_Use1.png"), 1u) << "not worn before it lands";

    const Json& worn = layers[1];
    EXPECT_TRUE(levelscript::withTexture(worn, "Dress_Use1.png").empty());
    long tap = r.indexOf({{"ev", "sound"}, {"file", "starTouch.mp3"}});
    long put = r.indexOf({{"ev", "sound"}, {"file", "coloring_selected.mp3"}}, tap);
    long praise = r.indexOf({{"ev", "sound"}, {"file", "amazing.mp3"}}, put);
    ASSERT_GE(tap, 0);
    ASSERT_GE(praise, 0);
    EXPECT_NEAR(r.timeOf(put) - r.timeOf(tap), 0.7, 0.05);
    // The endless trail ends where the item lands; the burst removes itself when done.
    auto emitters = [](const Json& layer, const std::string& file) {
        return levelscript::all(layer, [&](const Json& n) { return n.value("file", "") == file; }).size();
    };
    EXPECT_EQ(emitters(flying, "doneParticles.plist"), 1u);
    EXPECT_EQ(emitters(worn, "doneParticles.plist"), 0u);
    EXPECT_EQ(emitters(worn, "clean.plist"), 1u);
    EXPECT_EQ(emitters(layers[2], "clean.plist"), 0u);
}

TEST(DressUp, WithoutARewardedAdNothingIsLocked) {
    auto r = replay::run(openDressUp(false) + category(4) + "wait 3.4\ndump\n" + slot(3) + "wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json before = layersOf(r)[0];
    for (int j = 1; j <= 5; ++j) {
        const Json* item = itemWith(before, "Crown_Thumb" + std::to_string(j) + ".png");
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE((*item)["children"][0]["visible"].get<bool>()) << "item " << j;
    }
    const Json after = layersOf(r)[1];
    EXPECT_EQ(shownWith(after, "Crown_Use3.png"), 1u);
    EXPECT_FALSE(popUpShown(after));
}

TEST(DressUp, ItemsThreeToTenLockAndOpenTheUnlockPopUp) {
    auto r = replay::run(openDressUp() + category(1) + "wait 3.4\ndump\n" + slot(3) + "wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const Json panel = layersOf(r)[0];
    for (int j = 1; j <= 5; ++j) {
        const Json* item = itemWith(panel, "Wand_Thumb" + std::to_string(j) + ".png");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(badgeShown(*item), j >= 3) << "item " << j;
    }
    const Json after = layersOf(r)[1];
    EXPECT_TRUE(popUpShown(after));
    EXPECT_EQ(shownWith(after, "Wand_use1.png"), 1u) << "nothing put on";
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "starTouch.mp3"}}), 0u);
}

std::string tempSettings() {
    return (std::filesystem::temp_directory_path() / ("dressup-" + std::to_string(getpid()) + ".json"))
        .string();
}

TEST(DressUp, AWatchedVideoUnlocksTheCategoryForGood) {
    const std::string settings = tempSettings();
    std::filesystem::remove(settings);
    auto first = replay::run(openDressUp() + category(2) + "wait 3.4\n" + slot(3) + "wait 1\n" + kWatch +
                                 "wait 0.5\nreward earned\nframe\ndump\n" + slot(3) + "wait 1\ndump\n",
                             {.settings = settings});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    long video = first.indexOf({{"ev", "java"}, {"method", "RewardVideoAD"}});
    long heard = first.indexOf(
        {{"ev", "listener"}, {"method", "onUserEarnedReward"}, {"class", "DressUpView"}}, video);
    ASSERT_GE(video, 0);
    ASSERT_GE(heard, 0);
    EXPECT_GE(first.indexOf({{"ev", "setting"}, {"key", "Dress"}, {"value", true}}, heard), 0);
    const Json unlocked = layersOf(first)[0];
    for (int j = 1; j <= 5; ++j)
        EXPECT_FALSE(badgeShown(*itemWith(unlocked, "Dress_Thumb" + std::to_string(j) + ".png"))) << j;
    EXPECT_EQ(shownWith(layersOf(first)[1], "Dress_Use3.png"), 1u);

    // A new run reads the stored key: the dress items are free, the crowns still locked.
    auto second = replay::run(openDressUp() + category(2) + "wait 3.4\n" + slot(4) + "wait 1\ndump\n" +
                                  category(4) + "wait 3.4\ndump\n",
                              {.settings = settings});
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    const Json dressed = layersOf(second)[0];
    EXPECT_EQ(shownWith(dressed, "Dress_Use4.png"), 1u);
    EXPECT_FALSE(popUpShown(dressed));
    EXPECT_TRUE(badgeShown(*itemWith(layersOf(second)[1], "Crown_Thumb4.png")));
    std::filesystem::remove(settings);
}

TEST(DressUp, AFailedVideoUnlocksNothingAndTheLockedItemReopensThePopUp) {
    auto r = replay::run(openDressUp() + category(3) + "wait 3.4\n" + slot(4) + "wait 1\n" + kWatch +
                         "wait 0.5\nreward failed\nwait 0.6\ndump\n" + slot(4) + "wait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.has({{"ev", "listener"}, {"method", "onRewardAdFailedToLoad"}, {"class", "DressUpView"}}));
    EXPECT_EQ(countSettings(r, "EarRing"), 0u);
    const Json closed = layersOf(r)[0];
    EXPECT_FALSE(popUpShown(closed));
    EXPECT_TRUE(badgeShown(*itemWith(closed, "earrings_thumb4.png")));
    EXPECT_TRUE(popUpShown(layersOf(r)[1]));
}

TEST(DressUp, TheCloseButtonParksThePopUpAndTheButtonsIgnoreDoubleTaps) {
    // A second close within the 1 s guard is ignored; so is a tap on watch right after it.
    auto r = replay::run(openDressUp() + category(1) + "wait 3.4\n" + slot(5) + "wait 1\n" + kClose + kClose +
                         "wait 0.5\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "button_sound.mp3"}}), 1u);
    EXPECT_EQ(popUp(layersOf(r).back())["pos"], Json::array({2000, 2000}));
    EXPECT_FALSE(r.has({{"ev", "java"}, {"method", "RewardVideoAD"}}));
}

TEST(DressUp, TheRewardUnlocksTheCategoryItWasWatchedFor) {
    // Watch for the dresses, then pick the wands while the video plays.
    auto r = replay::run(openDressUp() + category(2) + "wait 3.4\n" + slot(3) + "wait 1\n" + kWatch +
                         "wait 0.5\n" + category(1) + "wait 3.4\nreward earned\nframe\ndump\n" + category(2) +
                         "wait 3.4\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "setting"}, {"key", "Dress"}, {"value", true}}), 1u);
    EXPECT_EQ(countSettings(r, "Wand"), 0u);
    const Json wands = layersOf(r)[0];
    EXPECT_TRUE(badgeShown(*itemWith(wands, "Wand_Thumb3.png"))) << "the wands stay locked";
    const Json dresses = layersOf(r)[1];
    for (int j = 1; j <= 5; ++j)
        EXPECT_FALSE(badgeShown(*itemWith(dresses, "Dress_Thumb" + std::to_string(j) + ".png"))) << j;
}

struct LeftCase {
    const char* name;
    const char* leave;
    const char* scene; // where the child is when the reward arrives
};

class RewardAfterLeaving : public ::testing::TestWithParam<LeftCase> {};

TEST_P(RewardAfterLeaving, ChangesNothingAndCrashesNothing) {
    auto r = replay::run(openDressUp() + category(4) + "wait 3.4\n" + slot(3) + "wait 1\n" + kWatch +
                         "wait 1\n" + GetParam().leave + "reward earned\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_GE(r.indexOf({{"ev", "java"}, {"method", "RewardVideoAD"}}), 0);
    long entry = r.indexOf({{"ev", "entry"}, {"name", "PlexADOnUserEarnedReward"}});
    long scene = -1;
    for (long i = 0; i < entry; ++i)
        if (r.events[size_t(i)]["ev"] == "scene") scene = i;
    ASSERT_GE(scene, 0);
    EXPECT_EQ(r.events[size_t(scene)]["scene"], GetParam().scene);
    EXPECT_FALSE(r.has({{"ev", "listener"}})) << GetParam().name;
    EXPECT_EQ(countSettings(r, "Crown"), 0u) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    DressUp, RewardAfterLeaving,
    ::testing::Values(
        LeftCase{"next level", "tap-node texture=next_button.png\nwait 1\n", "LoadingScreen_Complete"},
        // The exit pop-up removes the listener as it opens: a reward
        // earned meanwhile is dropped, as designed.
        LeftCase{"exit pop-up up", "key back\nwait 1\n", "Exit_PopUp_Ad_View"},
        LeftCase{"level select", "key back\nwait 1\ntap-node texture=ExitScreen_yes_button.png\nwait 1\n",
                 "LevelScreen"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ' || c == '-') c = '_';
        return n;
    });

TEST(DressUp, ArrowsTurnThePageAndDressAndCrownPopSmallerOnlyAfterASelection) {
    auto r = replay::run(openDressUp(false) + category(2) + "wait 3.6\ndump\n" + kDownArrow +
                         "wait 2.7\ndump\n" + kUpArrow + "wait 2.7\ndump\n" + kDownArrow + "wait 2.7\n" +
                         category(4) + "wait 3.6\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto dumps = layersOf(r);
    ASSERT_EQ(dumps.size(), 4u);
    auto scales = [&](const Json& layer, const char* format) {
        std::vector<double> out;
        for (int j = 1; j <= 10; ++j) {
            char file[40];
            std::snprintf(file, sizeof file, format, j);
            const Json* item = itemWith(layer, file);
            out.push_back(item ? scaleOf(*item) : -1);
        }
        return out;
    };
    const std::vector<double> firstPage09 = {0.9, 0.9, 0.9, 0.9, 0.9, 0, 0, 0, 0, 0};
    const std::vector<double> secondPage = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    const std::vector<double> firstPage1 = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(scales(dumps[0], "Dress_Thumb%d.png"), firstPage09);
    EXPECT_EQ(scales(dumps[1], "Dress_Thumb%d.png"), secondPage);
    EXPECT_EQ(scales(dumps[2], "Dress_Thumb%d.png"), firstPage1);
    // A selection from the second page shrinks items 6-10 and comes back on the first page.
    EXPECT_EQ(scales(dumps[3], "Crown_Thumb%d.png"), firstPage09);
}

struct GateCase {
    const char* name;
    std::string script;
    size_t applied; // starTouch sounds heard
};

class TouchGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(TouchGate, IgnoresTapsUntilTheAnimationEnds) {
    auto r = replay::run(openDressUp(false) + category(1) + GetParam().script + "wait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "starTouch.mp3"}}), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(
    DressUp, TouchGate,
    ::testing::Values(GateCase{"SelectionAt3s2", "wait 3.2\n" + slot(1), 0},
                      GateCase{"SelectionAt3s4", "wait 3.4\n" + slot(1), 1},
                      GateCase{"ArrowAt2s5", "wait 3.4\n" + kDownArrow + "wait 2.5\n" + slot(1), 0},
                      GateCase{"ArrowAt2s7", "wait 3.4\n" + kDownArrow + "wait 2.7\n" + slot(1), 1},
                      GateCase{"ItemAt0s8", "wait 3.4\n" + slot(1) + "wait 0.8\n" + slot(2), 1},
                      GateCase{"ItemAt1s0", "wait 3.4\n" + slot(1) + "wait 1.0\n" + slot(2), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DressUp, SurvivesAChildHammeringItAndStaysUsable) {
    std::mt19937 rng(10);
    std::uniform_real_distribution<float> x(0, 768), y(0, 1024), pause(0.02f, 0.3f);
    std::uniform_int_distribution<int> what(0, 19);
    auto offPanel = [&](float& px, float& py) {
        // Keep off the navigation panel's buttons: they would leave the level.
        do {
            px = x(rng), py = y(rng);
        } while (px < 230 && py > 800);
    };
    auto hammer = [&](double seconds) {
        std::string s;
        char line[96];
        for (double t = 0; t < seconds;) {
            float ax, ay, bx, by;
            offPanel(ax, ay);
            int w = what(rng);
            if (w == 0) {
                s += "reward loaded\n";
            } else if (w == 1) {
                s += "reward failed\n";
            } else if (w == 2) {
                s += "reward earned\n";
            } else if (w < 6) {
                offPanel(bx, by);
                std::snprintf(line, sizeof line, "drag %.0f %.0f %.0f %.0f 0.2\n", ax, ay, bx, by);
                s += line;
                t += 0.2;
            } else {
                std::snprintf(line, sizeof line, "tap %.0f %.0f\n", ax, ay);
                s += line;
            }
            float p = pause(rng);
            std::snprintf(line, sizeof line, "wait %.2f\n", p);
            s += line;
            t += p;
        }
        return s;
    };
    auto r = replay::run(openDressUp() + hammer(40) + "dump\n" + hammer(160) + "dump\nwait 5\n" + kClose +
                             "wait 1.1\n" + category(1) + "wait 3.4\n" + slot(2) + "wait 1\ndump\n",
                         {.seed = 3});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto layers = layersOf(r);
    ASSERT_EQ(layers.size(), 3u);
    const size_t early = levelscript::nodeCount(layers[0]);
    const size_t late = levelscript::nodeCount(layers[1]);
    EXPECT_LE(late, early + 12) << "nodes grow while the child plays";
    EXPECT_EQ(r.last("scene")["scene"], "DressUpView");
    // Not stuck: once the pop-up is closed a wand still goes on.
    EXPECT_EQ(shownWith(layers[2], "Wand_use2.png"), 1u);
}

// In process: the screen is freed with its scene and a late reward reaches nothing.
class DressUpStage : public kittest::Stage {};

TEST_F(DressUpStage, AFreedScreenLeavesNoListenerBehind) {
    auto& director = engine::Director::instance();
    director.replaceScene(DressUpView::createScene());
    frames(1);
    auto* running = director.getRunningScene();
    auto* game = running ? dynamic_cast<DressUpView*>(running->getChildren().front().get()) : nullptr;
    ASSERT_NE(game, nullptr);
    game->category = 2;
    game->OnButtonClickVideoAd(game->watchButton, engine::TouchEventType::ENDED);
    ASSERT_EQ(plexADRewardListener, static_cast<PlexADRewardListener*>(game));
    EXPECT_EQ(indexOf("java RewardVideoAD") >= 0, true);

    // Leaving through the play-area menu to a game that does not clear the listener itself.
    director.replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_EQ(plexADRewardListener, nullptr);
    Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(nullptr, nullptr);
    frames(2);
    EXPECT_FALSE(engine::settings().getBool("Dress", false));
}

} // namespace

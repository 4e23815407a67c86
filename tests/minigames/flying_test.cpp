// Flying end to end through replays: the launch height set by the meter, the flight and landing, the
// stars caught once per flight, the launch lock, in-flight taps, steering, the ground line, the
// hidden panel buttons that do not act, and a child hammering the screen.
#include "level_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using levelscript::Json;

constexpr double kFlight = 7.3; // 2.0 s up, 0.3 s at the top, 5.0 s down
const char* const kPrincess = "390 322";

struct Screen {
    const Json* layer = nullptr;
    const Json* world = nullptr;
    const Json* princess = nullptr;
    const Json* meter = nullptr;
    const Json* pad = nullptr;
    std::vector<const Json*> stars;
    std::vector<const Json*> panelButtons;
};

Screen screenOf(const Json& tree) {
    Screen s;
    s.layer = levelscript::gameLayer(tree, "FlyingView");
    if (!s.layer) return s;
    s.world = replay::findNode(*s.layer, {{"type", "Layer"}, {"class", "Layer"}});
    auto princess = levelscript::all(
        *s.layer, [](const Json& n) { return n.value("texture", "").rfind("FlyV_primcess_", 0) == 0; });
    if (princess.size() == 1) s.princess = princess[0];
    auto meters = levelscript::ofType(*s.layer, "ProgressTimer");
    if (meters.size() == 1) s.meter = meters[0];
    auto pads = levelscript::all(
        *s.layer, [](const Json& n) { return n.value("texture", "").rfind("FlyV_jump", 0) == 0; });
    if (pads.size() == 1) s.pad = pads[0];
    s.stars = levelscript::withTexture(*s.layer, "FlyV_star.png");
    if (const Json* panel = replay::findNode(*s.layer, {{"class", "coin_panal"}}))
        for (const char* file :
             {"menu_button.png", "next_button.png", "more_games_button.png", "New_Play_Button.png"})
            for (const Json* button : levelscript::withTexture(*panel, file))
                if ((*button)["pos"][0].get<float>() < 300)
                    s.panelButtons.push_back(button); // not the guards
    return s;
}

float x(const Json* node) {
    return (*node)["pos"][0].get<float>();
}
float y(const Json* node) {
    return (*node)["pos"][1].get<float>();
}

replay::Result play(const std::string& body, unsigned seed = 1) {
    return replay::run(levelscript::open(4) + body, {.seed = seed});
}

// The screens point into `trees`, which must outlive them.
std::vector<Screen> screens(const std::vector<Json>& trees) {
    std::vector<Screen> out;
    for (const auto& t : trees)
        out.push_back(screenOf(t));
    return out;
}

size_t sounds(const replay::Result& r, const std::string& file) {
    return r.count({{"ev", "sound"}, {"file", file}});
}

// After `wait` seconds of meter the princess is launched; the world scrolls by 61.4 per percent and
// she rises by as much, so she stays at her height on screen; she lands 7.3 s later.
class Launch : public ::testing::TestWithParam<double> {};

TEST_P(Launch, HeightFollowsTheMeterAndSheLandsAfterSevenSeconds) {
    char wait[32];
    std::snprintf(wait, sizeof wait, "wait %.3f\n", GetParam());
    auto r = play(std::string(wait) + "dump\ntap " + kPrincess +
                  "\nframe\ndump\nwait 2.1\ndump\nwait 5.8\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 4u);
    auto s = screens(trees);
    for (const auto& one : s)
        ASSERT_TRUE(one.world && one.princess && one.meter && one.pad && one.stars.size() == 55 &&
                    one.panelButtons.size() == 4);
    const float power = (*s[0].meter)["percent"].get<float>();

    // Launched: the pad flexes, the meter empties, the panel's buttons go.
    EXPECT_EQ((*s[1].pad)["texture"], "FlyV_jump.png");
    EXPECT_EQ((*s[1].meter)["percent"], 0);
    for (const Json* b : s[1].panelButtons)
        EXPECT_FALSE((*b)["visible"].get<bool>());

    // At the top.
    EXPECT_NEAR(y(s[2].world), -61.4f * power, 0.01f);
    EXPECT_NEAR(y(s[2].princess), 321.644f + 61.4f * power, 0.01f);
    EXPECT_EQ((*s[2].pad)["texture"], "FlyV_jump_2.png");

    // Landed, buttons back, the launch sound stopped by its own id.
    EXPECT_EQ(y(s[3].world), 0);
    EXPECT_NEAR(y(s[3].princess), 321.644f, 0.01f);
    for (const Json* b : s[3].panelButtons)
        EXPECT_TRUE((*b)["visible"].get<bool>());
    long launch = r.indexOf({{"ev", "sound"}, {"file", "power-up-35839.mp3"}});
    ASSERT_GE(launch, 0);
    const auto& up = r.events[size_t(launch)];
    long stop = r.indexOf({{"ev", "sound_stop"}, {"id", up["id"]}});
    ASSERT_GE(stop, 0);
    EXPECT_NEAR(r.timeOf(stop) - up["t"].get<double>(), kFlight, 0.02);
    EXPECT_FALSE(r.has({{"ev", "sound_stop"}, {"id", 0}}));
}

// Half way up the meter, near its top, and in its rest at empty (she flies on the spot).
INSTANTIATE_TEST_SUITE_P(Meter, Launch, ::testing::Values(1.0, 2.0, 3.6));

TEST(Flying, AtEmptyMeterSheAnimatesInPlaceThenTheMeterStartsAgain) {
    auto r = play("wait 3.6\ntap 390 322\nwait 1\ndump\nwait 6.9\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto trees = r.ofKind("tree");
    auto s = screens(trees);
    ASSERT_EQ(s.size(), 2u);
    ASSERT_TRUE(s[0].world && s[0].princess && s[1].princess && s[1].meter);
    EXPECT_EQ(y(s[0].world), 0);
    EXPECT_NEAR(x(s[0].princess), 390, 0.01f); // held on the centre line near the ground
    EXPECT_GT((*s[0].princess)["actions"].get<int>(), 0);
    // 0.6 s after landing: the standing picture, the meter filling again.
    EXPECT_EQ((*s[1].princess)["texture"], "FlyV_primcess_1.png");
    EXPECT_GT((*s[1].meter)["percent"].get<float>(), 0);
    EXPECT_GT((*s[1].meter)["actions"].get<int>(), 0);
}

TEST(Flying, StarsAreCaughtOncePerFlightAndAllComeBackOnLanding) {
    // Two full-power flights straight up the middle: the two middle columns, five stars each.
    auto r = play("wait 2\ntap 390 322\nwait 4\ndump\nwait 4\ndump\nwait 1.8\ntap 390 322\nwait 8\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto trees = r.ofKind("tree");
    auto s = screens(trees);
    ASSERT_EQ(s.size(), 2u);
    int caught = 0;
    for (const Json* star : s[0].stars)
        caught += (*star)["opacity"].get<int>() != 255;
    EXPECT_EQ(caught, 10);
    for (const Json* star : s[1].stars)
        EXPECT_EQ((*star)["opacity"], 255);
    EXPECT_EQ(sounds(r, "power-up-35839.mp3"), 2u);
    EXPECT_EQ(sounds(r, "3 star add.mp3"), 20u);
}

TEST(Flying, NoNewLaunchDuringAFlightNorWithinSixTenthsOfASecondOfLanding) {
    // Launch at 0 % so she stays on the pad and the taps hit her all the time.
    auto r =
        play("wait 3.6\ntap 390 322\nwait 3\ntap 390 322\nwait 4.6\ntap 390 322\nwait 0.5\ntap 390 322\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto launches = levelscript::soundTimes(r, "power-up-35839.mp3");
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_NEAR(launches[1] - launches[0], kFlight + 0.3 + 0.5, 0.02);
}

TEST(Flying, HighUpATapPullsHerSidewaysAtMostTwiceASecond) {
    auto r = play("wait 2\ntap 390 322\nwait 0.1\ntap 600 500\nwait 0.4\ndump\n"   // low: nothing
                  "wait 0.7\ntap 600 500\nwait 0.2\ntap 150 500\nwait 0.4\ndump\n" // high: once
                  "wait 0.1\ntap 150 500\nwait 0.55\ndump\n");                     // 0.5 s later: again
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto trees = r.ofKind("tree");
    auto s = screens(trees);
    ASSERT_EQ(s.size(), 3u);
    ASSERT_TRUE(s[0].princess && s[1].princess && s[2].princess);
    EXPECT_NEAR(x(s[0].princess), 389, 2.0f);
    EXPECT_NEAR(x(s[1].princess), 600, 3.0f);
    EXPECT_NEAR(x(s[2].princess), 150, 6.0f); // the descent drifts her back towards the middle
}

TEST(Flying, DraggingSteersHerOnlyOnTheWayDownAndNeverNearTheGround) {
    auto r = play("wait 2\ntap 390 322\nwait 0.5\ndrag 390 500 650 500 0.3\ndump\n" // going up
                  "wait 1.7\ndrag 390 500 650 500 0.3\ndump\n"                      // coming down
                  "wait 4.0\ndrag 650 500 100 500 0.2\nframe\ndump\n");             // the last metres
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto trees = r.ofKind("tree");
    auto s = screens(trees);
    ASSERT_EQ(s.size(), 3u);
    ASSERT_TRUE(s[0].princess && s[1].princess && s[2].princess && s[2].world);
    EXPECT_NEAR(x(s[0].princess), 386, 3.0f);
    EXPECT_NEAR(x(s[1].princess), 650, 0.5f);
    EXPECT_GT(y(s[2].world), -400);
    EXPECT_NEAR(x(s[2].princess), 390, 0.01f);
}

// The panel's buttons are hidden in flight, and a hidden button does not act: a tap on its place
// leads nowhere. Once she has landed they are back, and the same tap acts.
struct PanelTap {
    const char* at;
    Json acted; // what the tap does once the button is back
};
class HiddenPanelButton : public ::testing::TestWithParam<PanelTap> {};

TEST_P(HiddenPanelButton, TakesNoTapInFlightAndActsAfterTheLanding) {
    const std::string tap = std::string("tap ") + GetParam().at + "\nwait 1\n";
    auto inFlight = play("wait 2\ntap 390 322\nwait 1\n" + tap);
    ASSERT_EQ(inFlight.exitCode, 0) << inFlight.stderrText;
    EXPECT_FALSE(inFlight.has({{"ev", "scene"}, {"op", "push"}}));
    EXPECT_FALSE(inFlight.has({{"ev", "scene"}, {"op", "replace"}, {"scene", "LoadingScreen_Complete"}}));
    EXPECT_FALSE(inFlight.has({{"ev", "java"}, {"method", "moreApps"}}));

    auto landed = play("wait 2\ntap 390 322\nwait 9\n" + tap);
    ASSERT_EQ(landed.exitCode, 0) << landed.stderrText;
    EXPECT_TRUE(landed.has(GetParam().acted));
}
INSTANTIATE_TEST_SUITE_P(
    Panel, HiddenPanelButton,
    ::testing::Values(PanelTap{"63 955", {{"ev", "scene"}, {"op", "push"}, {"scene", "Exit_PopUp_Ad_View"}}},
                      PanelTap{"63 865",
                               {{"ev", "scene"}, {"op", "replace"}, {"scene", "LoadingScreen_Complete"}}},
                      PanelTap{"63 775", {{"ev", "scene"}, {"op", "push"}, {"scene", "PlayArea_NewScreen"}}},
                      PanelTap{"161 955", {{"ev", "java"}, {"method", "moreApps"}}}));

TEST(Flying, SurvivesAChildHammeringIt) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> px(0, 768), py(0, 730);
    std::uniform_int_distribution<int> kind(0, 4);
    auto at = [](float a, float b) {
        char text[48];
        std::snprintf(text, sizeof text, "%.1f %.1f", a, b);
        return std::string(text);
    };
    std::string body = "dump\n";
    for (int i = 0; i < 2600; ++i) {
        switch (kind(rng)) {
        case 0:
            body += "tap " + at(px(rng), py(rng)) + "\n";
            break;
        case 1:
            body += "tap " + at(330 + px(rng) / 10, 140 + py(rng) / 4) + "\n";
            break; // rope and princess
        case 2:
            body += "drag " + at(px(rng), py(rng)) + " " + at(px(rng), py(rng)) + " 0.3\n";
            break;
        case 3:
            body += "down " + at(px(rng), py(rng)) + "\nmove " + at(px(rng), py(rng)) + "\n";
            break;
        default:
            body += "up 1 1\nframe " + std::to_string(1 + rng() % 30) + "\n";
            break;
        }
    }
    body += "up 1 1\nwait 9\ndump\ntap 390 322\nframe\n";
    auto r = play(body, 5);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_GT(r.events.back()["t"].get<double>(), 300.0);
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_GT(sounds(r, "power-up-35839.mp3"), 10u);
    EXPECT_EQ(levelscript::nodeCount(trees[1]["root"]), levelscript::nodeCount(trees[0]["root"]));
    // Resting again: all stars back, a tap launches her.
    Screen rest = screenOf(trees[1]);
    ASSERT_TRUE(rest.world);
    EXPECT_EQ(y(rest.world), 0);
    long last = -1;
    for (long i = 0; i < long(r.events.size()); ++i)
        if (r.events[size_t(i)]["ev"] == "tree") last = i;
    EXPECT_GE(r.indexOf({{"ev", "sound"}, {"file", "power-up-35839.mp3"}}, last + 1), 0);
}

} // namespace

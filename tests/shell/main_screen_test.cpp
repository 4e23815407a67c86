// The title screen: play latch, more-games cool-down, video button, icon ad, back key.
#include "support/replay.h"

#include <gtest/gtest.h>

namespace {

// The splash ends quickly when an interstitial is ready from the start.
const char* kToTitle = "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\n";

// The icon ad is reported ready before launch, so the screen shows it while it is being built.
TEST(MainScreen, StartsWithItsAdsAndAnalyticsInOrder) {
    auto r = replay::run(std::string("java isIconLoaded YES\n") + kToTitle);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long scene = r.indexOf({{"ev", "scene"}, {"scene", "MainScreen"}});
    ASSERT_GE(scene, 0);
    // init runs before the scene event (it is built by the splash's last step).
    long hide = r.indexOf({{"ev", "java"}, {"method", "hideBanner"}});
    // Hiding and showing the icon ad use the same Java method, so only the arguments tell them
    // apart: an empty box here, the real rectangle further down.
    long hideIcon = r.indexOf({{"ev", "java"}, {"method", "showIconAd"}, {"args", {0, 1920, 0, 0}}}, hide);
    long screen =
        r.indexOf({{"ev", "analytics"}, {"op", "screen"}, {"name", "MainScreen"}, {"class", "MainScreen"}});
    long event = r.indexOf({{"ev", "analytics"}, {"op", "event"}, {"name", "MainScreen"}});
    long icon = r.indexOf({{"ev", "java"}, {"method", "showIconAd"}, {"args", {898, 61, 126, 168}}});
    EXPECT_GE(hide, 0);
    EXPECT_GT(hideIcon, hide);
    EXPECT_GT(screen, hideIcon);
    EXPECT_GT(event, screen);
    EXPECT_GT(icon, event);
    EXPECT_LT(icon, scene);
}

// Two taps come with no wait between them and a third 0.2 s later, still inside the press
// animation of about 0.4 s. The first tap must block both others, including their sound.
TEST(MainScreen, TwoQuickPlayTapsGiveOneSceneChange) {
    const std::string play = "tap-node texture=MS_Play_Button.png\n";
    auto r = replay::run(std::string(kToTitle) + play + play + "wait 0.2\n" + play + "wait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "button_touch.mp3"}}), 1u);
    EXPECT_EQ(r.count({{"ev", "scene"}, {"scene", "LevelScreen"}}), 1u);
    long tap = r.indexOf({{"ev", "sound"}, {"file", "button_touch.mp3"}});
    long level = r.indexOf({{"ev", "scene"}, {"scene", "LevelScreen"}});
    // The press animation runs about 0.4 s first.
    EXPECT_NEAR(r.timeOf(level) - r.timeOf(tap), 0.4, 0.05);
}

TEST(MainScreen, MoreGamesCoolsDownForASecondAndTheVideoButtonDoesNot) {
    // The more-games taps fall at about 0, 0.5 and 1.1 s. The second is inside the one-second
    // cool-down and is ignored; the third counts, which also shows that an ignored tap does not
    // restart the wait.
    auto r = replay::run(std::string(kToTitle) + "tap 65 970\nwait 0.5\ntap 65 970\nwait 0.6\ntap 65 970\n"
                                                 "tap 650 100\ntap 650 100\nwait 0.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.count({{"ev", "java"}, {"method", "moreApps"}}), 2u);
    // The sound matches the number of accepted taps, so an ignored tap is silent.
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "starTouch.mp3"}}), 2u);
    // Both video taps count although nothing separates them.
    EXPECT_EQ(r.count({{"ev", "java"}, {"method", "showVideoSponsorAdsMethod"}}), 2u);
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "tapbutton.mp3"}}), 2u);
}

// The script gives no answer for isIconLoaded, which reads as not loaded, so the frame stays at a
// position far outside the screen.
TEST(MainScreen, WithoutAnIconAdItsFrameStaysParked) {
    auto r = replay::run(std::string(kToTitle) + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto tree = r.last("tree");
    const auto* frame = replay::findNode(tree["root"], {{"texture", "ad_popup.png"}});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ((*frame)["pos"], nlohmann::json({10000, 10000}));
}

// Unlike on the level select, where back leads to this screen, here it ends the run.
TEST(MainScreen, TheBackKeyEndsTheApp) {
    auto r = replay::run(std::string(kToTitle) + "key back\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long main = r.indexOf({{"ev", "scene"}, {"scene", "MainScreen"}});
    // A missing end event gives a negative index, so this one comparison checks both that it
    // happened and that it came after the title screen.
    EXPECT_GT(r.indexOf({{"ev", "scene"}, {"op", "end"}}), main);
}

} // namespace

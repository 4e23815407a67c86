// The splash: logo, two sounds, the slow and the fast bar, the hand-over to the title screen.
#include "support/replay.h"

#include <gtest/gtest.h>

namespace {

double sceneTime(const replay::Result& r, const char* scene) {
    long i = r.indexOf({{"ev", "scene"}, {"scene", scene}});
    return r.timeOf(i);
}

TEST(Splash, WithoutAnInterstitialTheBarTakesAMinuteAfterTheLogo) {
    auto r = replay::run("launch\nwait 1.5\ntap 384 512\ntap 680 180\ntap 393 290\nwait 63\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.has({{"ev", "scene"}, {"op", "run"}, {"scene", "QLVLoading_Screen"}}));
    // The logo lands at 2.2 s; then 100 steps of 0.6 s.
    EXPECT_NEAR(sceneTime(r, "MainScreen"), 62.2, 0.05);
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "woosh-03.mp3"}}), 2u);
    EXPECT_EQ(r.count({{"ev", "sound"}, {"file", "Chime.mp3"}}), 1u);
    // The buttons have scale 0: a tap even a point off their centres does nothing.
    EXPECT_FALSE(r.has({{"ev", "sound"}, {"file", "button_press.mp3"}}));
    EXPECT_FALSE(r.has({{"ev", "java"}, {"method", "moreApps"}}));
    long open = r.indexOf({{"ev", "java"}, {"method", "AppOpenMethod"}});
    long rate = r.indexOf({{"ev", "setting"}, {"key", "FirstTimeRateUs"}, {"value", true}});
    long main = r.indexOf({{"ev", "scene"}, {"scene", "MainScreen"}});
    EXPECT_GE(open, 0);
    EXPECT_GT(rate, open);
    EXPECT_GT(main, rate);
}

TEST(Splash, AnInterstitialReadyAtStep37FinishesInFastHops) {
    // Step 37 comes at 2.2 + 37 x 0.6 = 24.4 s; the next once-a-second ask sees the ad.
    auto r = replay::run("launch\nwait 24.45\njava isLoadinterstitialAd YES\nwait 8\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long yes = r.indexOf({{"ev", "java"}, {"method", "isLoadinterstitialAd"}, {"result", "YES"}});
    ASSERT_GE(yes, 0);
    double seen = r.timeOf(yes);
    EXPECT_EQ(r.count({{"ev", "java"}, {"method", "isLoadinterstitialAd"}, {"result", "YES"}}), 1u);
    // 63 more steps of 0.05 s, the first 0.05 s after the ad was seen.
    EXPECT_NEAR(sceneTime(r, "MainScreen") - seen, 63 * 0.05, 0.06);
}

TEST(Splash, OnlyASecondCompletedSplashArmsTheRatingPrompt) {
    auto first = replay::run("wait 63\n");
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    EXPECT_TRUE(first.has({{"ev", "setting"}, {"key", "FirstTimeRateUs"}, {"value", true}}));

    // Second launch: the key is already there, nothing is written (RateUsManage shows on the loading
    // screen, see the between-level tests).
    auto second = replay::run("store bool FirstTimeRateUs true\nwait 63\n");
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_FALSE(second.has({{"ev", "setting"}, {"key", "FirstTimeRateUs"}}));
    EXPECT_GT(sceneTime(second, "MainScreen"), 0);
}

TEST(Launch, StepsRunInOrderBeforeTheSplash) {
    auto r = replay::run("launch\nframe 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long log = r.indexOf({{"ev", "log"}, {"text", "main: app init"}});
    long dial1 = r.indexOf({{"ev", "sound_preload"}, {"file", "Dial_sound_1.mp3"}});
    long call1 = r.indexOf({{"ev", "sound_preload"}, {"file", "Call_Sound_1.mp3"}});
    long call10 = r.indexOf({{"ev", "sound_preload"}, {"file", "Call_Sound_10.mp3"}});
    long analytics = r.indexOf({{"ev", "analytics"}, {"op", "init"}});
    long splash = r.indexOf({{"ev", "scene"}, {"op", "run"}, {"scene", "QLVLoading_Screen"}});
    EXPECT_GE(log, 0);
    EXPECT_GT(dial1, log);
    EXPECT_GT(call1, dial1);
    EXPECT_GT(call10, call1);
    EXPECT_EQ(r.ofKind("sound_preload").size(), 20u);
    EXPECT_GT(analytics, call10);
    EXPECT_GT(splash, analytics);
}

} // namespace

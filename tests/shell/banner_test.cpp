// The banner shrink every mini-game keeps on (viewScale) and the music it keeps alive.
#include "support/replay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replays scripted input and checks how level 1 reacts to the banner height and to music that was
// stopped. Both tests start with this script, which goes from launch to level 1, then add their
// own steps and read the event log or the dumped scene trees.
const std::string kToLevel1 = "java isLoadinterstitialAd YES\nlaunch\nwait 8.5\n"
                              "tap-node texture=MS_Play_Button.png\nwait 2.5\n"
                              "tap-node Button tag=1\nwait 1\n";

// Gives -1 when the layer is not in the running scene, a scale that no check here accepts.
double layerScaleY(const nlohmann::json& tree) {
    const auto* layer = replay::findNode(tree["root"], {{"class", "Calling_view"}});
    return layer ? (*layer)["scale"][1].get<double>() : -1;
}

// A height counts only if it is above 0 and below the screen's 1920 pixels; "abc" reads as 0. The
// first usable one, 100, gives 1 - 100 / 1920 = 0.948, and the later 300 must leave that as it is.
TEST(Banner, UnusableHeightsLeaveTheGameUnshrunkAndARealOneShrinksItOnce) {
    std::string script = kToLevel1;
    for (const char* text : {"-50", "1920", "5000", "abc", ""})
        script += std::string("java bannerHeight ") + text + "\nwait 1.1\ndump\n";
    script += "java bannerHeight 100\nwait 1.1\ndump\njava bannerHeight 300\nwait 1.1\ndump\n";
    auto r = replay::run(script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto trees = r.ofKind("tree");
    ASSERT_EQ(trees.size(), 7u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(layerScaleY(trees[i]), 1.0) << i;
    EXPECT_NEAR(layerScaleY(trees[5]), 1 - 100.0 / 1920, 1e-3);
    EXPECT_NEAR(layerScaleY(trees[6]), 1 - 100.0 / 1920, 1e-3); // never a second time
}

TEST(Banner, TheMusicComesBackWithinASecondAfterTheExitPopUpsNo) {
    auto r = replay::run(kToLevel1 + "tap-node texture=menu_button.png\nwait 1\ndown 374 316\nwait 1.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_TRUE(r.has({{"ev", "sound"}, {"file", "bg_Music.mp3"}, {"loop", true}, {"volume", 0.2}}));
    long stop = r.indexOf({{"ev", "sound_stop_all"}});
    long pop = r.indexOf({{"ev", "scene"}, {"op", "pop"}}, stop);
    // Each search starts at the event before it, so this is the music starting after the pop and
    // not the first start when the level opened.
    long again = r.indexOf({{"ev", "sound"}, {"file", "bg_Music.mp3"}}, pop);
    ASSERT_GE(again, 0);
    EXPECT_LE(r.timeOf(again) - r.timeOf(pop), 1.0);
}

} // namespace

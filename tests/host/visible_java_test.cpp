// The window's Java side without a window: what each call shows, when ads become ready, the rewarded
// video's countdown, the parental gate, and the session record it feeds.
#include "host/visible_java.h"

#include "engine/java.h"
#include "host/session_record.h"
#include "services/JavaClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using host::Point;
using host::VisibleJava;

struct FakeApp : host::App {
    void launch() override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void rewardEntry(host::cmd::Reward kind) override { rewards.push_back(kind); }
    std::vector<host::cmd::Reward> rewards;
};

class VisibleJavaTest : public ::testing::Test {
  protected:
    explicit VisibleJavaTest(bool noAds = false)
        : record({1080, 1440}, 1), java(side, app, {{1080, 1440}, noAds, 7}, &record,
                                        [this](const std::string& s) { said.push_back(s); }) {
        java.install(registry);
    }

    void call(const char* cls, const char* method, const char* sig) {
        engine::JavaMethodInfo info;
        ASSERT_TRUE(registry.getStaticMethodInfo(info, cls, method, sig)) << method;
        registry.callStaticVoidMethod(info);
    }
    void callIcon(int l, int t, int w, int h) {
        engine::JavaMethodInfo info;
        ASSERT_TRUE(registry.getStaticMethodInfo(info, JavaClasses::AdBridge, "showIconAd", "(IIII)V"));
        registry.callStaticVoidMethod(info, l, t, w, h);
    }
    void press(Point p) {
        EXPECT_TRUE(java.touchBegan(p));
        java.touchEnded(p);
    }

    FakeApp app;
    host::JavaSide side;
    engine::Java registry;
    host::SessionRecord record;
    std::vector<std::string> said;
    VisibleJava java;
};

struct NoAdsTest : VisibleJavaTest {
    NoAdsTest() : VisibleJavaTest(true) {}
};

TEST_F(VisibleJavaTest, AdsBecomeReadyAfterAFewSecondsAndTheBannerReportsItsHeight) {
    java.update(2.9);
    EXPECT_EQ(side.answer("isLoadinterstitialAd"), "NO");
    java.update(3.0);
    EXPECT_EQ(side.answer("isLoadinterstitialAd"), "YES");
    EXPECT_EQ(side.answer("isIconLoaded"), "YES");
    call(JavaClasses::AdBridge, "bannerAdTop", "()V");
    EXPECT_EQ(side.answer("bannerHeight"), "115"); // 8 % of 1440
    EXPECT_TRUE(java.touchBegan({384, 1000}));     // the banner strip takes touches, the game does not
    call(JavaClasses::AdBridge, "hideBanner", "()V");
    EXPECT_EQ(side.answer("bannerHeight"), "0");
    EXPECT_FALSE(java.touchBegan({384, 1000}));
    // The answers' changes are in the record, so a replay sees the same.
    EXPECT_NE(record.text().find("java isLoadinterstitialAd YES\njava isIconLoaded YES\n"),
              std::string::npos);
    EXPECT_NE(record.text().find("java bannerHeight 115\n"), std::string::npos);
}

TEST_F(VisibleJavaTest, IconAdStandInSitsAtTheRectangleTheGameSent) {
    callIcon(898, 61, 126, 168); // the icon at design (684, 946), 90 x 90, on 1080 x 1440 pixels
    EXPECT_TRUE(java.touchBegan({684, 946}));
    EXPECT_FALSE(java.touchBegan({600, 946}));
    callIcon(0, 1440, 0, 0); // zero size: hidden
    EXPECT_FALSE(java.touchBegan({684, 946}));
}

TEST_F(VisibleJavaTest, InterstitialClosesOnlyAfterFiveSeconds) {
    java.update(10);
    call(JavaClasses::AdBridge, "interstitialAd", "()V");
    EXPECT_EQ(java.topCard(), "Interstitial ad");
    java.update(14.9);
    press(java.cardButton(0));
    EXPECT_EQ(java.topCard(), "Interstitial ad");
    java.update(15);
    press(java.cardButton(0));
    EXPECT_EQ(java.topCard(), "");
}

TEST_F(VisibleJavaTest, RewardedVideoCountsDownThenRewardsFromTheEntryPoints) {
    java.update(2.0); // the first video is ready shortly after start
    ASSERT_EQ(app.rewards, std::vector<host::cmd::Reward>{host::cmd::Reward::Loaded});
    java.update(20);
    call(JavaClasses::AdBridge, "RewardVideoAD", "()V");
    EXPECT_EQ(java.topCard(), "Rewarded video");
    java.update(24.9);
    EXPECT_EQ(app.rewards.size(), 1u);
    java.update(25);
    EXPECT_EQ(java.topCard(), "");
    EXPECT_EQ(app.rewards.back(), host::cmd::Reward::Earned);
    java.update(27); // and the next one loads
    EXPECT_EQ(app.rewards.back(), host::cmd::Reward::Loaded);
    // Closed early: the game hears that it failed.
    call(JavaClasses::AdBridge, "RewardVideoAD", "()V");
    java.update(28);
    press(java.cardButton(0));
    EXPECT_EQ(app.rewards.back(), host::cmd::Reward::Failed);
    EXPECT_NE(record.text().find("reward loaded\n"), std::string::npos);
    EXPECT_NE(record.text().find("reward earned\n"), std::string::npos);
}

TEST_F(VisibleJavaTest, ParentalGateRefusesAWrongAnswerAndOpensOnTheRightOne) {
    auto pick = [&](bool right) {
        auto choices = java.gateChoices();
        auto it = std::find_if(choices.begin(), choices.end(),
                               [&](int c) { return (c == java.gateAnswer()) == right; });
        return java.cardButton(static_cast<size_t>(it - choices.begin()));
    };
    call(JavaClasses::MainActivity, "Review_Popup", "()V");
    EXPECT_EQ(java.topCard(), "For grown-ups");
    press(pick(false));
    EXPECT_EQ(java.topCard(), "");
    call(JavaClasses::AdBridge, "moreApps", "()V");
    press(pick(true));
    EXPECT_EQ(java.topCard(), "More apps");
    press(java.cardButton(0));
    EXPECT_EQ(java.topCard(), "");
}

TEST_F(NoAdsTest, NothingIsEverReadyOrShown) {
    java.update(60);
    EXPECT_EQ(side.answer("isLoadinterstitialAd"), "NO");
    EXPECT_EQ(side.answer("isIconLoaded"), "NO");
    EXPECT_TRUE(app.rewards.empty());
    call(JavaClasses::AdBridge, "bannerAdTop", "()V");
    call(JavaClasses::AdBridge, "interstitialAd", "()V");
    callIcon(898, 61, 126, 168);
    EXPECT_EQ(side.answer("bannerHeight"), "0");
    EXPECT_EQ(java.topCard(), "");
    EXPECT_FALSE(java.touchBegan({684, 946}));
    call(JavaClasses::AdBridge, "RewardVideoAD", "()V");
    EXPECT_EQ(app.rewards, std::vector<host::cmd::Reward>{host::cmd::Reward::Failed});
}

TEST(SessionRecord, WritesAScriptThatReplaysTheSameTouchesAtTheSameFrames) {
    engine::Size frame{653, 870};
    host::SessionRecord rec(frame, 4);
    rec.setFrames(120);
    rec.touch('d', host::designToView({628, 632}, frame));
    rec.setFrames(125);
    rec.touch('m', host::designToView({300.5f, 12}, frame));
    rec.touch('u', host::designToView({300.5f, 12}, frame));
    rec.command("key back");
    rec.setFrames(200);
    auto path = std::filesystem::temp_directory_path() / "toyphone-record-test.script";
    ASSERT_TRUE(rec.save(path.string()));
    auto parsed = host::loadScript(path.string());
    ASSERT_TRUE(std::holds_alternative<host::Script>(parsed)) << std::get<host::ParseError>(parsed).message;
    const auto& lines = std::get<host::Script>(parsed).lines;
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(std::get<host::cmd::Frame>(lines[0].command).frames, 120);
    auto down = std::get<host::cmd::Down>(lines[1].command).p;
    EXPECT_NEAR(down.x, 628, 1e-3);
    EXPECT_NEAR(down.y, 632, 1e-3);
    EXPECT_EQ(std::get<host::cmd::Frame>(lines[2].command).frames, 5);
    EXPECT_TRUE(std::holds_alternative<host::cmd::KeyBack>(lines[5].command));
    EXPECT_EQ(std::get<host::cmd::Frame>(lines[6].command).frames, 75);
    std::filesystem::remove(path);
}

} // namespace

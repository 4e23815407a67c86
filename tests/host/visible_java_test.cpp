// The window's Java side without a window: the ad-free default's answers and unlocking card, with
// --show-ads what each call shows and where, when ads become ready, the rewarded video's countdown;
// the parental gate, cards closing with the screen, and the session record it feeds.
#include "host/visible_java.h"

#include "engine/capture_recorder.h"
#include "engine/director.h"
#include "engine/java.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "host/session_record.h"
#include "minigames/level_script.h"
#include "services/JavaClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <tuple>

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
    explicit VisibleJavaTest(bool showAds = true)
        : record({1080, 1440}, 1), java(side, app, {{1080, 1440}, showAds, 7}, &record,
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

struct AdFreeTest : VisibleJavaTest {
    AdFreeTest() : VisibleJavaTest(false) {}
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
    EXPECT_TRUE(java.backKey()); // kept, as its close button is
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

// The grown-ups' gate: the number in words, its digits typed one by one on the keys; a wrong key at any
// step closes it, cancel closes it, the whole number opens what it guards.
TEST_F(VisibleJavaTest, ParentalGateRefusesAWrongKeyAndOpensOnTheWholeNumber) {
    auto key = [&](bool right) {
        auto choices = java.gateChoices();
        auto it = std::find_if(choices.begin(), choices.end(),
                               [&](int c) { return (c == java.gateAnswer()) == right; });
        return java.cardButton(static_cast<size_t>(it - choices.begin()));
    };
    call(JavaClasses::MainActivity, "Review_Popup", "()V");
    EXPECT_EQ(java.topCard(), "For grown-ups");
    ASSERT_EQ(java.gateChoices().size(), 10u);
    press(key(false));
    EXPECT_EQ(java.topCard(), "");
    EXPECT_EQ(said.back(), "Java side: parental gate: wrong answer, nothing opened");
    // Right, right, then wrong: still closed, nothing opened.
    call(JavaClasses::AdBridge, "moreApps", "()V");
    press(key(true));
    press(key(true));
    EXPECT_EQ(java.topCard(), "For grown-ups");
    press(key(false));
    EXPECT_EQ(java.topCard(), "");
    // Cancel, and the back key as cancel.
    call(JavaClasses::AdBridge, "moreApps", "()V");
    press(java.cardButton(10));
    EXPECT_EQ(java.topCard(), "");
    call(JavaClasses::AdBridge, "moreApps", "()V");
    EXPECT_TRUE(java.backKey());
    EXPECT_EQ(java.topCard(), "");
    EXPECT_FALSE(java.backKey()) << "with no card up the key is the game's";
    // The whole number, as the terminal line says it.
    call(JavaClasses::AdBridge, "moreApps", "()V");
    const std::string line = said[said.size() - 2];
    for (int i = 0; i < 3; ++i)
        press(key(true));
    EXPECT_EQ(java.topCard(), "More apps");
    press(java.cardButton(0));
    EXPECT_EQ(java.topCard(), "");
    EXPECT_NE(line.find("parental gate before 'More apps': type "), std::string::npos) << line;
}

TEST(GateNumber, InWords) {
    for (auto [n, words] : {std::pair{100, "one hundred"},
                            {105, "one hundred and five"},
                            {119, "one hundred and nineteen"},
                            {340, "three hundred and forty"},
                            {346, "three hundred and forty-six"},
                            {512, "five hundred and twelve"},
                            {999, "nine hundred and ninety-nine"}})
        EXPECT_EQ(VisibleJava::numberInWords(n), words) << n;
}

// A child tapping anywhere at random, 10,000 times: the gate lets at most 1 in 100 through, and no
// key's place is the right one every time (nor nearly: about one in ten).
TEST_F(VisibleJavaTest, RandomTappingPassesTheGateAtMostOnceInAHundred) {
    std::mt19937 child(2024);
    std::uniform_real_distribution<float> x(0, 768), y(0, 1024);
    constexpr int kTries = 10000;
    int passed = 0;
    std::vector<int> rightAt(10, 0);
    for (int i = 0; i < kTries; ++i) {
        call(JavaClasses::AdBridge, "moreApps", "()V");
        auto choices = java.gateChoices();
        ++rightAt[size_t(std::find(choices.begin(), choices.end(), java.gateAnswer()) - choices.begin())];
        while (java.topCard() == "For grown-ups")
            press({x(child), y(child)});
        if (java.topCard() == "More apps") {
            ++passed;
            press(java.cardButton(0));
        }
        ASSERT_EQ(java.topCard(), "");
    }
    EXPECT_LE(passed, kTries / 100);
    for (size_t k = 0; k < rightAt.size(); ++k) {
        EXPECT_LT(rightAt[k], kTries / 5) << "key " << k << " is right too often";
        EXPECT_GT(rightAt[k], kTries / 20) << "key " << k << " is hardly ever right";
    }
    std::printf("random tapping passed the gate %d times in %d\n", passed, kTries);
}

TEST_F(AdFreeTest, AnswersAsAHostWithoutAdsAndShowsNothing) {
    // Ready from the start, so the splash takes its quick path; the answer is in the record.
    EXPECT_EQ(side.answer("isLoadinterstitialAd"), "YES");
    EXPECT_NE(record.text().find("java isLoadinterstitialAd YES\n"), std::string::npos);
    java.update(60);
    EXPECT_EQ(side.answer("isIconLoaded"), "NO");
    for (auto [cls, method] : {std::pair{JavaClasses::AdBridge, "bannerAdTop"},
                               {JavaClasses::AdBridge, "interstitialAd"},
                               {JavaClasses::AdBridge, "ShowAlertAD"},
                               {JavaClasses::AdBridge, "showRectangleBanner"},
                               {JavaClasses::MainActivity, "AppOpenMethod"},
                               {JavaClasses::MainActivity, "Review_Popup"},
                               {JavaClasses::NativeAd, "showNativeAds"}}) {
        engine::JavaMethodInfo info;
        bool found = registry.getStaticMethodInfo(info, cls, method, "()V") ||
                     registry.getStaticMethodInfo(info, cls, method, "(I)V");
        ASSERT_TRUE(found) << method;
        if (std::string(method) == "showRectangleBanner")
            registry.callStaticVoidMethod(info, 5);
        else
            registry.callStaticVoidMethod(info);
        EXPECT_EQ(java.topCard(), "") << method;
    }
    callIcon(898, 61, 126, 168);
    EXPECT_EQ(side.answer("bannerHeight"), "0");
    EXPECT_FALSE(java.shows());
    for (Point p : {Point{384, 1000}, Point{684, 946}, Point{384, 700}, Point{384, 150}})
        EXPECT_FALSE(java.touchBegan(p)) << p.x << "," << p.y; // every touch is the game's
    // The more-games button a child pressed still asks a grown-up first.
    call(JavaClasses::AdBridge, "moreApps", "()V");
    EXPECT_EQ(java.topCard(), "For grown-ups");
}

TEST_F(AdFreeTest, ALockedItemOpensAfterAShortUnlockingCard) {
    java.update(2.0);
    ASSERT_EQ(app.rewards, std::vector<host::cmd::Reward>{host::cmd::Reward::Loaded}); // items can lock
    java.update(30);
    call(JavaClasses::AdBridge, "RewardVideoAD", "()V");
    EXPECT_EQ(java.topCard(), "Unlocking...");
    EXPECT_TRUE(java.touchBegan({384, 500})); // the card keeps the child's taps off the game meanwhile
    java.touchEnded({384, 500});
    java.update(31.4);
    EXPECT_EQ(app.rewards.size(), 1u);
    java.update(31.5);
    EXPECT_EQ(java.topCard(), "");
    EXPECT_EQ(app.rewards.back(), host::cmd::Reward::Earned);
    java.update(33.5); // and the next item can be unlocked too
    EXPECT_EQ(app.rewards.back(), host::cmd::Reward::Loaded);
    EXPECT_NE(record.text().find("reward loaded\n"), std::string::npos);
    EXPECT_NE(record.text().find("reward earned\n"), std::string::npos);
}

// The same path through the game: the dress-up level (10) hears the rewards when the ad-free Java side
// sends them, and the locked dress opens for good.
TEST_F(AdFreeTest, TheUnlockingPathOpensALockedDressUpItemInAReplay) {
    double loadedAt = 0, unlockTook = 0;
    for (int f = 1; app.rewards.empty(); ++f) {
        java.update(f / 60.0);
        loadedAt = f / 60.0;
    }
    call(JavaClasses::AdBridge, "RewardVideoAD", "()V");
    for (int f = 1; app.rewards.size() < 2; ++f) {
        java.update(loadedAt + f / 60.0);
        unlockTook = f / 60.0;
    }
    ASSERT_EQ(app.rewards.back(), host::cmd::Reward::Earned);
    std::string script = levelscript::open(10);
    script.replace(script.find("launch\nwait 8.5\n"), 16,
                   "launch\nwait " + std::to_string(loadedAt) + "\nreward loaded\nwait " +
                       std::to_string(8.5 - loadedAt) + "\n");
    // The dress category, its locked third dress, the pop-up's watch button, then the unlocking card.
    script += "wait 2.1\ntap 71 547\nwait 3.4\ntap 689 518\nwait 1\ntap 384 370\nwait " +
              std::to_string(unlockTook) + "\nreward earned\nframe\n";
    auto r = replay::run(script, {.seed = 1});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    long video = r.indexOf({{"ev", "java"}, {"method", "RewardVideoAD"}});
    ASSERT_GE(video, 0) << "the locked dress did not ask for the unlocking";
    long heard = r.indexOf({{"ev", "listener"}, {"method", "onUserEarnedReward"}}, video);
    ASSERT_GE(heard, 0);
    EXPECT_GE(r.indexOf({{"ev", "setting"}, {"key", "Dress"}, {"value", true}}, heard), 0);
}

TEST_F(AdFreeTest, ACardClosesWhenTheGameChangesScreen) {
    engine::Director::reset();
    auto& director = engine::Director::instance();
    director.runWithScene(engine::Scene::create());
    director.mainLoop(1.0 / 60);
    call(JavaClasses::AdBridge, "moreApps", "()V");
    java.update(1);
    EXPECT_EQ(java.topCard(), "For grown-ups");
    director.replaceScene(engine::Scene::create());
    java.update(1.01); // the change is asked for, not yet made: the card stays
    EXPECT_EQ(java.topCard(), "For grown-ups");
    director.mainLoop(1.0 / 60);
    java.update(1.02);
    EXPECT_EQ(java.topCard(), "");
    // A card opened while a change is pending belongs to the screen that comes.
    director.replaceScene(engine::Scene::create());
    call(JavaClasses::AdBridge, "moreApps", "()V");
    director.mainLoop(1.0 / 60);
    java.update(1.03);
    EXPECT_EQ(java.topCard(), "For grown-ups");
    engine::Director::reset();
}

// A screen of the game by the class name the trace gives it.
struct NamedScreen : engine::Layer {
    using Layer::init;
    bool init(const std::string& n) {
        name = n;
        return Layer::init();
    }
    const char* className() const override { return name.c_str(); }
    std::string name;
};

engine::Scene* screenNamed(const std::string& name) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::createWith<NamedScreen>(name));
    return scene;
}

// The game shows the native ad on the level select and the loading screen and does not hide it when
// the back key goes from the list to the title: the Java side does, once the title is up.
TEST_F(VisibleJavaTest, TheNativeAdShowsOnlyOnTheLevelSelectAndTheLoadingScreen) {
    engine::Director::reset();
    auto& director = engine::Director::instance();
    const Point inAd{384, 730};
    auto go = [&](const char* screen, bool askForTheAd) {
        director.replaceScene(screenNamed(screen));
        if (askForTheAd) call(JavaClasses::NativeAd, "showNativeAds", "()V"); // from the screen's init
        java.update(1); // the change is pending: an ad asked for now is not hidden for the screen going
        if (askForTheAd) {
            EXPECT_TRUE(java.touchBegan(inAd)) << screen;
        }
        director.mainLoop(1.0 / 60);
        java.update(1.02);
    };
    for (auto [screen, asks, stays] : {std::tuple{"MainScreen", false, false},
                                       {"LevelScreen", true, true},
                                       {"MainScreen", false, false}, // back from the list: hidden
                                       {"LoadingScreen_Complete", true, true},
                                       {"Exit_PopUp_Ad_View", false, false},
                                       {"LevelScreen", true, true},
                                       {"Calling_view", false, false}}) {
        go(screen, asks);
        EXPECT_EQ(java.touchBegan(inAd), stays) << screen;
        EXPECT_EQ(java.shows(), stays) << screen;
    }
    engine::Director::reset();
}

// The video buttons of the ad-free game: a friend's hello that moves, closes with a tap or by itself
// within 3 s, and leaves the game's rewards, its sounds and the session record alone.
TEST_F(AdFreeTest, TheVideoButtonsGiveAFriendsHelloThatATapCloses) {
    testing_support::CaptureRecorder reports;
    auto picture = [&] {
        engine::Renderer r(768, 1024);
        java.draw(r);
        const auto* px = reinterpret_cast<const uint8_t*>(r.pixels());
        return std::vector<uint8_t>(px, px + size_t(r.stride()) * 1024);
    };
    java.update(10);
    const std::string recordBefore = record.text();
    call(JavaClasses::MainActivity, "showVideoSponsorAdsMethod", "()V");
    EXPECT_EQ(java.topCard(), "Hello from a friend");
    EXPECT_TRUE(java.shows());
    java.update(10.6);
    uint64_t look = java.look();
    auto early = picture();
    java.update(11.2);
    EXPECT_NE(java.look(), look) << "the hello stands still";
    EXPECT_NE(picture(), early) << "the hello stands still";
    EXPECT_TRUE(java.touchBegan({100, 100})); // anywhere: the child's tap is the card's
    java.touchEnded({100, 100});
    EXPECT_EQ(java.topCard(), "");
    call(JavaClasses::MainActivity, "showVideoSponsorAdsMethod", "()V"); // and the back key closes it
    EXPECT_TRUE(java.backKey());
    EXPECT_EQ(java.topCard(), "");
    // Untouched it goes by itself within 3 s.
    call(JavaClasses::MainActivity, "showVideoSponsorAdsMethod", "()V");
    java.update(13.4);
    EXPECT_EQ(java.topCard(), "Hello from a friend");
    java.update(14.0);
    EXPECT_EQ(java.topCard(), "");
    EXPECT_EQ(app.rewards, std::vector{host::cmd::Reward::Loaded}); // the one at start, nothing more
    for (const std::string& line : reports.take()) // the game's own call is reported, no sound
        EXPECT_EQ(line.rfind("sound", 0), std::string::npos) << line;
    EXPECT_EQ(record.text(), recordBefore);
}

TEST_F(VisibleJavaTest, NativeAndRectangleStandInsLeaveTheGamesButtonsFree) {
    call(JavaClasses::NativeAd, "showNativeAds", "()V");
    EXPECT_TRUE(java.touchBegan({384, 730})); // the level select's empty upper half
    // The level select's six cards at rest and the exit pop-up's three buttons stay the game's.
    for (float x : {142.f, 352.f, 552.f})
        for (float y : {372.f, 132.f})
            EXPECT_FALSE(java.touchBegan({x, y})) << x << "," << y;
    call(JavaClasses::NativeAd, "hideNativeAds", "()V");
    engine::JavaMethodInfo info;
    ASSERT_TRUE(registry.getStaticMethodInfo(info, JavaClasses::AdBridge, "showRectangleBanner", "(I)V"));
    registry.callStaticVoidMethod(info, 5);
    EXPECT_TRUE(java.touchBegan({384, 720}));
    for (Point p : {Point{277, 317}, Point{373, 317}, Point{470, 317}, Point{384, 575}})
        EXPECT_FALSE(java.touchBegan(p)) << p.x << "," << p.y;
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

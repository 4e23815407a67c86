// The bridge's text rules, its calling pattern and the icon-ad rectangle, against an in-process Java side.
#include "engine/director.h"
#include "engine/java.h"
#include "engine/recorder.h"
#include "engine/view.h"
#include "services/AdSponsor.h"
#include "services/JavaCall.h"
#include "services/JavaClasses.h"
#include "services/PLXNativeJNI.h"
#include "services/Plexad.h"
#include "state/Globals.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the game's ad, sponsor and native-ad functions against an engine::Java object whose methods
// are registered by hand. The fixture installs that object and a Spy: a registered method supplies
// the answer, while the Spy keeps the class, method and arguments of what went out and the names
// of lookups that failed. A test registers a method, calls the function, then reads the return
// value or the Spy. Number parsing and the reward listener slot need neither, so they are tested
// without the fixture.
struct Call {
    std::string cls, method;
    std::vector<engine::JavaValue> args;
};

// A failed lookup lands in missing and not in calls, so the two lists together account for each
// attempt.
class Spy : public engine::Recorder {
  public:
    std::vector<Call> calls;
    std::vector<std::string> missing;
    void javaCall(const std::string& cls, const std::string& method, const std::string&,
                  const std::vector<engine::JavaValue>& args, const std::optional<std::string>&) override {
        calls.push_back({cls, method, args});
    }
    void javaMissing(const std::string&, const std::string& method, const std::string&) override {
        missing.push_back(method);
    }
};

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setJava(&java);
        engine::setRecorder(&spy);
    }
    // Both globals point at members of this fixture, which dies after the test, so they are
    // cleared here while the members still exist.
    void TearDown() override {
        engine::setRecorder(nullptr);
        engine::setJava(nullptr);
    }
    // Registers a no-argument method returning text; nullopt stands for a Java null. Calling it
    // again for the same method replaces the answer, which the loops below rely on.
    void answer(const std::string& method, std::optional<std::string> text) {
        java.registerStatic(JavaClasses::AdBridge, method, "()Ljava/lang/String;",
                            [text](const std::vector<engine::JavaValue>&) { return text; });
    }
    void voidMethod(const char* cls, const std::string& method, const std::string& sig = "()V") {
        java.registerStatic(cls, method, sig, [](const std::vector<engine::JavaValue>&) {
            return std::optional<std::string>();
        });
    }
    engine::Java java;
    Spy spy;
};

// Leading whitespace is skipped, one sign is taken, then digits are read up to the first other
// character, so "3.9" gives 3. A sign not directly followed by a digit gives 0, as in "- 5".
// Values beyond int clamp to INT_MAX or INT_MIN, and the limit applies to the value and not to the
// digit count: 23 digits ending in 12 are still 12.
TEST(BridgeText, BannerHeightReadsLikeAFormattedIntegerExtraction) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"90", 90},
                 {" 90", 90},
                 {"\t\n 42", 42},
                 {"12px", 12},
                 {"3.9", 3},
                 {"-5", -5},
                 {"+7", 7},
                 {"", 0},
                 {"abc", 0},
                 {"- 5", 0},
                 {"-", 0},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"2147483647", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"00000000000000000000012", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(bridge::intFromText(c.text), c.value) << '"' << c.text << '"';
}

// The comparison is exact: case, surrounding spaces, a null or a stray byte in the middle each
// turn the answer into false.
TEST_F(BridgeTest, LoadedQueriesAreTrueOnlyForTheExactYes) {
    struct Case {
        std::optional<std::string> text;
        bool loaded;
    } cases[] = {{"YES", true}, {"yes", false}, {"YES ", false},       {" YES", false},   {"1", false},
                 {"NO", false}, {"", false},    {std::nullopt, false}, {"YE\xffS", false}};
    for (const auto& c : cases) {
        answer("isIconLoaded", c.text);
        answer("isLoadinterstitialAd", c.text);
        EXPECT_EQ(Plexad::isIconADLoaded(), c.loaded) << c.text.value_or("(null)");
        EXPECT_EQ(Plexad::isInterstitalADLoaded(), c.loaded) << c.text.value_or("(null)");
    }
}

// labels: hostile
TEST_F(BridgeTest, OddOrMissingAnswersReadAsNotAvailable) {
    EXPECT_FALSE(Plexad::isIconADLoaded()); // nothing registered
    EXPECT_EQ(Plexad::getBannerHeight(), 0);
    answer("bannerHeight", std::nullopt);
    EXPECT_EQ(Plexad::getBannerHeight(), 0);
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte, so there is no number to
    // read and the height is 0.
    answer("bannerHeight", "\xc3\x28"); // not UTF-8
    EXPECT_EQ(Plexad::getBannerHeight(), 0);
    answer("bannerHeight", " 90");
    EXPECT_EQ(Plexad::getBannerHeight(), 90);
}

// The method vanishes and returns between calls, so a lookup result kept from the first call would
// give the wrong counts: two calls must get through and one must be reported missing.
TEST_F(BridgeTest, EveryCallLooksItsMethodUpAgain) {
    voidMethod(JavaClasses::AdBridge, "moreApps");
    Plexad::showMoreApps();
    java.setMissing("moreApps", true);
    Plexad::showMoreApps(); // gone now: nothing happens
    java.setMissing("moreApps", false);
    Plexad::showMoreApps();
    EXPECT_EQ(spy.calls.size(), 2u);
    ASSERT_EQ(spy.missing.size(), 1u);
    EXPECT_EQ(spy.missing[0], "moreApps");
}

TEST_F(BridgeTest, EachOperationReachesItsClassAndMethod) {
    struct Case {
        void (*op)();
        const char* cls;
        const char* method;
    } cases[] = {
        {Plexad::ShowOverlayAD, JavaClasses::AdBridge, "ShowAlertAD"},
        {Plexad::showRewardAds, JavaClasses::AdBridge, "RewardVideoAD"},
        {Plexad::showBannerAdsTop, JavaClasses::AdBridge, "bannerAdTop"},
        {Plexad::hideBannerAds, JavaClasses::AdBridge, "hideBanner"},
        {Plexad::showInterstitialAds, JavaClasses::AdBridge, "interstitialAd"},
        {Plexad::hideRectangleBanner, JavaClasses::AdBridge, "rectangleBannerHide"},
        {AdSponsor::RateGame, JavaClasses::MainActivity, "Review_Popup"},
        {AdSponsor::AppOpenMethod, JavaClasses::MainActivity, "AppOpenMethod"},
        {AdSponsor::showVideoSponsorAds, JavaClasses::MainActivity, "showVideoSponsorAdsMethod"},
        {PLXNativeJNI::showNativeAds, JavaClasses::NativeAd, "showNativeAds"},
        {PLXNativeJNI::hideNativeAds, JavaClasses::NativeAd, "hideNativeAds"},
    };
    for (const auto& c : cases) {
        voidMethod(c.cls, c.method);
        // Cleared on each pass so that the size check and calls[0] concern this operation alone.
        spy.calls.clear();
        c.op();
        ASSERT_EQ(spy.calls.size(), 1u) << c.method;
        EXPECT_EQ(spy.calls[0].cls, c.cls);
        EXPECT_EQ(spy.calls[0].method, c.method);
    }
    voidMethod(JavaClasses::AdBridge, "showRectangleBanner", "(I)V");
    spy.calls.clear();
    Plexad::showRectangleBanner(Plexad::CENTER);
    ASSERT_EQ(spy.calls.size(), 1u);
    // CENTER crosses the bridge as the plain integer 5.
    EXPECT_EQ(spy.calls[0].args, std::vector<engine::JavaValue>{5});
}

// The box is given by its centre in design points with y upwards, and goes out as left, top, width
// and height in pixels with y downwards.
TEST_F(BridgeTest, IconAdRectangleIsTheBoxInScreenPixels) {
    auto& director = engine::Director::instance();
    auto* view = new engine::View("zentrovale", {1080, 1920});
    view->setDesignResolutionSize(768, 1024);
    director.setView(view);
    voidMethod(JavaClasses::AdBridge, "showIconAd", "(IIII)V");

    Plexad::showIconAd(684, 946, 90, 90);
    Plexad::hideIconAd();
    ASSERT_EQ(spy.calls.size(), 2u);
    // The scales are 1080 / 768 = 1.40625 and 1920 / 1024 = 1.875, with fractions cut off. Left is
    // (684 - 45) * 1.40625 = 898.6, top is (1024 - 946 - 45) * 1.875 = 61.9, and the size is 126.6
    // by 168.75.
    EXPECT_EQ(spy.calls[0].args, (std::vector<engine::JavaValue>{898, 61, 126, 168}));
    // Hiding uses the same Java method with an empty box placed at the bottom edge, y = 1920.
    EXPECT_EQ(spy.calls[1].args, (std::vector<engine::JavaValue>{0, 1920, 0, 0}));
    // The director is shared by the whole process, so its state must not carry over into later
    // tests.
    engine::Director::reset();
}

// Overrides nothing, which compiles only while the listener's callbacks have default bodies.
struct Quiet : PlexADRewardListener {};

TEST(RewardListener, SettingReplacesAndRemovingIsHarmless) {
    Quiet a, b;
    Plexad::removePlexADRewardListener(); // none registered
    EXPECT_EQ(plexADRewardListener, nullptr);
    Plexad::setPlexADRewardListener(&a);
    Plexad::setPlexADRewardListener(&b);
    EXPECT_EQ(plexADRewardListener, &b);
    // Also keeps the global from pointing at b once this function returns.
    Plexad::removePlexADRewardListener();
    EXPECT_EQ(plexADRewardListener, nullptr);
}

} // namespace

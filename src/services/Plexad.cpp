// Plexad: the ads bridge to the Java side: banner, interstitial, icon and rectangle ads, more apps.
#include "services/Plexad.h"

#include "engine/director.h"
#include "engine/view.h"
#include "services/JavaCall.h"
#include "services/JavaClasses.h"
#include "state/Globals.h"

namespace {
const char* const kBridge = JavaClasses::AdBridge;
const char* const kText = "()Ljava/lang/String;";
const char* const kVoid = "()V";
} // namespace

bool Plexad::isIconADLoaded() {
    return bridge::isYes(bridge::callString(kBridge, "isIconLoaded", kText));
}

bool Plexad::isInterstitalADLoaded() {
    return bridge::isYes(bridge::callString(kBridge, "isLoadinterstitialAd", kText));
}

int Plexad::getBannerHeight() {
    // " 90" gives 90; no answer gives 0, which a caller cannot tell from a height of 0.
    return bridge::intFromText(bridge::callString(kBridge, "bannerHeight", kText));
}

void Plexad::ShowOverlayAD() {
    bridge::callVoid(kBridge, "ShowAlertAD", kVoid);
}
void Plexad::showMoreApps() {
    bridge::callVoid(kBridge, "moreApps", kVoid);
}
void Plexad::showRewardAds() {
    bridge::callVoid(kBridge, "RewardVideoAD", kVoid);
}
void Plexad::showBannerAdsTop() {
    bridge::callVoid(kBridge, "bannerAdTop", kVoid);
}
void Plexad::hideBannerAds() {
    bridge::callVoid(kBridge, "hideBanner", kVoid);
}
void Plexad::showInterstitialAds() {
    bridge::callVoid(kBridge, "interstitialAd", kVoid);
}

void Plexad::showRectangleBanner(Plexad::rectangleBannerPostion pos) {
    // The enum value itself crosses to Java, so CENTER arrives as 5 and the numbers must not be
    // renumbered.
    bridge::callVoid(kBridge, "showRectangleBanner", "(I)V", static_cast<int>(pos));
}

void Plexad::hideRectangleBanner() {
    bridge::callVoid(kBridge, "rectangleBannerHide", kVoid);
}

void Plexad::showIconAd(float x, float y, float w, float h) {
    // The Java side places the icon in screen pixels (top-left origin), so send the box as the view sees it.
    engine::View* view = engine::Director::instance().getView();
    // Without a view there is no way to work out pixels, so nothing is sent; hideIconAd comes
    // through here and is dropped as well.
    if (!view) return;
    engine::View::ScreenRect r = view->boxToScreen(x, y, w, h);
    bridge::callVoid(kBridge, "showIconAd", "(IIII)V", r.left, r.top, r.width, r.height);
}

// A zero-size box is the Java side's request to hide the icon.
void Plexad::hideIconAd() {
    showIconAd(0, 0, 0, 0);
}

void Plexad::setPlexADRewardListener(PlexADRewardListener* l) {
    // One listener at a time: a new one replaces the last, and it is not owned, so it must be
    // removed before it is destroyed.
    plexADRewardListener = l;
}
void Plexad::removePlexADRewardListener() {
    plexADRewardListener = nullptr;
}

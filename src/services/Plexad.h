#pragma once
// The ad SDK's engine bridge: every call looks its static Java method up again and does nothing when
// the method is missing (queries then answer "not available").
#include "services/PlexADRewardListener.h"

class Plexad {
  public:
    enum rectangleBannerPostion { TOP = 0, BOTTOM = 1, CENTER = 5 };

    static bool isIconADLoaded();
    static bool isInterstitalADLoaded();
    static int getBannerHeight();
    static void ShowOverlayAD();
    static void showMoreApps();
    static void showRewardAds();
    static void showBannerAdsTop();
    static void hideBannerAds();
    static void showInterstitialAds();
    static void showRectangleBanner(Plexad::rectangleBannerPostion pos);
    static void hideRectangleBanner();
    // (x, y) is the icon's centre and (w, h) its size, in engine points.
    static void showIconAd(float x, float y, float w, float h);
    static void hideIconAd();
    static void setPlexADRewardListener(PlexADRewardListener* l);
    static void removePlexADRewardListener();

    Plexad() = delete;
};

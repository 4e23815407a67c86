#pragma once
// The app's own requests on its main activity: rating prompt, app-open action, sponsor video.
#include "engine/scene.h"

class AdSponsor : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(AdSponsor)
    static void RateGame();
    static void AppOpenMethod();
    static void showVideoSponsorAds();
};

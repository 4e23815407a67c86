#pragma once
// The native-ad class of the app: shown on the level select and the loading screen.
#include "engine/scene.h"

class PLXNativeJNI : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(PLXNativeJNI)
    static void showNativeAds();
    static void hideNativeAds();
};

#pragma once
// The application object: the engine's life-cycle hooks, plus the banner shrink every mini-game keeps on.
namespace engine {
class Node;
}

// Called by the native glue each time the native side starts; makes a fresh application object.
void appInit();

class AppDelegate {
  public:
    // The current application object (null before appInit).
    static AppDelegate* instance();

    void initGLContextAttrs();
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Keeps the music alive and, once the banner is known, shrinks `node` from the top to make room.
    static void GetBannerHeight(engine::Node* node);
};

// The share of the device height the top banner covers, or 0 when the height is not a usable value
// (none yet, negative, or the whole screen). The game layer shrinks by it and icon ads follow it.
float bannerShare(int bannerHeight);

// GetBannerHeight now and once a second for as long as `node` lives.
void viewScale(engine::Node* node);

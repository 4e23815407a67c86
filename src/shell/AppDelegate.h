#pragma once
// The application object: the engine's life-cycle hooks, the game's start-up, and the banner shrink
// every mini-game keeps on.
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

namespace shell {
// Hands the layers below what they reach of the shell: the panel the screens it opens (loading screen,
// exit pop-up, play-area menu) and viewScale its banner check, GetBannerHeight. The launch does it
// first; a test stage that puts a game up without a launch does it too.
void registerShellHooks();
} // namespace shell

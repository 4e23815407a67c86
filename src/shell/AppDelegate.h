#pragma once
// The application object: the engine's life-cycle hooks and the game's start-up.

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
};

namespace shell {
// Hands the panel the shell's screens it opens (loading screen, exit pop-up, play-area menu); the
// launch does it first, and a test stage that puts a panel up without a launch does it too.
void registerPanelScreens();
} // namespace shell

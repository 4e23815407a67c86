// AppDelegate: the application object: life-cycle hooks and the game's start-up (docs/glossary.md).
#include "shell/AppDelegate.h"

#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/view.h"
#include "minigames/coin_panal.h"
#include "services/Plexad.h"
#include "shell/Exit_PopUp_Ad_View.h"
#include "shell/LoadingScreen_Complete.h"
#include "shell/PlayArea_NewScreen.h"
#include "shell/QLVLoading_Screen.h"
#include "state/Globals.h"

#include <cstdio>
#include <memory>

namespace {
std::unique_ptr<AppDelegate> theApp;
std::unique_ptr<engine::AnalyticsApp> analyticsApp;
} // namespace

void appInit() {
    engine::log("main: app init");
    // Assigning here destroys the application object of an earlier start, so a pointer taken from
    // instance() before this call must not be used after it.
    theApp = std::make_unique<AppDelegate>();
}

AppDelegate* AppDelegate::instance() {
    return theApp.get();
}

// Red, green, blue and alpha 8 bits, depth 24, stencil 8, no multisampling: our views are made that way.
void AppDelegate::initGLContextAttrs() {}

namespace shell {
void registerShellHooks() {
    kit::registerPanelScreens(
        {LoadingScreen_Complete::createScene, Exit_PopUp_Ad_View::scene, PlayArea_NewScreen::createScene});
    setBannerCheck(AppDelegate::GetBannerHeight);
}
} // namespace shell

bool AppDelegate::applicationDidFinishLaunching() {
    shell::registerShellHooks();
    auto& director = engine::Director::instance();
    // A view the director already holds is kept, so a launch that finds one goes on with it.
    if (!director.getView()) director.setView(new engine::View("zentrovale"));

    // Read before the design resolution is set below, so both globals hold what the director
    // reports ahead of that call. Moving these lines down could change their values.
    ResolutionSize = director.getWinSize();
    Device_Resosultion_Height = ResolutionSize.height;

    director.getView()->setDesignResolutionSize(768, 1024);

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    // Twenty clips are loaded ahead: n = 1 gives Dial_sound_1.mp3 and Call_Sound_1.mp3. The
    // longest names, for n = 10, have 17 characters and fit the buffer.
    for (int n = 1; n <= 10; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Dial_sound_%d.mp3", n);
        engine::audio().preload(name);
        std::snprintf(name, sizeof name, "Call_Sound_%d.mp3", n);
        engine::audio().preload(name);
    }

    // Analytics is initialised with a reference to this object, so its owner sits at file level
    // and outlives the launch. It comes before the first scene because screens such as LevelScreen
    // log from init.
    analyticsApp = engine::AnalyticsApp::create(engine::java().javaEnv(), engine::java().mainActivity());
    engine::Analytics::initialize(*analyticsApp);

    director.runWithScene(QLVLoading_Screen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
}

void AppDelegate::GetBannerHeight(engine::Node* node) {
    // Safe to repeat: a new loop starts just when the one in soundbg is no longer looping, so the
    // music does not pile up.
    if (!engine::audio().isLooping(soundbg)) soundbg = engine::audio().play("bg_Music.mp3", true, 0.2f);

    // Shrink once, from the top; a banner we cannot make sense of leaves the scale at 1 to try again.
    if (node->getScaleY() == 1.0f) {
        // Anchored at its bottom edge, the node keeps its foot in place. A share of 0.1 gives a
        // scale of 0.9, and later calls then skip this block; a share of 0 leaves 1 and the next
        // call asks again.
        node->setAnchorPoint({0.5f, 0});
        float share = bannerShare(Plexad::getBannerHeight());
        node->setScaleY(1.0f - share);
    }
}

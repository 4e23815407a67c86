#include "host/app.h"

#include "services/PlexADReward.h"
#include "shell/AppDelegate.h"

namespace host {

const char* rewardEntryName(cmd::Reward kind) {
    switch (kind) {
    case cmd::Reward::Loaded:
        return "PlexADOnRewardADLoaded";
    case cmd::Reward::Failed:
        return "PlexADOnRewardAdFailedToLoad";
    case cmd::Reward::Earned:
        return "PlexADOnUserEarnedReward";
    }
    return "";
}

void GameApp::launch() {
    appInit();
    AppDelegate* app = AppDelegate::instance();
    if (!app) return;
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
}

void GameApp::enterBackground() {
    if (AppDelegate* app = AppDelegate::instance()) app->applicationDidEnterBackground();
}

void GameApp::enterForeground() {
    if (AppDelegate* app = AppDelegate::instance()) app->applicationWillEnterForeground();
}

void GameApp::rewardEntry(cmd::Reward kind) {
    // The two standard native-method arguments; the entry points use neither.
    void* env = nullptr;
    void* cls = nullptr;
    switch (kind) {
    case cmd::Reward::Loaded:
        Java_com_sdk_plexad_PlexADReward_PlexADOnRewardADLoaded(env, cls);
        break;
    case cmd::Reward::Failed:
        Java_com_sdk_plexad_PlexADReward_PlexADOnRewardAdFailedToLoad(env, cls);
        break;
    case cmd::Reward::Earned:
        Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(env, cls);
        break;
    }
}

} // namespace host

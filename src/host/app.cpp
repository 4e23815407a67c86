/*
 * Sets up the engine's shared services, launches the application and then advances it one fixed
 * frame at a time. startApp must come before stepFrame, which relies on the director and audio it
 * installs. The reward functions carry a Java-side event into the matching native entry point and
 * record its name first, while GameApp passes launch and life-cycle calls on to the application
 * delegate.
 */
#include "host/app.h"

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/recorder.h"
#include "engine/threads.h"
#include "engine/view.h"
#include "host/trace.h"
#include "services/PlexADReward.h"
#include "shell/AppDelegate.h"

#include <thread>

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

void startApp(App& app, Trace& trace, engine::AudioEngine& audio, engine::Size frame, uint32_t seed,
              std::function<void()> onEnd) {
    // The recorder, audio, random seed, view and scene observer are all in place before launch, so
    // whatever the launch does already uses them, and its first scene change is traced.
    engine::setRecorder(&trace);
    engine::setAudio(&audio);
    engine::seedRandom(seed);
    auto& director = engine::Director::instance();
    director.setView(new engine::View("zentrovale", frame));
    director.setSceneObserver(
        [&trace, onEnd = std::move(onEnd)](const std::string& op, engine::Scene* now, size_t depth) {
            trace.scene(op, now, depth);
            if (op == "end" && onEnd) onEnd();
        });
    app.launch();
}

bool stepFrame(uint64_t frame, Trace& trace, bool background) {
    auto& director = engine::Director::instance();
    trace.setFrames(frame);
    // Time is computed from the frame number rather than summed, so rounding errors do not build
    // up: frame 90 gives 1.5 seconds.
    engine::device().setGameTime(static_cast<double>(frame) * kFrameSeconds);
    // Trace and device time have already moved on here, although the director and audio stand
    // still; true means the run goes on.
    if (background || !director.isAnimating()) return true;
    director.mainLoop(kFrameSeconds);
    engine::audio().update(kFrameSeconds);
    return !director.hasEnded();
}

void callFromJavaThread(App& app, cmd::Reward kind) {
    auto call = [&app, kind] {
        engine::recorder().entry(rewardEntryName(kind), "java");
        app.rewardEntry(kind);
    };
#if TOYPHONE_THREADS
    std::thread java(call);
    // Waiting here makes the call synchronous, and keeps the captured app reference valid while
    // the thread uses it.
    java.join();
#else
    call(); // the entry still hands the reward to the game's thread through its queue
#endif
}

void GameApp::launch() {
    appInit();
    AppDelegate* app = AppDelegate::instance();
    // Without a delegate after appInit there is nothing to launch, so the two hooks are skipped.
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

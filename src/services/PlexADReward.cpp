// PlexADReward: the rewarded-ad entry points the Java side calls (docs/glossary.md).
#include "services/PlexADReward.h"

#include "engine/node.h"
#include "engine/recorder.h"
#include "engine/task_queue.h"
#include "services/PlexADRewardListener.h"
#include "state/Globals.h"

namespace {

using Slot = void (PlexADRewardListener::*)();

// Runs on the main thread at the next frame; the listener is read only then, so one removed or
// destroyed in the meantime is never called.
void deliver(const char* method, Slot slot) {
    engine::mainThreadQueue().post([method, slot] {
        PlexADRewardListener* l = plexADRewardListener;
        if (!l) return;
        auto* node = dynamic_cast<engine::Node*>(l);
        engine::recorder().listener(method, node ? node->className() : "PlexADRewardListener", "main");
        (l->*slot)();
    });
}

} // namespace

extern "C" {

void Java_com_sdk_plexad_PlexADReward_PlexADOnRewardADLoaded(void*, void*) {
    LockManage.store(true);
    deliver("onRewardAdLoaded", &PlexADRewardListener::onRewardAdLoaded);
}

void Java_com_sdk_plexad_PlexADReward_PlexADOnRewardAdFailedToLoad(void*, void*) {
    deliver("onRewardAdFailedToLoad", &PlexADRewardListener::onRewardAdFailedToLoad);
}

void Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(void*, void*) {
    deliver("onUserEarnedReward", &PlexADRewardListener::onUserEarnedReward);
}

} // extern "C"

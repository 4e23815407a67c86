#pragma once
// The rewarded-ad class's three native entry points, called by the Java side from its own thread.
// They never touch game state there: each hands its call to the main thread, where the listener that
// is registered at that moment (if any) hears it.

extern "C" {
__attribute__((visibility("default"))) void
Java_com_sdk_plexad_PlexADReward_PlexADOnRewardADLoaded(void* env, void* cls);
__attribute__((visibility("default"))) void
Java_com_sdk_plexad_PlexADReward_PlexADOnRewardAdFailedToLoad(void* env, void* cls);
__attribute__((visibility("default"))) void
Java_com_sdk_plexad_PlexADReward_PlexADOnUserEarnedReward(void* env, void* cls);
}

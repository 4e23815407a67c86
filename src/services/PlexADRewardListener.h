#pragma once
// What a screen implements to hear about rewarded ads. The calls always arrive on the main thread.

class PlexADRewardListener {
  public:
    virtual ~PlexADRewardListener() = default;
    virtual void onRewardAdLoaded() {}
    virtual void onRewardAdFailedToLoad() {}
    virtual void onUserEarnedReward() {}
};

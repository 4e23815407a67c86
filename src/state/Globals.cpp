/*
 * Gives the shared globals their storage and starting values, and holds the banner helpers. The
 * banner check arrives as a function pointer through setBannerCheck, which lets this module call
 * it without including the code above it. It has to be set before viewScale is used, since a node
 * passed earlier gets no check later.
 */
#include "state/Globals.h"

#include "engine/actions.h"
#include "engine/node.h"

int LEVEL_NO = 0;
int LevelValue[40] = {};
int soundbg = 0;
engine::Size ResolutionSize = {0, 0};
float Device_Resosultion_Height = 0;
float StoreiconadX = 0, StoreiconadY = 0;
std::atomic<bool> LockManage{false};
bool RateUsManage = false;
bool CallStart = false, ScrollStart = false, IncomingStart = false;
bool Scroll_Move = false;
int whichcolorpage = 1;
int DotConnect = 1;
int WhichPopItSelect = 1;
std::string exitName;

coin_panal* CoinPanal_AnimalView = nullptr;
coin_panal* Coin_Calling_view = nullptr;
coin_panal* coin_ChattingView = nullptr;
coin_panal* Coin_ColorPage = nullptr;
coin_panal* CoinPanal_ColorPopItView = nullptr;
coin_panal* Coin_DressUpView = nullptr;
coin_panal* CoinPanal_FirecrackersView = nullptr;
coin_panal* CoinPanal_FlyingView = nullptr;
coin_panal* CoinPanal_HeartConnect = nullptr;
coin_panal* CoinPanal_PlayView = nullptr;
coin_panal* CoinPanal_PopItView = nullptr;
coin_panal* CoinPanal_ToyCollect = nullptr;

PlexADRewardListener* plexADRewardListener = nullptr;

float bannerShare(int bannerHeight) {
    // A device height still at 0 also ends here, because every positive banner height is at least
    // 0, so the division never sees a zero. A banner of 200 on a height of 2000 gives 0.1.
    if (bannerHeight <= 0 || bannerHeight >= Device_Resosultion_Height) return 0;
    return bannerHeight / Device_Resosultion_Height;
}

namespace {
void (*bannerCheck)(engine::Node*) = nullptr;
} // namespace

void setBannerCheck(void (*check)(engine::Node* node)) {
    bannerCheck = check;
}

void viewScale(engine::Node* node) {
    if (!bannerCheck) return;
    bannerCheck(node);
    // The repeating action runs on the node itself and ends with it, which keeps the captured
    // pointer valid in the callback.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1.0f), engine::CallFunc::create([node] { bannerCheck(node); }))));
}

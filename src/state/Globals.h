#pragma once
// The game's shared state: every global the screens, mini-games and services share. All of it lives on
// the main thread except LockManage, which the reward entry points set from the Java side's thread.
// This is the bottom of the game: it includes nothing of it, and every other part may include it.
#include "engine/math.h"

#include <atomic>
#include <string>

class coin_panal;
class PlexADRewardListener;
namespace engine {
class Node;
}

extern int LEVEL_NO;                               // current level 1..12; 0 until a level was chosen
extern int LevelValue[40];                         // play counters, entries 1..12 mirror "LevelPlay%d"
extern int soundbg;                                // audio id of the looping background music
extern engine::Size ResolutionSize;                // device frame size in pixels, captured at launch
extern float Device_Resosultion_Height;            // height of ResolutionSize
extern float StoreiconadX, StoreiconadY;           // where the icon ad was last shown (design space)
extern std::atomic<bool> LockManage;               // a rewarded ad has been available once this run
extern bool RateUsManage;                          // the rating prompt may be asked for (second launch on)
extern bool CallStart, ScrollStart, IncomingStart; // phone-call state
extern bool Scroll_Move;                           // a colouring page was turned this run
extern int whichcolorpage;                         // colouring page 1..10
extern int DotConnect;                             // heart-connect shape 1..10
extern int WhichPopItSelect;                       // alphabet pop-it board 1 or 2
extern std::string exitName;                       // analytics exit event of the open mini-game

// Each mini-game's navigation panel; not owned, valid only while that game's scene runs.
extern coin_panal* CoinPanal_AnimalView;
extern coin_panal* Coin_Calling_view;
extern coin_panal* coin_ChattingView;
extern coin_panal* Coin_ColorPage;
extern coin_panal* CoinPanal_ColorPopItView;
extern coin_panal* Coin_DressUpView;
extern coin_panal* CoinPanal_FirecrackersView;
extern coin_panal* CoinPanal_FlyingView;
extern coin_panal* CoinPanal_HeartConnect;
extern coin_panal* CoinPanal_PlayView;
extern coin_panal* CoinPanal_PopItView;
extern coin_panal* CoinPanal_ToyCollect;

// The one registered reward-ad listener; not owned. Main thread only.
extern PlexADRewardListener* plexADRewardListener;

// The share of the device height the top banner covers, or 0 when the height is not a usable value
// (none yet, negative, or the whole screen). The game layer shrinks by it and icon ads follow it.
float bannerShare(int bannerHeight);

// The banner check every mini-game keeps on: the application object's GetBannerHeight, which asks the
// bridge for the banner (above this module), handed over at start-up. Until then viewScale checks
// nothing.
void setBannerCheck(void (*check)(engine::Node* node));

// The banner check now and once a second for as long as `node` lives (step B of every mini-game).
void viewScale(engine::Node* node);

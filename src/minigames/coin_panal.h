#pragma once
// The level navigation panel every mini-game puts over itself: menu (exit pop-up), next level,
// play-area menu and more games in the upper left, the icon ad in the upper right, and the back key.
#include "engine/director.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

namespace kit {
// The shell's screens the panel opens. The shell sits above the mini-games and their panel, so it hands
// over their factories once, at start-up, instead of the panel including it. A screen not handed over
// is not opened.
struct PanelScreens {
    engine::Director::SceneMaker loadingScreen; // between two levels
    engine::Director::SceneMaker exitPopUp;
    engine::Director::SceneMaker playAreaMenu;
};
void registerPanelScreens(PanelScreens screens);
const PanelScreens& panelScreens();
} // namespace kit

class coin_panal : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(coin_panal)
    static coin_panal* create();
    bool init() override;

    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void Replace_Level(); // push the exit pop-up over the game
    void Replace_Next();  // next level (12 wraps to 1) through the loading screen

    // Children of the panel (not owned). The guards are never seen: a running delay on one is the lock.
    engine::Sprite* keyGuard = nullptr; // 2 s after a back press
    engine::Sprite* tapGuard = nullptr; // next (2 s) and more games (1 s)
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* menuButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* playAreaButton = nullptr;
    engine::Sprite* iconAdFrame = nullptr;
};

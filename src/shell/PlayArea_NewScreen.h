#pragma once
// The play-area menu, pushed over the paused game: every level in a scrolling grid, least played
// first; close goes back to the game exactly where it was.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "shell/LevelButtons.h"

class PlayArea_NewScreen : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(PlayArea_NewScreen)
    static engine::Scene* createScene() { return kit::createScene<PlayArea_NewScreen>(); }
    static PlayArea_NewScreen* create() { return kit::create<PlayArea_NewScreen>(); }
    bool init() override;

    void OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void CloseButton_OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void color_testScroll(engine::Ref* sender, engine::ScrollView::EventType type);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  private:
    // Children of this layer (or of the list); not owned.
    engine::Sprite* background = nullptr;
    engine::Sprite *listFrame = nullptr, *scrollTrack = nullptr, *scrollThumb = nullptr;
    engine::ScrollView* levelList = nullptr;
    LevelButtonSet levels; // the twelve level buttons, their New tags and slots
    engine::Button* closeButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* iconAdFrame = nullptr;
    bool opening = false;
    bool closing = false; // set by the first accepted close: one pop, however many taps
};

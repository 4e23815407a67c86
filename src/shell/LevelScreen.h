#pragma once
// The level select: a scrolling list of the twelve levels; a tap counts the play and opens the level.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "shell/LevelButtons.h"

class LevelScreen : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(LevelScreen)
    static engine::Scene* createScene() { return kit::createScene<LevelScreen>(); }
    static LevelScreen* create() { return kit::create<LevelScreen>(); }
    bool init() override;

    void OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void color_testScroll(engine::Ref* sender, engine::ScrollView::EventType type);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

  private:
    // Children of this layer (or of the list); not owned.
    engine::Sprite* moreGamesButton = nullptr; // a running delay on it is the cool-down
    engine::Sprite* background = nullptr;
    engine::Sprite* listFrame = nullptr;
    engine::Sprite* scrollTrack = nullptr;
    engine::Sprite* scrollThumb = nullptr;
    engine::ScrollView* levelList = nullptr;
    LevelButtonSet levels; // the twelve level buttons, their New tags and slots
    bool opening = false;
};

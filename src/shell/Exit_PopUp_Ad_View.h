#pragma once
// The exit pop-up, pushed over the paused game: yes leaves for the level select, no goes back to the
// game, a level button opens that level.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "shell/LevelButtons.h"

class Exit_PopUp_Ad_View : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(Exit_PopUp_Ad_View)
    static engine::Scene* scene() { return kit::createScene<Exit_PopUp_Ad_View>(); }
    static Exit_PopUp_Ad_View* create() { return kit::create<Exit_PopUp_Ad_View>(); }
    bool init() override;

    void Yes_touchEvent(engine::Ref* sender, engine::TouchEventType type);
    void No_touchEvent(engine::Ref* sender, engine::TouchEventType type);
    void More_touchEvent(engine::Ref* sender, engine::TouchEventType type);
    void touchEvent(engine::Ref* sender, engine::TouchEventType type);
    void OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void color_testScroll(engine::Ref* sender, engine::ScrollView::EventType type);

  private:
    // One way out per pop-up: after yes, no or a level, the other buttons do nothing.
    bool leavingAlready() const { return opening || closing || leaving; }

    // Children of this layer (or of the list); not owned.
    engine::Sprite* background = nullptr;
    engine::Button* backdrop = nullptr;
    engine::Sprite* questionCard = nullptr;
    engine::Button *yesButton = nullptr, *noButton = nullptr, *moreGamesButton = nullptr;
    engine::ScrollView* levelList = nullptr;
    LevelButtonSet levels; // the twelve level buttons, their New tags and slots
    engine::Vec2 designScale;
    bool opening = false;
    bool closing = false; // no was accepted
    bool leaving = false; // yes was accepted
};

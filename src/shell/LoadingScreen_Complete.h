#pragma once
// Between two levels: a bar fills for about ten seconds, then the level in LEVEL_NO opens; the strip
// of all twelve levels (least played first) lets the child jump straight to one.
#include "engine/button.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "shell/LevelButtons.h"

class LoadingScreen_Complete : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(LoadingScreen_Complete)
    static engine::Scene* createScene() { return kit::createScene<LoadingScreen_Complete>(); }
    static LoadingScreen_Complete* create() { return kit::create<LoadingScreen_Complete>(); }
    bool init() override;

    void progressbar_fill_start(float dt);
    void progress_done(float dt);
    void Open_Level(float dt);
    void OnButtonClick(engine::Ref* sender, engine::TouchEventType type);
    void color_testScroll(engine::Ref* sender, engine::ScrollView::EventType type);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  private:
    // Children of this layer (or of the list); not owned.
    engine::Sprite* background = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* iconAdFrame = nullptr;
    engine::Sprite* barBack = nullptr;
    engine::ProgressTimer* bar = nullptr;
    engine::Label* percentLabel = nullptr;
    engine::Sprite* loadingFigure = nullptr;
    engine::ScrollView* levelList = nullptr;
    LevelButtonSet levels; // the twelve level buttons, their New tags and slots
    engine::Sprite* videoButton = nullptr;
    bool rated = false;
    bool opening = false;
};

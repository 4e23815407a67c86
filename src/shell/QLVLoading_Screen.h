#pragma once
// The splash: the maker's logo flies together, then a bar fills (slowly until an interstitial is
// ready) while a little car drives along it, and the title screen follows.
#include "engine/events.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class QLVLoading_Screen : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(QLVLoading_Screen)
    static engine::Scene* createScene() { return kit::createScene<QLVLoading_Screen>(); }
    static QLVLoading_Screen* create() { return kit::create<QLVLoading_Screen>(); }
    bool init() override;

    void progressbar_fill_start();
    void Sound_Play(float dt);
    void AdLoad(float dt);
    void progress_done(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  private:
    // Children of this layer; not owned.
    engine::Sprite* background = nullptr;
    engine::Sprite *logoG = nullptr, *logoO = nullptr, *logoWord = nullptr, *logoGames = nullptr;
    engine::Sprite* barBack = nullptr;
    engine::ProgressTimer* bar = nullptr;
    engine::Sprite* car = nullptr;
    engine::Sprite *playButton = nullptr, *moreGamesButton = nullptr;
    float stepInterval = 0;
    int percent = 0;
    int soundCount = 0;
};

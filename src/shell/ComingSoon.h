#pragma once
// The stand-in for a level whose mini-game is not in the game yet: a friendly card; back returns to
// the level select.
#include "engine/events.h"
#include "engine/scene.h"
#include "minigames/MiniGameKit.h"

class ComingSoon : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(ComingSoon)
    static engine::Scene* createScene(int levelNo) { return kit::createScene<ComingSoon>(levelNo); }
    static ComingSoon* create(int levelNo) { return kit::create<ComingSoon>(levelNo); }
    using engine::Layer::init;
    bool init(int levelNo);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

  private:
    int levelNo = 0;
};

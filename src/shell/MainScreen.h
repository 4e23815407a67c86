#pragma once
// The title screen: play leads to the level select, the back key leaves the app.
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"

class MainScreen : public kit::GameLayer {
  public:
    ENGINE_CLASS_NAME(MainScreen)
    static engine::Scene* createScene() { return kit::createScene<MainScreen>(); }
    static MainScreen* create() { return kit::create<MainScreen>(); }
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

  private:
    // Children of this layer; not owned.
    engine::Sprite* background = nullptr; // a running delay on it is the more-games cool-down
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* princess = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr; // opacity 255 until pressed
    engine::Sprite* videoButton = nullptr;
    engine::Sprite* phone = nullptr;
    engine::Sprite* iconAdFrame = nullptr;
};

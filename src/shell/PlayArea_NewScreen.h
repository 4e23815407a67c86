#pragma once
#include "engine/scene.h"

class PlayArea_NewScreen : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(PlayArea_NewScreen)
    static engine::Scene* createScene();
    static PlayArea_NewScreen* create() { return engine::createWith<PlayArea_NewScreen>(); }
    bool init() override;
};

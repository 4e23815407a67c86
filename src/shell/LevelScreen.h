#pragma once
#include "engine/events.h"
#include "engine/scene.h"

class LevelScreen : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(LevelScreen)
    static engine::Scene* createScene();
    static LevelScreen* create() { return engine::createWith<LevelScreen>(); }
    bool init() override;
};

#pragma once
#include "engine/scene.h"

class LoadingScreen_Complete : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(LoadingScreen_Complete)
    static engine::Scene* createScene();
    static LoadingScreen_Complete* create() { return engine::createWith<LoadingScreen_Complete>(); }
    bool init() override;
};

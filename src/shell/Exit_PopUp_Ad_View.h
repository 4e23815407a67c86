#pragma once
#include "engine/scene.h"

class Exit_PopUp_Ad_View : public engine::Layer {
  public:
    ENGINE_CLASS_NAME(Exit_PopUp_Ad_View)
    static engine::Scene* scene();
    static Exit_PopUp_Ad_View* create() { return engine::createWith<Exit_PopUp_Ad_View>(); }
    bool init() override;
};

#include "shell/Exit_PopUp_Ad_View.h"

engine::Scene* Exit_PopUp_Ad_View::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool Exit_PopUp_Ad_View::init() {
    return engine::Layer::init();
}

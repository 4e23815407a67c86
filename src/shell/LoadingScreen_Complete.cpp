#include "shell/LoadingScreen_Complete.h"

engine::Scene* LoadingScreen_Complete::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool LoadingScreen_Complete::init() {
    return engine::Layer::init();
}

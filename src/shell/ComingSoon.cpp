#include "shell/ComingSoon.h"

engine::Scene* ComingSoon::createScene(int levelNo) {
    auto* scene = engine::Scene::create();
    if (auto* layer = create(levelNo)) scene->addChild(layer);
    return scene;
}

bool ComingSoon::init(int n) {
    if (!engine::Layer::init()) return false;
    levelNo = n;
    return true;
}

#include "shell/LevelScreen.h"

engine::Scene* LevelScreen::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool LevelScreen::init() {
    return engine::Layer::init();
}

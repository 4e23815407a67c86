#include "shell/PlayArea_NewScreen.h"

engine::Scene* PlayArea_NewScreen::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

bool PlayArea_NewScreen::init() {
    return engine::Layer::init();
}

#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

namespace {
// Scenes and layers cover the window, sit by their bottom-left corner and pivot on their centre.
void fillWindow(Node& n) {
    n.setIgnoreAnchorPointForPosition(true);
    n.setAnchorPoint({0.5f, 0.5f});
    n.setContentSize(Director::instance().getWinSize());
}
} // namespace

uint64_t Scene::nextSerial() {
    static uint64_t next = 0; // scenes are made on the game's thread only
    return ++next;
}

Scene* Scene::create() {
    return createWith<Scene>();
}

bool Scene::init() {
    fillWindow(*this);
    return true;
}

const char* Scene::sceneClassName() const {
    for (auto& c : getChildren())
        if (c->isGameClass()) return c->className();
    return "Scene";
}

Layer* Layer::create() {
    return createWith<Layer>();
}

bool Layer::init() {
    fillWindow(*this);
    return true;
}

} // namespace engine

#pragma once
// The menu screens' listeners: one-by-one touches and the keyboard, at the layer's scene-graph
// priority, bound to the screen's own handlers of those names.
#include "engine/director.h"
#include "engine/events.h"

namespace shell {

template <class T> void listenToTouches(T* screen, bool swallow) {
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [screen](engine::Touch* t, engine::Event* e) { return screen->onTouchBegan(t, e); };
    l->onTouchMoved = [screen](engine::Touch* t, engine::Event* e) { screen->onTouchMoved(t, e); };
    l->onTouchEnded = [screen](engine::Touch* t, engine::Event* e) { screen->onTouchEnded(t, e); };
    auto& events = engine::Director::instance().eventDispatcher();
    events.addEventListenerWithSceneGraphPriority(l, screen);
    events.setEnabled(true);
}

template <class T> void listenToKeys(T* screen) {
    auto* l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = [screen](engine::KeyCode k, engine::Event* e) { screen->onKeyReleased(k, e); };
    engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(l, screen);
}

} // namespace shell

#pragma once
// The menu screens' listeners: one-by-one touches and the keyboard, at the layer's scene-graph
// priority, bound to the screen's own handlers of those names.
#include "engine/director.h"
#include "engine/events.h"
#include "minigames/MiniGameKit.h"

namespace shell {

// The touches through the kit's one touch listener; the dispatcher is made sure to be on.
template <class T> void listenToTouches(T* screen, bool swallow) {
    kit::registerTouchListener(
        screen, swallow, [screen](engine::Touch* t, engine::Event* e) { return screen->onTouchBegan(t, e); },
        [screen](engine::Touch* t, engine::Event* e) { screen->onTouchMoved(t, e); },
        [screen](engine::Touch* t, engine::Event* e) { screen->onTouchEnded(t, e); });
    engine::Director::instance().eventDispatcher().setEnabled(true);
}

using kit::listenToKeys;

} // namespace shell

#pragma once
// The menu screens' listeners: one-by-one touches and the keyboard, at the layer's scene-graph
// priority, bound to the screen's own handlers (the touches' defaults are kit::GameLayer's).
#include "engine/director.h"
#include "engine/events.h"
#include "minigames/MiniGameKit.h"

namespace shell {

// The touches through the screen's own listener; the dispatcher is made sure to be on.
inline void listenToTouches(kit::GameLayer* screen, bool swallow) {
    screen->listenToTouches(swallow);
    engine::Director::instance().eventDispatcher().setEnabled(true);
}

using kit::listenToKeys;

} // namespace shell

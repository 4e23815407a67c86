#include "shell/SceneStack.h"

#include "engine/director.h"

namespace shell {

void replaceWholeStack(engine::Scene* next) {
    if (!next) return;
    auto& director = engine::Director::instance();
    // The changes apply in order at the next frame: the pops uncover the scenes below one by one and
    // free them, and the replace then swaps out the last one.
    for (size_t below = director.sceneDepth(); below > 1; --below)
        director.popScene();
    director.replaceScene(next);
}

} // namespace shell

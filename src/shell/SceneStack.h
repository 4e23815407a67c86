#pragma once
// Leaving a pushed pop-up for another screen: the new scene becomes the only one on the stack, so the
// paused game underneath is destroyed instead of piling up under every level opened from a pop-up.
namespace engine {
class Scene;
}

namespace shell {

// Pops everything under the running scene and replaces it with `next` (nothing happens for null).
void replaceWholeStack(engine::Scene* next);

} // namespace shell

#pragma once
// Level n (1..12) to its mini-game's scene; nullptr outside 1..12.
namespace engine {
class Scene;
}

engine::Scene* createLevelScene(int levelNo);

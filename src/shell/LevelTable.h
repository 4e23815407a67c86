#pragma once
// Level n (1..12) to its mini-game's scene, and the last two steps of opening a level from a menu.
namespace engine {
class Scene;
}

// Level n's scene; nullptr outside 1..12.
engine::Scene* createLevelScene(int levelNo);

// Starts reading the images level n asked for when it was last built, for a level about to open (a
// finger on its button, the loading screen before it).
void prefetchLevel(int levelNo);

// Counts one play of level n and opens its scene in place of the running one and of any paused game
// under it. Outside 1..12 it counts nothing and opens nothing.
void openLevel(int levelNo);

/*
 * Maps a level number to its mini-game scene and ties each level's images to a name in the texture
 * cache. createLevelScene builds the scene between beginOpening and endOpening, and prefetchLevel
 * later asks for the images under that same name. openLevel joins the play count and the scene
 * change for callers that want both.
 */
#include "shell/LevelTable.h"

#include "engine/director.h"
#include "engine/texture.h"

#include "minigames/AnimalView.h"
#include "minigames/Calling_view.h"
#include "minigames/ChattingView.h"
#include "minigames/ColorPage.h"
#include "minigames/ColorPopItView.h"
#include "minigames/DressUpView.h"
#include "minigames/FirecrackersView.h"
#include "minigames/FlyingView.h"
#include "minigames/HeartConnect.h"
#include "minigames/PlayView.h"
#include "minigames/PopItView.h"
#include "minigames/ToyCollect.h"
#include "shell/LevelPlays.h"

#include <string>

namespace {

// Building and prefetching must use the same name for a level, so both take it from here.
std::string openingName(int levelNo) {
    return "level " + std::to_string(levelNo);
}

// One line per level.
engine::Scene* buildLevelScene(int levelNo) {
    // A new level needs a case here and a higher kLevelCount, because isLevel and the button loops
    // stop at that constant.
    switch (levelNo) {
    case 1:
        return Calling_view::createScene();
    case 2:
        return ChattingView::createScene();
    case 3:
        return HeartConnect::createScene();
    case 4:
        return FlyingView::createScene();
    case 5:
        return FirecrackersView::createScene();
    case 6:
        return ColorPage::createScene();
    case 7:
        return ToyCollect::createScene();
    case 8:
        return PlayView::createScene();
    case 9:
        return ColorPopItView::createScene();
    case 10:
        return DressUpView::createScene();
    case 11:
        return AnimalView::createScene();
    case 12:
        return PopItView::createScene();
    default:
        return nullptr;
    }
}

} // namespace

engine::Scene* createLevelScene(int levelNo) {
    auto& textures = engine::TextureCache::instance();
    textures.beginOpening(openingName(levelNo));
    // Has to stay between the two calls around it, so that the images this level asks for are
    // noted under its name.
    engine::Scene* scene = buildLevelScene(levelNo);
    textures.endOpening();
    return scene;
}

void prefetchLevel(int levelNo) {
    engine::TextureCache::instance().prefetchOpening(openingName(levelNo));
}

void openLevel(int levelNo) {
    // Counted before the scene is built, so a scene that reads LevelValue while it is created sees
    // this play included.
    countLevelPlay(levelNo);
    engine::Director::instance().replaceWholeStack(createLevelScene(levelNo));
}

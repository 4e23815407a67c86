/*
 * Builds a still card around the picture of the level that was asked for and waits for the back
 * key, which swaps it for the level select.
 */
#include "shell/ComingSoon.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "minigames/MiniGameKit.h"
#include "shell/LevelScreen.h"
#include "shell/ScreenListeners.h"

#include <string>

using namespace engine;

bool ComingSoon::init(int n) {
    if (!Layer::init()) return false;
    levelNo = n;

    Sprite::addTo(this, "BA_NewLevel_Screen_BG.png", {384, 512});

    // The level's own button, gently pulsing, over a card that says it is on its way.
    Sprite::addTo(this, "BA_NewLevels_Popup.png", {384, 512});

    // The number picks the picture, so level 14 needs New_Level_14.png.
    auto* level = Sprite::addTo(this, "New_Level_" + std::to_string(levelNo) + ".png", {384, 600});
    kit::pulse(level);

    auto* text = Label::createWithTTF("Coming soon!", "JungleAdventurer.ttf", 64);
    text->setTextColor({176, 64, 196, 255});
    text->enableShadow({255, 255, 255, 255}, {2, -2}, 0);
    text->setPosition(384, 380);
    addChild(text);

    shell::listenToKeys(this);
    return true;
}

void ComingSoon::onKeyReleased(KeyCode key, Event*) {
    // Replaced, not popped, so going back does not depend on which scene opened the card.
    if (key == KeyCode::Back) Director::instance().replaceScene(LevelScreen::createScene());
}

// coin_panal: the level navigation panel over every mini-game ("panal" as spelt; docs/glossary.md).
#include "minigames/coin_panal.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "minigames/MiniGameKit.h"
#include "services/Plexad.h"
#include "state/Globals.h"

namespace kit {
namespace {
PanelScreens& screens() {
    // Built on the first call, so it is ready however early the registration or the first read
    // comes.
    static PanelScreens table;
    return table;
}
} // namespace

void registerPanelScreens(PanelScreens table) {
    // Replaces the whole table: a screen left empty in a second registration is empty from then
    // on, even if the first one had it.
    screens() = std::move(table);
}
const PanelScreens& panelScreens() {
    return screens();
}
} // namespace kit

namespace {

bool busy(const engine::Node* node) {
    // Any running action counts, so this works as a lock only on nodes that are otherwise still.
    return node->getNumberOfRunningActions() > 0;
}

// A button nobody can see does not act (in flight the game hides all four).
bool hit(const engine::Node* button, engine::Vec2 point) {
    return button->isVisible() && button->getBoundingBox().containsPoint(point);
}

} // namespace

coin_panal* coin_panal::create() {
    return engine::createWith<coin_panal>();
}

bool coin_panal::init() {
    if (!engine::Layer::init()) return false;

    keyGuard = engine::Sprite::addTo(this, "next_button.png", kit::designPoint(384, 512));
    keyGuard->setScale(0);
    tapGuard = engine::Sprite::addTo(this, "next_button.png", {20000, 20000});
    nextButton =
        engine::Sprite::addTo(this, "next_button.png", kit::designPoint(63, 955) - engine::Vec2(0, 90));
    kit::pulse(nextButton);
    menuButton = engine::Sprite::addTo(this, "menu_button.png", kit::designPoint(63, 955));
    moreGamesButton = engine::Sprite::addTo(this, "more_games_button.png",
                                            kit::designPoint(181, 955) - engine::Vec2(20, 0));
    kit::pulse(moreGamesButton);
    playAreaButton =
        engine::Sprite::addTo(this, "New_Play_Button.png", kit::designPoint(63, 955) - engine::Vec2(0, 180));

    iconAdFrame = engine::Sprite::addTo(this, "ad_popup.png", kit::kParked, 10);
    kit::placeIconAd(iconAdFrame, {698, 947}, {698, 936}, 90);

    listenToTouches(false);
    kit::listenToKeys(this);
    return true;
}

bool coin_panal::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchPoint = convertToNodeSpace(touch->getLocation());
    auto& audio = engine::audio();
    if (hit(menuButton, touchPoint) && !busy(menuButton)) {
        audio.play("tapbutton.mp3", false, 1.0f);
        audio.stopAll();
        kit::press(menuButton, [this] { Replace_Level(); });
    } else if (hit(playAreaButton, touchPoint) && !busy(playAreaButton)) {
        audio.play("tapbutton.mp3", false, 1.0f);
        engine::Director::instance().pushScene(kit::panelScreens().playAreaMenu);
    } else if (hit(nextButton, touchPoint) && !busy(tapGuard)) {
        audio.play("tapbutton.mp3", false, 1.0f);
        audio.stopAll();
        tapGuard->runAction(engine::DelayTime::create(2.0f));
        kit::press(nextButton, [this] { Replace_Next(); });
    } else if (hit(moreGamesButton, touchPoint) && !busy(tapGuard)) {
        audio.play("tapbutton.mp3", false, 1.0f);
        tapGuard->runAction(engine::DelayTime::create(1.0f));
        Plexad::showMoreApps();
    }
    // Never swallowed: the game under the panel hears the same touch.
    return true;
}

void coin_panal::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::Back) return;
    // While the menu button's press runs, its own pop-up is on the way; a second one must not follow it.
    if (busy(keyGuard) || busy(menuButton)) return;
    // The lock starts only when the push was accepted; after a refused one the back key can be
    // tried again at once.
    if (engine::Director::instance().pushScene(kit::panelScreens().exitPopUp))
        keyGuard->runAction(engine::DelayTime::create(2.0f));
}

void coin_panal::Replace_Level() {
    // Pushed, not replaced, so the game stays underneath and is there again when the pop-up is
    // popped.
    engine::Director::instance().pushScene(kit::panelScreens().exitPopUp);
}

void coin_panal::Replace_Next() {
    // The next level counts only when its loading screen is on its way: with another change already
    // asked for in this frame the level stays where it is.
    engine::Director::instance().replaceScene([] {
        // Steps 1 to 2 and 11 to 12; 12, and any value outside 1 to 12, becomes 1.
        LEVEL_NO = (LEVEL_NO >= 1 && LEVEL_NO < 12) ? LEVEL_NO + 1 : 1;
        return kit::panelScreens().loadingScreen ? kit::panelScreens().loadingScreen() : nullptr;
    });
}

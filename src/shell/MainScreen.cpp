/*
 * Builds the title screen's sprites, shows the icon ad if one has loaded, then connects touches
 * and keys to the handlers below. One touch handler serves the three buttons by testing the touch
 * point against their bounding boxes. The sprites themselves hold the state that blocks repeats:
 * the play button's opacity and the background's running action.
 */
#include "shell/MainScreen.h"

#include "engine/actions.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "minigames/MiniGameKit.h"
#include "services/AdSponsor.h"
#include "services/Plexad.h"
#include "shell/LevelScreen.h"
#include "shell/ScreenListeners.h"
#include "state/Globals.h"

using namespace engine;

bool MainScreen::init() {
    if (!Layer::init()) return false;

    Plexad::hideBannerAds();
    Plexad::hideIconAd();
    Analytics::setCurrentScreen("MainScreen", "MainScreen");
    Analytics::logEvent("MainScreen");

    background = Sprite::addTo(this, "MS_Mainscreen_BG.png", {384, 512});

    moreGamesButton = Sprite::addTo(this, "more_games_button.png", {65, 970});
    kit::wobble(moreGamesButton);

    princess = Sprite::addTo(this, "MS_M_Princess.png", {598.956f, 224.871f});

    // The title bobs: a 10-point dip while it breathes in, another while it breathes out.
    title = Sprite::addTo(this, "MS_Game_Title.png", {384, 853.25f}, 10);
    // Both jumps travel {0, 0}, so the title is back at y 853.25 after each second and the endless
    // repeat cannot drift.
    title->runAction(RepeatForever::create(
        Sequence::create(Spawn::create(ScaleTo::create(1.0f, 0.9f), JumpBy::create(1.0f, {0, 0}, -10, 1)),
                         Spawn::create(ScaleTo::create(1.0f, 1.0f), JumpBy::create(1.0f, {0, 0}, -10, 1)))));

    playButton = Sprite::addTo(this, "MS_Play_Button.png", {628.379f, 632.582f}, 10);
    kit::wobble(playButton);

    videoButton = Sprite::addTo(this, "YoutubeButton.png", {650, 100});
    videoButton->setScale(0.5f);
    kit::pulse(videoButton, 0.6f, 0.5f);

    phone = Sprite::addTo(this, "MS_M_Mobile.png", {218.566f, 354.38f});

    // The frame waits at the parked spot and moves into view only when an ad is there to fill it.
    iconAdFrame = Sprite::addTo(this, "ad_popup.png", kit::kParked, 10);
    if (Plexad::isIconADLoaded()) {
        StoreiconadX = 684;
        StoreiconadY = 946;
        iconAdFrame->setPosition(684, 935);
        Plexad::showIconAd(kit::designX(684), kit::designY(946), kit::designX(90), kit::designY(90));
    } else {
        Plexad::hideIconAd();
    }

    shell::listenToTouches(this, true);
    shell::listenToKeys(this);
    return true;
}

bool MainScreen::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (videoButton->getBoundingBox().containsPoint(p)) {
        audio().play("tapbutton.mp3", false, 1.0f);
        AdSponsor::showVideoSponsorAds();
        return true;
    }
    // The drop from 255 to 250 is the pressed mark: a second tap fails this test, so the level
    // select is not opened twice.
    if (playButton->getBoundingBox().containsPoint(p) && playButton->getOpacity() == 255) {
        playButton->setOpacity(250);
        audio().play("button_touch.mp3", false, 1.0f);
        // Ends the wobble first, so it does not run on alongside the press animation.
        playButton->stopAllActions();
        kit::press(playButton, [] { Director::instance().replaceScene(LevelScreen::createScene()); });
    }
    if (moreGamesButton->getBoundingBox().containsPoint(p) && background->getNumberOfRunningActions() == 0) {
        // Nothing else here runs an action on the background, so a running one can only be this
        // one-second delay.
        background->runAction(DelayTime::create(1.0f));
        audio().play("starTouch.mp3", false, 1.0f);
        Plexad::showMoreApps();
    }
    return true;
}

// Only the back key leaves: a child mashing a keyboard must not quit the game.
void MainScreen::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::Back) Director::instance().end();
}

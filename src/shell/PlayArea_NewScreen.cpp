// PlayArea_NewScreen: the play-area menu, every level in a grid over the paused game.
#include "shell/PlayArea_NewScreen.h"

#include "ListFrames.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "minigames/MiniGameKit.h"
#include "services/Plexad.h"
#include "shell/LevelTable.h"
#include "shell/ScreenListeners.h"
#include "state/Globals.h"

using namespace engine;

// Lays out the frame, the scrolling grid and the close button. The order matters around the grid:
// the buttons and their tags are made first, then the counters are reloaded, and only then are the
// buttons placed by play count.
bool PlayArea_NewScreen::init() {
    if (!Layer::init()) return false;

    Plexad::hideBannerAds();
    // Paused, not stopped, so that closing the menu can resume the game's sound where it was.
    audio().pauseAll();

    background = engine::Sprite::addTo(this, "BA_NewLevel_Screen_BG.png", kit::designPoint(384, 512));
    listFrame =
        engine::Sprite::addTo(this, "BA_PlayArea_Popup.png",
                              kit::designPoint(listframe::kPlayAreaFrame.x, listframe::kPlayAreaFrame.y));
    scrollTrack = engine::Sprite::addTo(this, "New_Level-Scroll_Panal.png",
                                        kit::designPoint(714, 332 + 200) + Vec2{15, -100});
    scrollThumb = engine::Sprite::addTo(this, "New_Level-Scroll_Button.png",
                                        kit::designPoint(730, 479 + 200) - Vec2{0, 100});

    levelList = ScrollView::create();
    levelList->setDirection(ScrollView::Direction::VERTICAL);
    levelList->setPosition(kit::designPoint(360, 515) - Vec2{0, 100});
    levelList->setScale(1);
    levelList->setContentSize({663, 730});
    // The inner area is 1010 high behind a 730 high window, which leaves 280 points to scroll.
    levelList->setInnerContainerSize({667, 1010});
    levelList->setBounceEnabled(true);
    levelList->setScrollBarEnabled(false);
    levelList->addEventListener([this](Ref* s, ScrollView::EventType t) { color_testScroll(s, t); });
    levelList->setAnchorPoint({0.5f, 0.5f});

    // With the width at 663, half is 331.5, so the columns come to 121.5, 331.5 and 531.5 before
    // the design conversion.
    float c = levelList->getContentSize().width;
    float L = kit::designX(c / 2 - 240 + 30), M = kit::designX(c / 2 - 30 + 30),
          R = kit::designX(c / 2 + 170 + 30);
    float y900 = kit::designY(900), y660 = kit::designY(660), y420 = kit::designY(420),
          y180 = kit::designY(180);
    // Three columns by four rows, each spot listed once. The order is not row by row: entries 0
    // and 1 are top left and top right, while top middle is the last entry.
    levels.levelSlots = {{{L, y900},
                          {R, y900},
                          {M, y660},
                          {L, y420},
                          {R, y420},
                          {M, y180},
                          {R, y180},
                          {L, y180},
                          {M, y420},
                          {R, y660},
                          {L, y660},
                          {M, y900}}};

    // The New tags follow the counters as they were before this menu reloads them.
    addLevelButtons(levelList, levels, 0.85f, [this](Ref* s, TouchEventType t) { OnButtonClick(s, t); });
    for (int n = 1; n <= kLevelCount; ++n)
        levels.levelButtons[size_t(n - 1)]->setPosition(levels.levelSlots[size_t(n - 1)]);

    addChild(levelList);
    loadLevelValues();
    placeLeastPlayedFirst(levels, levels.levelSlots);

    closeButton = Button::create("close_button.png", "close_button.png");
    // In the socket the frame's art leaves for it at the top right corner.
    closeButton->setPosition(kit::designPoint(listframe::kPlayAreaCloseX, listframe::kPlayAreaCloseY));
    closeButton->addTouchEventListener([this](Ref* s, TouchEventType t) { CloseButton_OnButtonClick(s, t); });
    addChild(closeButton);

    moreGamesButton = engine::Sprite::addTo(this, "more_games_button.png", kit::designPoint(668, 941), 1);

    // An x of 80000 keeps the frame far off screen until a loaded ad brings it to 80.
    iconAdFrame = engine::Sprite::addTo(this, "ad_popup.png", kit::designPoint(80000, 920), 1);
    if (Plexad::isIconADLoaded()) {
        iconAdFrame->setPosition(kit::designPoint(80, 920));
        Plexad::showIconAd(kit::designX(80), kit::designY(930), kit::designX(100), kit::designY(100));
    } else {
        Plexad::hideIconAd();
    }

    shell::listenToTouches(this, true);
    return true;
}

// Opens the tapped level when the finger lifts. The opening and closing flags shut out each other
// as well as repeats, so a level tap and a close tap cannot both take effect.
void PlayArea_NewScreen::OnButtonClick(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::ENDED || opening || closing) return;
    int n = levelOfButton(sender);
    // Level 0 means the sender is no level button; leaving before the flag is set keeps the menu
    // usable.
    if (n == 0) return;
    LEVEL_NO = n;
    // The game underneath is being left, so its paused sound is stopped here rather than resumed.
    audio().stopAll();
    opening = true;
    Plexad::showBannerAdsTop();
    Plexad::showInterstitialAds();
    Plexad::hideIconAd();
    Plexad::hideRectangleBanner();
    openLevel(n);
}

// Undoes what opening the menu did: resumes the sound paused in init and pops this scene off the
// game.
void PlayArea_NewScreen::CloseButton_OnButtonClick(Ref*, TouchEventType type) {
    if (type != TouchEventType::ENDED || closing || opening) return;
    closing = true;
    audio().resumeAll();
    Director::instance().popScene();
    Plexad::showBannerAdsTop();
    Plexad::hideIconAd();
}

// Ignores the event type and places the thumb afresh from the current scroll percentage, between
// 679 - 100 = 579 and 382 - 100 = 282 in design units.
void PlayArea_NewScreen::color_testScroll(Ref*, ScrollView::EventType) {
    moveScrollThumb(scrollThumb, levelList->getScrolledPercentVertical(), kit::designY(679 - 100),
                    kit::designY(382 - 100));
}

bool PlayArea_NewScreen::onTouchBegan(Touch* touch, Event*) {
    // The button's box is in this layer's coordinates, so the touch is converted to them before
    // the test.
    if (moreGamesButton->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) {
        audio().play("tapbutton.mp3", false, 1.0f);
        Plexad::showMoreApps();
    }
    return true;
}

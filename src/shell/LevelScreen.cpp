/*
 * Builds the scrolling menu of twelve level buttons and opens the level that is tapped. init
 * changes the ads over, reloads the play counters and lays the buttons out in a fixed grid inside
 * a scroll view; after that the screen just reacts to events. Scrolling moves a separate thumb
 * sprite, a touch on the more-games sprite asks the Java side for its page, and the back key
 * returns to the main screen. A level tap records the level in the shared globals, counts the play
 * and replaces this scene, with a flag letting one tap through.
 */
#include "shell/LevelScreen.h"

#include "engine/actions.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "minigames/MiniGameKit.h"
#include "services/PLXNativeJNI.h"
#include "services/Plexad.h"
#include "shell/LevelTable.h"
#include "shell/MainScreen.h"
#include "shell/ScreenListeners.h"
#include "state/Globals.h"

using namespace engine;

namespace {
// The more-games cool-down runs on the button beside its endless wobble, told apart by this tag.
constexpr int kCoolDown = 1;

} // namespace

bool LevelScreen::init() {
    if (!Layer::init()) return false;

    Analytics::setCurrentScreen("LevelScreen", "LevelScreen");
    Analytics::logEvent("LevelScreen");
    Plexad::hideIconAd();
    Plexad::hideBannerAds();
    Plexad::removePlexADRewardListener();
    PLXNativeJNI::showNativeAds();
    Plexad::removePlexADRewardListener();

    // Must come before addLevelButtons, which decides from LevelValue whether each New tag shows.
    loadLevelValues();
    WhichPopItSelect = 1;

    // Added before the background, so the background's art decides how much of it shows.
    moreGamesButton = engine::Sprite::addTo(this, "more_games_button.png", kit::designPoint(65, 970));
    moreGamesButton->setScale(0);
    kit::wobble(moreGamesButton);

    background = engine::Sprite::addTo(this, "BA_NewLevel_Screen_BG.png", kit::designPoint(384, 512));
    // The 150 is taken off after scaling, so it is the same number of points on every screen size,
    // while 355 and 314 follow the design.
    listFrame =
        engine::Sprite::addTo(this, "BA_NewLevels_Popup.png", kit::designPoint(355, 314) - Vec2{0, 150});
    scrollTrack = engine::Sprite::addTo(this, "New_Level-Scroll_Panal.png",
                                        kit::designPoint(714, 332) + Vec2{15, -100});
    // Starts at the same height that color_testScroll passes as the top of the track.
    scrollThumb = engine::Sprite::addTo(this, "New_Level-Scroll_Button.png",
                                        {kit::designX(730), kit::designY(479 - 100)});

    levelList = ScrollView::create();
    levelList->setDirection(ScrollView::Direction::VERTICAL);
    levelList->setPosition(kit::designX(352), kit::designY(318 - 20) - 150);
    levelList->setScale(1);
    levelList->setContentSize({768, 769});
    // The inner height of 1310 against a visible 769 leaves 541 points to scroll.
    levelList->setInnerContainerSize({667, 1310});
    levelList->setBounceEnabled(true);
    // Registered once levelList and scrollThumb are both set, because color_testScroll uses them
    // and the scroll calls below may trigger it.
    levelList->addEventListener([this](Ref* s, ScrollView::EventType t) { color_testScroll(s, t); });
    levelList->setAnchorPoint({0.5f, 0.5f});
    levelList->setScrollBarEnabled(false);
    // The list glides up on arrival, from the bottom to the top.
    levelList->scrollToBottom(0, false);
    levelList->runAction(Sequence::create(DelayTime::create(0.3f),
                                          CallFunc::create([this] { levelList->scrollToTop(1.0f, false); })));

    float c = levelList->getContentSize().width;
    // With a content width of 768 the columns fall at 174, 384 and 584 before designX is applied.
    const float columns[3] = {c / 2 - 240 + 30, c / 2 - 30 + 30, c / 2 + 170 + 30};
    const float rows[4] = {1150, 910, 670, 430};
    // Fills row by row: level 5 has index 4, so column 1 and row 1, which is (384, 910); level 12
    // gets column 2 and row 3, (584, 430).
    for (int n = 1; n <= kLevelCount; ++n)
        levels.levelSlots[size_t(n - 1)] = {kit::designX(columns[(n - 1) % 3]),
                                            kit::designY(rows[(n - 1) / 3])};

    addLevelButtons(levelList, levels, 1.0f, [this](Ref* s, TouchEventType t) { OnButtonClick(s, t); });
    // Levels stand in number order here, unlike the strips, which put the least played first.
    for (int n = 1; n <= kLevelCount; ++n)
        levels.levelButtons[size_t(n - 1)]->setPosition(levels.levelSlots[size_t(n - 1)]);

    addChild(levelList);

    shell::listenToTouches(this, false);
    shell::listenToKeys(this);
    return true;
}

void LevelScreen::OnButtonClick(Ref* sender, TouchEventType type) {
    // Without the opening check a second tap before the scene changes would count another play.
    if (type != TouchEventType::ENDED || opening) return;
    int n = levelOfButton(sender);
    if (n == 0) return;
    LEVEL_NO = n;
    // Counted here because this path calls createLevelScene directly; openLevel does its own
    // counting, so using it instead means dropping this line.
    countLevelPlay(n);
    opening = true;
    Plexad::showBannerAdsTop();
    Plexad::showInterstitialAds();
    Plexad::hideIconAd();
    Plexad::hideRectangleBanner();
    PLXNativeJNI::hideNativeAds();
    // A stored x that is not above 0 tells the exit pop-up there is no icon place to restore.
    StoreiconadX = -20000;
    Director::instance().replaceScene(createLevelScene(n));
}

void LevelScreen::color_testScroll(Ref*, ScrollView::EventType) {
    // In design numbers the thumb runs from 379 down towards 82. At 50 percent it is at 379 - 155
    // = 224; at 100 percent the sum gives 69, so the lower limit holds it just above 82.
    moveScrollThumb(scrollThumb, levelList->getScrolledPercentVertical(), kit::designY(479 - 100),
                    kit::designY(182 - 100));
}

bool LevelScreen::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // The bounding box is in this layer's coordinates, hence the conversion above. While the
    // tagged one-second delay is still running on the sprite, further taps are ignored; once it
    // ends the tag is no longer found and the button works again.
    if (moreGamesButton->getBoundingBox().containsPoint(p) && !moreGamesButton->getActionByTag(kCoolDown)) {
        Action* coolDown = DelayTime::create(1.0f);
        coolDown->setTag(kCoolDown);
        moreGamesButton->runAction(coolDown);
        audio().play("starTouch.mp3", false, 1.0f);
        Plexad::showMoreApps();
    }
    return true;
}

// Only the back key: a child mashing a keyboard stays on the level list.
void LevelScreen::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::Back) Director::instance().replaceScene(MainScreen::createScene());
}

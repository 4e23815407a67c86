// LoadingScreen_Complete: the loading screen between two levels (docs/glossary.md).
#include "shell/LoadingScreen_Complete.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/ease.h"
#include "minigames/MiniGameKit.h"
#include "services/AdSponsor.h"
#include "services/PLXNativeJNI.h"
#include "services/Plexad.h"
#include "shell/LevelTable.h"
#include "shell/ScreenListeners.h"
#include "state/Globals.h"

#include <cstdio>

using namespace engine;

bool LoadingScreen_Complete::init() {
    if (!Layer::init()) return false;

    Plexad::removePlexADRewardListener();
    Plexad::showInterstitialAds();
    Plexad::hideBannerAds();
    PLXNativeJNI::showNativeAds();
    WhichPopItSelect = 1;
    rated = false;
    // The bar needs about eleven seconds to reach Open_Level, and the level's images can be read
    // in that time.
    prefetchLevel(LEVEL_NO);

    background = engine::Sprite::addTo(this, "Loading_screen_BG.png", kit::designPoint(384, 512));

    moreGamesButton =
        engine::Sprite::addTo(this, "more_games_button.png", kit::designPoint(77, 68) + Vec2{0, 220});
    kit::pulse(moreGamesButton);

    // Design point (2000, 2000) lies outside the 768 x 1024 area, so the frame stays out of sight
    // unless an icon ad is loaded.
    iconAdFrame = engine::Sprite::addTo(this, "ad_popup.png", kit::designPoint(2000, 2000), 10);
    if (Plexad::isIconADLoaded()) {
        iconAdFrame->setPosition(kit::designPoint(687, 98) + Vec2{0, 220});
        // Kept in design units, since the exit pop-up multiplies them by its own designScale.
        StoreiconadX = 687;
        StoreiconadY = 108;
        Plexad::showIconAd(kit::designX(687), kit::designY(108) + 220, kit::designX(100), kit::designY(100));
    } else {
        Plexad::hideIconAd();
    }

    // The bar slides in from the left after half a second.
    barBack = engine::Sprite::addTo(this, "Loding_Bar.png", {-500, kit::designY(111.581f) + 220});
    // Half a second of waiting and 0.2 of moving end at 0.7 seconds, just when
    // progressbar_fill_start is due, so filling starts with the bar in place.
    barBack->runAction(
        Sequence::create(DelayTime::create(0.5f),
                         EaseElasticInOut::create(
                             MoveTo::create(0.2f, {kit::designX(384), kit::designY(111.581f) + 220}), 0.3f)));

    bar = ProgressTimer::create(Sprite::create("Loding_progress.png"));
    bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate of 1 across and 0 up makes the bar grow from its left edge
    // at full height.
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    Size back = barBack->getContentSize();
    // Measured in the frame's own coordinates: as a child of barBack the bar sits in its centre
    // and slides in with it.
    bar->setPosition(back.width / 2, back.height / 2);
    barBack->addChild(bar);

    percentLabel = Label::createWithTTF("", "JungleAdventurer.ttf", 37);
    percentLabel->setPosition(kit::designPoint(545, 165) + Vec2{0, 220});
    percentLabel->setTextColor({255, 255, 255, 255});
    percentLabel->enableBold();
    percentLabel->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    percentLabel->enableItalics();
    // Stays hidden until progressbar_fill_start, so no empty label shows while the bar arrives.
    percentLabel->setVisible(false);
    addChild(percentLabel);

    loadingFigure =
        engine::Sprite::addTo(this, "Loading_1.png", kit::designPoint(393, 162.946f) + Vec2{0, 220});
    loadingFigure->setVisible(false);
    // Two actions run side by side: this one reveals the figure after half a second, the next
    // cycles its four pictures, 0.3 seconds each, for as long as the figure lives.
    loadingFigure->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
    loadingFigure->runAction(RepeatForever::create(Animate::create(
        Animation::create({"Loading_1.png", "Loading_2.png", "Loading_3.png", "Loading_4.png"}, 0.3f))));

    levelList = addLevelStrip(
        this, levels, [this](Ref* s, TouchEventType t) { OnButtonClick(s, t); },
        [this](Ref* s, ScrollView::EventType t) { color_testScroll(s, t); });

    videoButton = engine::Sprite::addTo(this, "YoutubeButton.png", kit::designPoint(103, 501));
    videoButton->setScale(0.5f);
    kit::pulse(videoButton, 0.6f, 0.5f);

    shell::listenToTouches(this, true);

    // The text is the timer's key. The three steps hand over in turn: this one starts
    // progress_done, which at the end schedules Open_Level.
    scheduleOnce([this](float dt) { progressbar_fill_start(dt); }, "progressbar_fill_start", 0.7f);
    return true;
}

void LoadingScreen_Complete::progressbar_fill_start(float) {
    percentLabel->setVisible(true);
    schedule([this](float dt) { progress_done(dt); }, "progress_done", 0.1f);
}

// Runs every 0.1 seconds and adds one percent, so filling takes about ten seconds. The percentage
// held by the bar is the sole progress counter; it follows time, not the actual reading of images.
void LoadingScreen_Complete::progress_done(float) {
    float x = bar->getPercentage();
    // x is the value before this step, so the prompt is first possible when the bar stands at 51.
    // rated keeps the later ticks from asking again.
    if (x > 50 && RateUsManage && !rated) {
        rated = true;
        AdSponsor::RateGame();
    }
    // The step from 99 writes 100%, and the next tick takes the other branch, so the full bar is
    // seen before the level opens.
    if (x < 100) {
        bar->setPercentage(x + 1);
        loadingFigure->setVisible(true);
        char text[16];
        // The number is padded to three places, so 7 is written with two spaces before it. The
        // longest text, 100%, fits easily.
        std::snprintf(text, sizeof text, "%3.0f%%", bar->getPercentage());
        percentLabel->setString(text);
    } else {
        loadingFigure->setVisible(false);
        // The key must match the one given to schedule. Left running, the timer would come back
        // here every 0.1 seconds and schedule Open_Level again.
        unschedule("progress_done");
        scheduleOnce([this](float dt) { Open_Level(dt); }, "Open_Level", 0.5f);
    }
}

void LoadingScreen_Complete::Open_Level(float) {
    Plexad::removePlexADRewardListener();
    // With LEVEL_NO at 0 no level will open, so the ads of this screen are left as they are.
    if (LEVEL_NO != 0) {
        Plexad::hideRectangleBanner();
        Plexad::showBannerAdsTop();
        Plexad::hideIconAd();
        PLXNativeJNI::hideNativeAds();
    }
    // A level outside 1..12 counts nothing and opens nothing: the screen stays.
    openLevel(LEVEL_NO);
}

void LoadingScreen_Complete::OnButtonClick(Ref* sender, TouchEventType type) {
    // Once a level is accepted, opening turns later taps away, so one visit cannot count two plays
    // from the strip.
    if (type != TouchEventType::ENDED || opening) return;
    int n = levelOfButton(sender);
    if (n == 0) return;
    opening = true;
    // Sets LEVEL_NO to the tapped level, replacing the one the bar was filling for. It does not
    // deal with the native ads, so they are hidden separately before the scene changes.
    startStripLevel(n);
    PLXNativeJNI::hideNativeAds();
    openLevel(n);
}

// Nothing on this screen follows the strip's position.
void LoadingScreen_Complete::color_testScroll(Ref*, ScrollView::EventType) {}

// Both buttons here are plain sprites without listeners of their own, so each press is compared
// with their boxes in layer coordinates.
bool LoadingScreen_Complete::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (moreGamesButton->getBoundingBox().containsPoint(p)) {
        Plexad::showMoreApps();
        // Silences everything first, so that the tap sound started next is still heard.
        audio().stopAll();
        audio().play("button_tap.mp3", false, 1.0f);
        // A short squeeze to 0.9 and back to full size, 0.2 seconds in all, as feedback for the
        // press.
        moreGamesButton->runAction(
            Sequence::create(ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)));
    }
    if (videoButton->getBoundingBox().containsPoint(p)) {
        audio().play("tapbutton.mp3", false, 1.0f);
        AdSponsor::showVideoSponsorAds();
    }
    return true;
}

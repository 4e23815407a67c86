// QLVLoading_Screen: the splash loading screen the game opens with (docs/glossary.md).
#include "shell/QLVLoading_Screen.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/ease.h"
#include "engine/settings.h"
#include "services/AdSponsor.h"
#include "services/Plexad.h"
#include "shell/MainScreen.h"
#include "shell/ScreenListeners.h"
#include "state/Globals.h"

using namespace engine;

// Starts every logo animation at once and lets their delays set the order; the last piece to land
// starts the bar. The sound timer runs beside them.
bool QLVLoading_Screen::init() {
    if (!Layer::init()) return false;

    background = engine::Sprite::addTo(this, "loading-screen-bg.png", {384, 512});

    // The pieces start off screen and fly in.
    logoG = engine::Sprite::addTo(this, "Loading_g.png", {315, 1881});
    logoO = engine::Sprite::addTo(this, "Loading_o.png", {418, 1876});
    logoWord = engine::Sprite::addTo(this, "Loading_vimlo.png", {-371, 741 - 41});
    logoGames = engine::Sprite::addTo(this, "Loading_games.png", {1382, 617 - 41});

    // The three actions on this piece run in parallel. The drop to y 700 takes the first second,
    // and the other two wait that long, so the spin accompanies the hop to 909 and the piece
    // settles at 840 after two seconds.
    logoG->runAction(EaseElasticOut::create(MoveTo::create(1.0f, {315, 741 - 41}), 0.3f));
    logoG->runAction(Sequence::create(DelayTime::create(1.0f), RotateBy::create(0.5f, 720)));
    logoG->runAction(Sequence::create(DelayTime::create(1.0f),
                                      EaseBackOut::create(MoveTo::create(0.5f, {315, 950 - 41})),
                                      EaseBackOut::create(MoveTo::create(0.5f, {315, 881 - 41}))));
    logoO->runAction(Sequence::create(DelayTime::create(0.5f),
                                      EaseElasticOut::create(MoveTo::create(1.0f, {418, 741 - 41}), 0.3f)));
    logoO->runAction(Sequence::create(DelayTime::create(1.0f), RotateBy::create(0.5f, 720)));
    logoO->runAction(Sequence::create(DelayTime::create(1.0f),
                                      EaseBackOut::create(MoveTo::create(0.5f, {418, 950 - 41})),
                                      EaseBackOut::create(MoveTo::create(0.5f, {418, 876 - 41}))));
    logoWord->runAction(
        Sequence::create(DelayTime::create(1.0f), EaseBackOut::create(MoveTo::create(1.0f, {371, 700}))));
    // This piece lands last, at 1.2 + 1.0 = 2.2 seconds, and the callback then begins the
    // progress, so the bar stays empty while the logo assembles.
    logoGames->runAction(Sequence::create(DelayTime::create(1.2f),
                                          EaseBackOut::create(MoveTo::create(1.0f, {382, 617 - 41})),
                                          CallFunc::create([this] { progressbar_fill_start(); })));

    schedule([this](float dt) { Sound_Play(dt); }, "Sound_Play", 0.5f);

    barBack = engine::Sprite::addTo(this, "Loading_progress-back.png", {385, 445});

    bar = ProgressTimer::create(Sprite::create("Loading_progress-top.png"));
    bar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate of {1, 0} makes the bar grow in width only, from its left
    // edge.
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(385, 445);
    addChild(bar, 0);

    car = engine::Sprite::addTo(this, "Loading_progres-car.png", {184, 454});

    // Both buttons stay at scale 0: the splash cannot be skipped.
    moreGamesButton = engine::Sprite::addTo(this, "Loading_more-games.png", {679, 179});
    moreGamesButton->setScale(0);
    playButton = engine::Sprite::addTo(this, "Loading_play.png", {393, 287});
    playButton->setScale(0);

    shell::listenToTouches(this, false);
    return true;
}

// Ticks twice, half a second apart: a whoosh first, then a whoosh with the chime, after which the
// timer removes itself.
void QLVLoading_Screen::Sound_Play(float) {
    ++soundCount;
    audio().play("woosh-03.mp3", false, 1.0f);
    if (soundCount >= 2) {
        audio().play("Chime.mp3", false, 1.0f);
        unschedule("Sound_Play");
    }
}

// Begins at the slow pace: 100 steps of 0.6 seconds take a minute if no interstitial becomes
// ready. AdLoad looks for one every second.
void QLVLoading_Screen::progressbar_fill_start() {
    stepInterval = 0.6f;
    schedule([this](float dt) { AdLoad(dt); }, "AdLoad", 1.0f);
    schedule([this](float dt) { progress_done(dt); }, "progress_done", 0.6f);
}

// Switches to the fast pace once an interstitial is ready. The step timer is removed and scheduled
// anew under the same name, while percent is kept. With an ad found at the first check, one step
// is done and the other 99 take 99 x 0.05 = 4.95 seconds.
void QLVLoading_Screen::AdLoad(float) {
    if (!Plexad::isInterstitalADLoaded()) return;
    unschedule("AdLoad");
    unschedule("progress_done");
    schedule([this](float dt) { progress_done(dt); }, "progress_done", 0.05f);
    // The car's move lasts one step, so this must change together with the timer's interval.
    stepInterval = 0.05f;
}

// Advances one percent per tick and moves the car 4.57 points, so a full run is about 457 points,
// from x 184 to 641.
void QLVLoading_Screen::progress_done(float) {
    ++percent;
    bar->setPercentage(float(percent));
    bar->setVisible(true);

    car->runAction(MoveTo::create(stepInterval, {car->getPositionX() + 4.57f, car->getPositionY()}));

    if (percent < 100) return;
    // AdLoad may still be waiting for an ad; left running, it could schedule progress_done again
    // after the end.
    unschedule("AdLoad");
    unschedule("progress_done");
    percent = 0;
    AdSponsor::AppOpenMethod();
    // The first finished splash finds no stored value and only writes it; later launches read true
    // and allow the rating prompt.
    if (settings().getBool("FirstTimeRateUs", false))
        RateUsManage = true;
    else
        settings().setBool("FirstTimeRateUs", true);
    Director::instance().replaceScene(MainScreen::createScene());
}

bool QLVLoading_Screen::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    if (playButton->getBoundingBox().containsPoint(p)) {
        audio().play("button_press.mp3", false, 1.0f);
        Plexad::ShowOverlayAD();
        Director::instance().replaceScene(MainScreen::createScene());
    }
    if (moreGamesButton->getBoundingBox().containsPoint(p)) {
        audio().play("button_press.mp3", false, 1.0f);
        Plexad::showMoreApps();
    }
    return true;
}

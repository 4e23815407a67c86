// [SECTION] Building the world
// [SECTION] Launch, in-flight taps and steering
// [SECTION] Every frame: the ground line and the stars
// [SECTION] Landing and the next jump
#include "minigames/FlyingView.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "minigames/coin_panal.h"
#include "state/Globals.h"

#include <string>
#include <vector>

namespace {

// Columns of five stars 100 points apart: x and the lowest star's y of each column.
const float kStarColumns[11][2] = {
    {81.571f, 838.42f},    {694.752f, 1338.42f},  {77.195f, 1838.42f},  {694.752f, 2438.42f},
    {77.195f, 2938.42f},   {384.0f, 3438.42f},    {676.749f, 4038.42f}, {100.262f, 4530.98f},
    {386.737f, 5159.216f}, {656.954f, 5359.576f}, {93.823f, 5511.401f},
};

constexpr float kRiseTime = 2.0f, kPauseTime = 0.3f, kDescentTime = 5.0f;
constexpr float kHeightPerPercent = 61.4f;
constexpr float kRestY = 321.644f;

} // namespace

// ------------------------------------------------------------------------------ [SECTION] Building the world
bool FlyingView::init() {
    if (!engine::Layer::init()) return false;
    startSteps();

    tapTimer = engine::Sprite::addTo(this, "FlyV_bg_6.png", {kit::designX(384), kit::designY(5632) + 1024});
    tapTimer->setVisible(false);
    world = engine::Layer::create();
    world->setPosition(0, 0);
    addChild(world);

    for (int k = 1; k <= 6; ++k)
        engine::Sprite::addTo(world, kit::numbered("FlyV_bg_%d.png", k),
                              kit::designPoint(384, 512 + 1024.0f * float(k - 1)));
    // Tile 6 mirrored above itself: its top edge meets its own copy, so the sky never ends in a seam.
    engine::Sprite* topTile =
        engine::Sprite::addTo(world, "FlyV_bg_6.png", {kit::designX(384), kit::designY(5632) + 1024});
    topTile->setFlippedY(true);

    rope = engine::Sprite::addTo(world, "FlyV_rope_1.png", kit::designPoint(330.019f, 139.95f));
    jumpPad = engine::Sprite::addTo(world, "FlyV_jump_2.png", kit::designPoint(384, 181.935f));
    for (int g = 1; g <= 11; ++g)
        for (int k = 0; k <= 4; ++k)
            stars[5 * (g - 1) + k + 1] =
                engine::Sprite::addTo(world, "FlyV_star.png",
                                      {kit::designX(kStarColumns[g - 1][0]),
                                       kit::designY(kStarColumns[g - 1][1]) + 100.0f * float(k)});
    princess = engine::Sprite::addTo(world, "FlyV_primcess_1.png", kit::designPoint(390.262f, kRestY));
    engine::Sprite::addTo(world, "progress_bar_.png", kit::designPoint(384, 40));
    powerMeter = engine::ProgressTimer::create(engine::Sprite::create("FlyV_front_progress_bar.png"));
    powerMeter->setType(engine::ProgressTimer::Type::BAR);
    powerMeter->setMidpoint({0, 1});
    powerMeter->setBarChangeRate({1, 0});
    powerMeter->setPercentage(0);
    powerMeter->setPosition(kit::designPoint(384, 40));
    world->addChild(powerMeter);

    startMeterCycle();
    schedule([this](float dt) { CharacterManage(dt); }, "CharacterManage", 0);
    listenToTouches();
    return true;
}

// Fills in 2.0 s, empties in 1.5 s, rests 0.3 s at empty, forever.
void FlyingView::startMeterCycle() {
    powerMeter->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ProgressTo::create(2.0f, 100), engine::ProgressTo::create(1.5f, 0),
                                 engine::DelayTime::create(0.3f))));
}

// Hidden, the panel's buttons take no taps: a tap near a corner only steers her.
void FlyingView::showPanelButtons(bool visible) {
    if (!panel) return;
    for (engine::Sprite* button :
         {panel->menuButton, panel->nextButton, panel->moreGamesButton, panel->playAreaButton})
        if (button) button->setVisible(visible);
}

// ---------------------------------------------------------------- [SECTION] Launch, in-flight taps and
// steering
bool FlyingView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    const engine::Vec2 p = touchPoint;
    if (touchBusy == 0 &&
        (rope->getBoundingBox().containsPoint(p) || princess->getBoundingBox().containsPoint(p)))
        launch();
    // In flight, high up, a tap pulls her sideways towards the finger, at most once per 0.5 s.
    if (touchBusy == 1 && princess->getPositionY() > kit::designY(1024) &&
        tapTimer->getNumberOfRunningActions() == 0) {
        tapTimer->runAction(engine::DelayTime::create(0.5f));
        princess->runAction(engine::MoveTo::create(0.5f, {p.x, princess->getPositionY()}));
    }
    return true;
}

void FlyingView::launch() {
    showPanelButtons(false);
    powerUpSoundId = engine::audio().play("power-up-35839.mp3", false, 1.0f);
    jumpPad->setTexture("FlyV_jump.png");
    jumpPad->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f),
        engine::CallFunc::create([this] { jumpPad->setTexture("FlyV_jump_2.png"); })));
    kit::play("score_coin_star.mp3");
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i)
        frames.push_back(kit::numbered("FlyV_primcess_%d.png", i));
    princess->runAction(
        engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(frames, 0.1f))));

    const float power = powerMeter->getPercentage();
    const float height = kHeightPerPercent * power;
    world->runAction(engine::Sequence::create(engine::MoveTo::create(kRiseTime, {0, kit::designY(-height)}),
                                              engine::DelayTime::create(kPauseTime),
                                              engine::MoveTo::create(kDescentTime, {0, 0})));
    princess->runAction(engine::Sequence::create(
        engine::MoveTo::create(kRiseTime, {kit::designX(384), kit::designY(kRestY) + height}),
        engine::DelayTime::create(kPauseTime), engine::CallFunc::create([this] { steering = 1; }),
        engine::MoveTo::create(kDescentTime, kit::designPoint(384, kRestY)),
        engine::CallFunc::create([this] { land(); })));

    powerMeter->stopAllActions();
    powerMeter->setPercentage(0);
    touchBusy = 1;
}

void FlyingView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (steering == 1) princess->setPosition(touchPoint.x, princess->getPositionY());
}

// ------------------------------------------------------------ [SECTION] Every frame: the ground line and the
// stars
void FlyingView::CharacterManage(float) {
    // Close to the ground she stays on the centre line, over the pad, whatever the child does.
    if (world->getPositionY() > -400 && touchBusy == 1) princess->setPositionX(390);
    const engine::Rect body = princess->getBoundingBox();
    for (int i = 1; i <= kStarCount; ++i) {
        engine::Sprite* star = stars[i];
        if (!kit::isArmed(star) || !body.intersectsRect(star->getBoundingBox())) continue;
        kit::disarm(star);
        star->runAction(engine::Sequence::create(
            engine::FadeTo::create(0.2f, 0), engine::CallFunc::create([] { kit::play("3 star add.mp3"); })));
        break;
    }
}

// ------------------------------------------------------------------- [SECTION] Landing and the next jump
void FlyingView::land() {
    steering = 0;
    showPanelButtons(true);
    engine::audio().stop(powerUpSoundId);
    for (int i = 1; i <= kStarCount; ++i)
        kit::arm(stars[i]);
    scheduleOnce([this](float dt) { ProgressRun(dt); }, "ProgressRun", 0.5f);
    scheduleTouchManage(0.6f);
}

void FlyingView::ProgressRun(float) {
    princess->stopAllActions();
    princess->setTexture("FlyV_primcess_1.png");
    powerMeter->stopAllActions();
    powerMeter->setPercentage(0);
    startMeterCycle();
}

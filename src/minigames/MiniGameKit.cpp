// [SECTION] Design-relative scaling
// [SECTION] The class table and the start steps A-F
// [SECTION] Touch listener and touch point
// [SECTION] GameLayer
// [SECTION] Praise voice, completion burst, celebration
// [SECTION] File names and sounds
// [SECTION] Status-bar clock, icon ad, button animations
#include "minigames/MiniGameKit.h"

#include "engine/actions.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/ease.h"
#include "engine/log.h"
#include "engine/view.h"
#include "minigames/coin_panal.h"
#include "services/Plexad.h"
#include "state/Globals.h"

#include <cstdio>
#include <cstring>

namespace kit {

// [SECTION] Design-relative scaling

float designScaleX() {
    // A window without a size gives factor 1, so design points keep their raw values instead of
    // collapsing to 0.
    engine::Size win = engine::Director::instance().getWinSize();
    if (win.width <= 0 || win.height <= 0) return 1.0f;
    // The shorter side is measured against 768 and the longer against 1024, whichever way the
    // window is turned. A 1536 x 2048 portrait window gives 1536 / 768 = 2, and in landscape 2048
    // / 1024 = 2.
    return win.width / (win.width < win.height ? 768.0f : 1024.0f);
}

float designScaleY() {
    engine::Size win = engine::Director::instance().getWinSize();
    if (win.width <= 0 || win.height <= 0) return 1.0f;
    return win.height / (win.width > win.height ? 768.0f : 1024.0f);
}

// [SECTION] The class table and the start steps A-F

namespace {

// Steps run from left to right, so the order of the letters matters: F uses the panel that E makes
// and must come after it. A row with an A needs a screen name, because analyticsStep builds
// strings from it and a null pointer there is undefined behaviour.
const GameRow kGames[] = {
    {"AnimalView", "DBCE", nullptr, 200, true, &CoinPanal_AnimalView},
    {"Calling_view", "BEA", "CallingView", 40, false, &Coin_Calling_view},
    {"ChattingView", "BEA", "ChattingView", 10, true, &coin_ChattingView},
    {"ColorPage", "ABE", "ColorPageView", 40, false, &Coin_ColorPage},
    {"ColorPopItView", "BCDEF", nullptr, 200, true, &CoinPanal_ColorPopItView},
    {"DressUpView", "BCE", nullptr, 100, false, &Coin_DressUpView},
    {"FirecrackersView", "ABED", "FirecrackersView", 200, true, &CoinPanal_FirecrackersView},
    {"FlyingView", "EBA", "FlyingView", 200, true, &CoinPanal_FlyingView},
    {"HeartConnect", "EBA", "HeartConnectView", 200, true, &CoinPanal_HeartConnect},
    {"PlayView", "BEA", "PlayView", 200, true, &CoinPanal_PlayView},
    {"PopItView", "DBCEF", nullptr, 200, true, &CoinPanal_PopItView},
    {"ToyCollect", "BEA", "ToyCollectView", 200, true, &CoinPanal_ToyCollect},
};

void analyticsStep(const char* screenName) {
    engine::Analytics::setCurrentScreen(screenName, screenName);
    engine::Analytics::logEvent(std::string(screenName) + "Start");
    exitName = std::string(screenName) + "Exit";
}

coin_panal* panelStep(engine::Layer* game, const GameRow& row) {
    // The global is written even when creation fails, so it then holds null instead of an earlier
    // game's panel.
    coin_panal* panel = coin_panal::create();
    *row.panel = panel;
    if (panel) game->addChild(panel, row.panelZ);
    return panel;
}

// The pop-it games show the icon ad in the lower-left corner, under their own board.
void popItIconAdStep(coin_panal* panel) {
    // Without a panel the ad is still placed and only the frame is left out. The frame sits 11
    // design units below the icon point, 82 against 93.
    placeIconAd(panel ? panel->iconAdFrame : nullptr, {91, 93}, {91, 82}, 90);
}

} // namespace

const GameRow* rowFor(const std::string& className) {
    for (const GameRow& row : kGames)
        if (className == row.className) return &row;
    return nullptr;
}

coin_panal* startSteps(engine::Layer* game) {
    const GameRow* row = rowFor(game->className());
    if (!row) {
        // A class that is not in the table gets no view scaling and no panel, and exitName keeps
        // its old value.
        engine::warnf("mini-game kit: %s has no row in the class table; no start steps run",
                      game->className());
        return nullptr;
    }
    // Without a screen name of its own the game must not leave the previous game's exit event behind.
    if (!row->screenName) exitName.clear();

    coin_panal* panel = nullptr;
    // "EBA" adds the panel, scales the view and then reports the screen. A letter without a case
    // is passed over silently.
    for (const char* step = row->steps; *step; ++step) {
        switch (*step) {
        case 'A':
            analyticsStep(row->screenName);
            break;
        case 'B':
            viewScale(game);
            break;
        case 'C':
            Plexad::removePlexADRewardListener();
            break;
        case 'D':
            engine::Director::instance().purgeCachedData();
            break;
        case 'E':
            panel = panelStep(game, *row);
            break;
        case 'F':
            popItIconAdStep(panel);
            break;
        }
    }
    return panel;
}

// [SECTION] Touch listener and touch point

namespace {

// Whether a mini-game's listener swallows, by its row; a class without one does not.
bool swallowsTouches(const engine::Layer* game) {
    const GameRow* row = rowFor(game->className());
    return row && row->swallows;
}

} // namespace

void registerTouchListener(engine::Node* owner, bool swallow,
                           std::function<bool(engine::Touch*, engine::Event*)> began,
                           std::function<void(engine::Touch*, engine::Event*)> moved,
                           std::function<void(engine::Touch*, engine::Event*)> ended) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = std::move(ended);
    engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, owner);
}

void registerTouchListener(engine::Layer* game, std::function<bool(engine::Touch*, engine::Event*)> began,
                           std::function<void(engine::Touch*, engine::Event*)> moved,
                           std::function<void(engine::Touch*, engine::Event*)> ended) {
    registerTouchListener(game, swallowsTouches(game), std::move(began), std::move(moved), std::move(ended));
}

void convertTouch(engine::Touch* touch, engine::Node* layer, engine::Vec2& touchPoint) {
    touchPoint = touch->getLocationInView();
    if (engine::View* view = engine::Director::instance().getView())
        touchPoint = view->convertToGL(touchPoint);
    else
        touchPoint = touch->getLocation();
    // Children's positions and bounding boxes are in the layer's node space, so a hit test against
    // them needs the touch in that space too, above all once the layer is scaled.
    touchPoint = layer->convertToNodeSpace(touchPoint);
}

// [SECTION] GameLayer

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    return true;
}

void GameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
}

void GameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
}

void GameLayer::touch_manage(float) {
    // Zero is the one value touchGateClosed lets through, so a game that sets touchBusy must also
    // schedule this call, or its taps stay ignored.
    touchBusy = 0;
}

void GameLayer::listenToTouches() {
    listenToTouches(swallowsTouches(this));
}

void GameLayer::listenToTouches(bool swallow) {
    // The lambdas reach the handlers through virtual calls, so a game's override is the one that
    // runs. They hold a bare pointer and must not be called once the layer is gone.
    registerTouchListener(
        this, swallow, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); });
}

coin_panal* GameLayer::startSteps() {
    // The kit:: prefix is needed: inside the class the plain name finds this member, which takes
    // no argument.
    panel = kit::startSteps(this);
    return panel;
}

void GameLayer::trackTouch(engine::Touch* touch) {
    convertTouch(touch, this, touchPoint);
}

void GameLayer::scheduleTouchManage(float delay) {
    // The fixed key means one pending timer per layer, so the gate follows the latest request,
    // even if its delay ends sooner than the earlier one.
    scheduleOnce([this](float dt) { touch_manage(dt); }, "touch_manage", delay);
}

// [SECTION] Praise voice, completion burst, celebration

const char* const kPraiseFiles[10] = {
    "amazing.mp3",
    "awesome.mp3",
    "perfect.mp3",
    "fantastic.mp3",
    "great.mp3",
    "welldone.mp3",
    "wonderful.mp3",
    "you_are_very_telented.mp3",
    "you_have_got_skills.mp3",
    "excellent.mp3",
};

void Appriciation_Sound(engine::Node* background, int& praiseCount) {
    // The cycle wraps here: after number 10 the counter returns to 0, and the next praise spoken
    // is number 1.
    if (praiseCount >= 10 || praiseCount < 0) praiseCount = 0;
    // Every action running on the background counts, not only the delay started below, so a
    // background with an endless animation would keep the praise silent. A silent call leaves the
    // counter within its cycle, so no file is skipped.
    if (!background || background->getNumberOfRunningActions() > 0) return;
    praiseCount += 1;
    background->runAction(engine::DelayTime::create(1.6f));
    engine::audio().play(kPraiseFiles[praiseCount - 1], false, 1.0f);
}

void Appriciation_Sound(int& praiseCount) {
    if (praiseCount >= 0 && praiseCount < 10) {
        // A count of 3 becomes 4 and plays entry 3, "fantastic.mp3".
        praiseCount += 1;
        engine::audio().play(kPraiseFiles[praiseCount - 1], false, 1.0f);
    } else {
        praiseCount = 1;
        engine::audio().play(kPraiseFiles[0], false, 1.0f);
    }
}

void ToolCompleteParticle(engine::Layer* game, engine::ParticleSystem*& completeBurst, engine::Vec2 position,
                          float scale, float delay, const std::string& file, std::function<void()> praise) {
    engine::ParticleSystem* burst = engine::ParticleSystem::create(file);
    // Without a burst, completeBurst keeps its earlier value and `praise` is not called.
    if (!burst) return;
    completeBurst = burst;
    burst->setScale(scale);
    burst->setPosition(position);
    burst->stopSystem();
    game->addChild(burst, 15);
    // The wait runs as an action of the burst itself, so the lambda holds just a bare pointer to
    // it. `praise` is copied in, since this function has returned by the time it is called.
    burst->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([burst, praise] {
                                     burst->resetSystem();
                                     engine::audio().play("tool_complete.mp3", false, 1.0f);
                                     if (praise) praise();
                                 })));
}

engine::ParticleSystem* createConfetti(engine::Layer* game) {
    engine::ParticleSystem* confetti = engine::ParticleSystem::create("PapperParticleV4.plist");
    if (!confetti) return nullptr;
    confetti->setPosition(designPoint(384, 1024));
    confetti->setScale(1.0f);
    confetti->setDuration(3.5f);
    confetti->stopSystem();
    game->addChild(confetti, 100);
    return confetti;
}

void ViewComplete(engine::ParticleSystem* confetti) {
    // A null from a failed createConfetti is accepted, and both sounds play either way.
    if (confetti) confetti->resetSystem();
    engine::audio().play("NB_Full_Screen.mp3", false, 1.0f);
    engine::audio().play("cheer.mp3", false, 1.0f);
}

// [SECTION] File names and sounds

void play(const std::string& file) {
    engine::audio().play(file, false, 1.0f);
}

// [SECTION] Status-bar clock, icon ad, button animations

void timer_update_method(engine::Label* hourLabel, engine::Label* minuteLabel) {
    std::optional<std::tm> now = engine::device().localTime();
    if (!now) return;
    char text[16];
    // tm_hour runs from 0 to 23, so the clock is a 24-hour one, and 7 is shown as "07". Either
    // label may be null without holding back the other.
    std::snprintf(text, sizeof text, "%02d", now->tm_hour);
    if (hourLabel) hourLabel->setString(text);
    std::snprintf(text, sizeof text, "%02d", now->tm_min);
    if (minuteLabel) minuteLabel->setString(text);
}

bool placeIconAd(engine::Node* frame, engine::Vec2 iconAt, engine::Vec2 frameAt, float size) {
    // On this path the frame is not moved and StoreiconadX and StoreiconadY keep their last
    // values. A banner of exactly 20 counts as none.
    if (!Plexad::isIconADLoaded() || Plexad::getBannerHeight() <= 20) {
        Plexad::hideIconAd();
        return false;
    }
    StoreiconadX = iconAt.x;
    StoreiconadY = iconAt.y;
    if (frame) frame->setPosition(designPoint(frameAt.x, frameAt.y));
    // The game layer shrinks from the top by the banner's share, pulling every point down with it.
    // The same clamp as the banner shrink: an odd height or an unknown device height pulls nothing down.
    float y = designScaleY() * (StoreiconadY - StoreiconadY * bannerShare(Plexad::getBannerHeight()));
    // The banner's share is taken off in design units, before scaling. With a y of 93, a share of
    // 0.1 and a scale of 1, the ad lands at 93 - 9.3 = 83.7. `size` is passed on without scaling.
    Plexad::showIconAd(designScaleX() * StoreiconadX, y, size, size);
    return true;
}

void press(engine::Node* button, std::function<void()> then) {
    // ScaleTo works with absolute values, so the button ends at 1.0 whatever its scale was before.
    // `then` may be empty: the test inside the lambda keeps an empty std::function from throwing.
    button->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.1f)),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f)), engine::CallFunc::create([then] {
            if (then) then();
        })));
}

void pulse(engine::Node* node, float low, float high) {
    // The scales are absolute, so a node that rests at 0.5 needs a pair such as 0.45 and 0.5.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, low), engine::ScaleTo::create(0.5f, high))));
}

void wobble(engine::Node* node) {
    // One round takes 6 x 0.1 + 1.0 = 1.6 s. The sixth step is back at full size, so the rest and
    // the next round start without a jump.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.8f, 1.0f), engine::ScaleTo::create(0.1f, 1.0f, 0.8f),
        engine::ScaleTo::create(0.1f, 1.0f, 1.0f), engine::ScaleTo::create(0.1f, 1.1f, 0.9f),
        engine::ScaleTo::create(0.1f, 0.9f, 1.0f), engine::ScaleTo::create(0.1f, 1.0f, 1.0f),
        engine::DelayTime::create(1.0f))));
}

} // namespace kit

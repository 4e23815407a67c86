// Exit_PopUp_Ad_View: the exit pop-up over the paused game (docs/glossary.md).
#include "shell/Exit_PopUp_Ad_View.h"

#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "services/Plexad.h"
#include "shell/LevelScreen.h"
#include "shell/LevelTable.h"
#include "shell/ScreenListeners.h"
#include "state/Globals.h"

using namespace engine;

namespace {
// Adds a button to parent and hands back a plain pointer for the caller to keep; the parent holds
// the button.
Button* addButton(Node* parent, const char* file, Vec2 at, Widget::TouchCallback listener) {
    auto* b = Button::create(file, file);
    b->setPosition(at);
    b->addTouchEventListener(std::move(listener));
    parent->addChild(b);
    return b;
}
} // namespace

bool Exit_PopUp_Ad_View::init() {
    if (!Layer::init()) return false;

    Size win = Director::instance().getWinSize();
    // Window size over the 768 x 1024 design. A window 1536 wide gives x = 2, so design x 384
    // lands at 768, still the middle.
    designScale = {win.width / 768, win.height / 1024};
    // The game underneath stops hearing about rewarded ads: a callback already queued finds no
    // listener when it runs. The icon and banner then make way for the centred rectangle ad.
    Plexad::removePlexADRewardListener();
    Plexad::hideIconAd();
    Plexad::hideBannerAds();
    Plexad::showRectangleBanner(Plexad::CENTER);

    background = Sprite::addTo(this, "BA_NewLevel_Screen_BG.png", {384 * designScale.x, 512 * designScale.y});

    // Its listener, touchEvent, is empty, so a tap on the backdrop does not answer the question.
    backdrop = addButton(this, "ExitScreen_bg_black.png", {win.width / 2, win.height / 2},
                         [this](Ref* s, TouchEventType t) { touchEvent(s, t); });

    // The card and its buttons draw over everything else on screen.
    questionCard = Sprite::addTo(this, "ExitScreen_exit.png", {384 * designScale.x, 414 * designScale.y});
    questionCard->setScale(designScale.x, designScale.y);
    questionCard->setGlobalZOrder(100);

    // The start of the row scales with the window, but the 20 point drop and the 97 point steps do
    // not. In a 768 x 1024 window the buttons stand at x 277, 374 and 471, y 316.
    float row = 336 * designScale.y - 20;
    yesButton = addButton(this, "ExitScreen_yes_button.png", {277 * designScale.x, row},
                          [this](Ref* s, TouchEventType t) { Yes_touchEvent(s, t); });
    noButton = addButton(this, "ExitScreen_no_button.png", {277 * designScale.x + 97, row},
                         [this](Ref* s, TouchEventType t) { No_touchEvent(s, t); });
    moreGamesButton = addButton(this, "ExitScreen_more_games_button.png", {277 * designScale.x + 194, row},
                                [this](Ref* s, TouchEventType t) { More_touchEvent(s, t); });
    for (Node* b :
         {static_cast<Node*>(yesButton), static_cast<Node*>(noButton), static_cast<Node*>(moreGamesButton)})
        b->setGlobalZOrder(100);

    levelList = addLevelStrip(
        this, levels, [this](Ref* s, TouchEventType t) { OnButtonClick(s, t); },
        [this](Ref* s, ScrollView::EventType t) { color_testScroll(s, t); });

    shell::listenToTouches(this, false);
    return true;
}

void Exit_PopUp_Ad_View::Yes_touchEvent(Ref*, TouchEventType type) {
    // Acts on the press, not the release. The flag is set before anything else, so a second press
    // during the scene change cannot run this again.
    if (type != TouchEventType::BEGAN || leavingAlready()) return;
    leaving = true;
    // Stopping comes before the click sound, which would otherwise be cut off with the rest.
    audio().stopAll();
    audio().play("button_touch.mp3", false, 1.0f);
    Plexad::hideRectangleBanner();
    Plexad::showInterstitialAds();
    Plexad::hideBannerAds();
    Plexad::hideIconAd();
    audio().resumeAll();
    // A game that names no exit event (or none was opened yet) logs nothing rather than an empty name.
    if (!exitName.empty()) Analytics::logEvent(exitName);
    // The pop-up was pushed over the paused game, so the whole stack goes; replacing just the top
    // scene would leave that game underneath.
    Director::instance().replaceWholeStack(LevelScreen::createScene());
}

void Exit_PopUp_Ad_View::No_touchEvent(Ref*, TouchEventType type) {
    if (type != TouchEventType::BEGAN || leavingAlready()) return;
    closing = true;
    audio().resumeAll();
    audio().play("button_touch.mp3", false, 1.0f);
    // The rest of this method still uses the layer's members, so it relies on the popped scene
    // staying alive until the handler returns.
    Director::instance().popScene();

    if (Plexad::isIconADLoaded() && Plexad::getBannerHeight() > 20) {
        if (StoreiconadX > 0) {
            // Follow the game layer's banner shrink, which pulls every point down by the banner's share.
            float share = bannerShare(Plexad::getBannerHeight());
            Plexad::showIconAd(StoreiconadX * designScale.x,
                               designScale.y * (StoreiconadY - StoreiconadY * share), 100, 100);
        } else {
            Plexad::hideIconAd();
        }
    }
    Plexad::hideRectangleBanner();
    Plexad::showBannerAdsTop();
    Plexad::hideIconAd();

    for (Node* n : {static_cast<Node*>(backdrop), static_cast<Node*>(yesButton), static_cast<Node*>(noButton),
                    static_cast<Node*>(moreGamesButton), static_cast<Node*>(questionCard)})
        n->setPosition(kit::kParked);
}

// Does not leave the pop-up, so it neither checks nor sets the leaving flags; each press asks for
// the page again.
void Exit_PopUp_Ad_View::More_touchEvent(Ref*, TouchEventType type) {
    if (type != TouchEventType::BEGAN) return;
    Plexad::showMoreApps();
    audio().play("button_touch.mp3", false, 1.0f);
}

void Exit_PopUp_Ad_View::touchEvent(Ref*, TouchEventType) {}

// Waits for the release, unlike yes and no, because a press on the strip may be the start of a
// scroll.
void Exit_PopUp_Ad_View::OnButtonClick(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::ENDED || leavingAlready()) return;
    int n = levelOfButton(sender);
    // A sender that is no level button returns before opening is set, so the pop-up's other
    // buttons keep working.
    if (n == 0) return;
    opening = true;
    // LEVEL_NO and the ads are settled first, then openLevel counts the play and replaces both
    // this pop-up and the paused game. Counting here as well would add two plays for one tap.
    startStripLevel(n);
    openLevel(n);
}

// The strip has no scroll thumb, so there is nothing to move.
void Exit_PopUp_Ad_View::color_testScroll(Ref*, ScrollView::EventType) {}

/*
 * Builds the colour pop-it board and passes each new touch on to the bubble-pressing code. init
 * lays down the backdrop, confetti, board picture and bubbles, resets the press state, and starts
 * listening for touches last, when every sprite exists. onTouchBegan records the touch point, then
 * gives pressBubble the bubble array and the function that names pressed pictures.
 */
#include "minigames/ColorPopItView.h"

#include "minigames/PopItBubbles.h"
#include "minigames/coin_panal.h"
#include "state/Globals.h"

#include <string>

namespace {

// The board's one colour set is number 2 of the bubble pictures.
constexpr int kColourSet = 2;

// Bubble 5 gives Color_B_KXOTW_Pop_2_5.png. Prefetching and pressing both take their names from
// here, so the picture read ahead is the one shown.
std::string pressedFile(int n) {
    return kit::numbered("Color_B_KXOTW_Pop_%d_%d.png", kColourSet, n);
}

} // namespace

bool ColorPopItView::init() {
    if (!engine::Layer::init()) return false;
    if (startSteps()) {
        panel->nextButton->setPosition(kit::designPoint(259, 955));
        panel->playAreaButton->setPosition(kit::designPoint(56, 855));
    }

    background = engine::Sprite::addTo(this, "KXOTW_bg_Back_Mob.png", kit::designPoint(384, 512));
    confetti = kit::createConfetti(this);
    engine::Sprite::addTo(this, "Color_Pop_use.png", kit::designPoint(384, 512));
    for (int n = 1; n <= kBubbles; ++n) {
        bubbleSlots[n - 1] = kit::designPoint(popit::kColourSlots[n - 1].x, popit::kColourSlots[n - 1].y);
        bubbles[n - 1] = engine::Sprite::addTo(
            this, kit::numbered("Color_KXOTW_Pop_%d_%d.png", kColourSet, n), bubbleSlots[n - 1]);
    }
    tapEffect = engine::Sprite::addTo(this, "KXOTW_Tap_1.png", kit::kParked);
    popit::prefetchPress(kBubbles, pressedFile);

    toolState = popit::kReady;
    touchBusy = 0;
    poppedCount = 0;
    listenToTouches();
    return true;
}

bool ColorPopItView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    pressBubble(bubbles, bubbleCount, pressedFile);
    return true;
}

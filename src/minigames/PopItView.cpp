// PopItView: level 12, the alphabet pop-it (letters, then numbers; docs/glossary.md).
#include "minigames/PopItView.h"

#include "engine/director.h"
#include "minigames/PopItBubbles.h"
#include "minigames/coin_panal.h"
#include "state/Globals.h"

#include <string>

namespace {

std::string labelFile(int b, int n) {
    return (b == 2 ? "" : "A_") + std::to_string(n) + ".png";
}

std::string pressedFile(int b, int n) {
    return kit::numbered("B_KXOTW_Pop_%d_%d.png", b, n);
}

} // namespace

int PopItView::board() {
    return WhichPopItSelect == 2 ? 2 : 1;
}

bool PopItView::init() {
    if (!engine::Layer::init()) return false;
    startSteps();
    if (panel) {
        if (board() == 1) {
            panel->nextButton->setVisible(false);
            panel->nextButton->setPosition(kit::kParked);
        }
        panel->playAreaButton->setPosition({kit::designX(259) + 105, kit::designY(955)});
    }
    for (int b = 1; b <= 2; ++b)
        for (int n = 1; n <= popit::boardCount(b); ++n) {
            popit::Slot slot = popit::boardSlot(b, n);
            bubbleSlots[b - 1][n - 1] = kit::designPoint(slot.x, slot.y);
        }

    background = engine::Sprite::addTo(this, "KXOTW_bg_Back_Mob.png", kit::designPoint(384, 512));
    confetti = kit::createConfetti(this);
    boardNextButton = engine::Sprite::addTo(this, "next_button.png", kit::designPoint(259, 955));
    kit::pulse(boardNextButton);
    const int b = board();
    if (b == 2) {
        // The panel's next button takes the place of the board's own. 90 points lower it would sit
        // on bubble 1, whose press would then always leave the level before the board is cleared.
        if (panel) panel->nextButton->setPosition(kit::designPoint(259, 955));
        boardNextButton->setVisible(false);
    }
    engine::Sprite::addTo(this, "KXOTW_PopItView_" + std::to_string(b) + ".png", kit::designPoint(384, 512));
    for (int n = 1; n <= bubbleCount[b - 1]; ++n) {
        engine::Vec2 at = bubbleSlots[b - 1][n - 1];
        bubbles[n - 1] = engine::Sprite::addTo(this, kit::numbered("KXOTW_Pop_%d_%d.png", b, n), at);
        if (b == 2) bubbles[n - 1]->setScale(popit::kNumberBubbleScale);
        bubbleLabels[n - 1] = engine::Sprite::addTo(this, labelFile(b, n), at);
        bubbleLabels[n - 1]->setOpacity(popit::kRestingLabelOpacity);
    }
    tapEffect = engine::Sprite::addTo(this, "KXOTW_Tap_1.png", kit::kParked);
    popit::prefetchPress(bubbleCount[b - 1], [b](int n) { return pressedFile(b, n); });

    toolState = popit::kReady;
    touchBusy = 0;
    poppedCount = 0;
    listenToTouches();
    return true;
}

bool PopItView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    // The number board comes only when the director takes the change; with a pop-up or the next level
    // already on its way the tap goes on to the bubbles.
    if (boardNextButton->isVisible() && boardNextButton->getBoundingBox().containsPoint(touchPoint) &&
        engine::Director::instance().replaceScene([this] {
            boardNextButton->setVisible(false);
            WhichPopItSelect = 2;
            return createScene();
        })) {
        // The new scene takes over next frame; until then the old board takes no more presses.
        touchBusy = 1;
        return true;
    }
    const int b = board();
    pressBubble(
        bubbles, bubbleCount[b - 1], [b](int n) { return pressedFile(b, n); },
        [this](int n) {
            bubbleLabels[n - 1]->setVisible(true);
            bubbleLabels[n - 1]->setOpacity(255);
            speak(n);
        });
    return true;
}

void PopItView::speak(int n) {
    if (board() == 2)
        kit::play(kit::numbered("%d.mp3", n));
    else
        kit::play(kit::numbered("Alphabet_%c.mp3", char('A' + n - 1)));
}

/*
 * Turns touches on a pop-it board into one press at a time. pressBubble picks a bubble through
 * firstRaisedAt, marks it spent and closes the board with toolState and touchBusy. A delayed
 * action on that bubble then calls finishPress, which either reopens the board or ends it with the
 * celebration.
 */
#include "minigames/PopItBubbles.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/texture.h"
#include "minigames/MiniGameKit.h"

namespace popit {

namespace {

const std::vector<std::string> kTapFrames = {"KXOTW_Tap_1.png", "KXOTW_Tap_2.png", "KXOTW_Tap_3.png",
                                             "KXOTW_Tap_4.png"};

} // namespace

int firstRaisedAt(engine::Sprite* const* bubbles, int count, engine::Vec2 point) {
    for (int n = 1; n <= count; ++n) {
        engine::Sprite* bubble = bubbles[n - 1];
        if (bubble && kit::isArmed(bubble) && bubble->getBoundingBox().containsPoint(point)) return n;
    }
    return 0;
}

void prefetchPress(int count, const std::function<std::string(int)>& pressedFile) {
    auto& textures = engine::TextureCache::instance();
    for (int n = 1; n <= count; ++n)
        textures.prefetch(pressedFile(n));
    for (const std::string& frame : kTapFrames)
        textures.prefetch(frame);
}

} // namespace popit

void PopItBoard::PopParticleStart() {
    if (!tapEffect) return;
    // Four frames of 0.1 s end after 0.4 s, inside the 0.5 s of kPressHold, so the ring is hidden
    // again before the next press can restart it.
    engine::Animation* ring = engine::Animation::create(popit::kTapFrames, 0.1f);
    tapEffect->runAction(engine::Sequence::create(engine::Show::create(), engine::Animate::create(ring),
                                                  engine::Hide::create()));
}

void PopItBoard::ViewComplete(float) {
    kit::ViewComplete(confetti);
}

int PopItBoard::pressBubble(engine::Sprite* const* bubbles, int count,
                            const std::function<std::string(int)>& pressedFile,
                            const std::function<void(int)>& pressed) {
    if (touchGateClosed(toolState, popit::kReady)) return 0;
    const int n = popit::firstRaisedAt(bubbles, count, touchPoint);
    if (n == 0) return 0;

    engine::Sprite* bubble = bubbles[n - 1];
    // Spent at once, so firstRaisedAt passes over this bubble from now on and it adds to
    // poppedCount only once.
    kit::disarm(bubble);
    toolState = popit::kPressing;
    touchBusy = 1;
    kit::play("Pop2.mp3");
    poppedCount += 1;
    if (pressed) pressed(n);

    bubble->setTexture(pressedFile(n));
    bubble->runAction(
        engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(popit::kPressHold),
                                 engine::CallFunc::create([this, count] { finishPress(count); })));
    tapEffect->setPosition(bubble->getPosition());
    PopParticleStart();
    return n;
}

void PopItBoard::finishPress(int bubbleCount) {
    // On a board of 26 the 26th press brings the count to 26 and ends here. touchBusy stays 1 on
    // this path; only the one below clears it.
    if (poppedCount >= bubbleCount) {
        toolState = popit::kFinished;
        poppedCount = 0;
        ViewComplete(0);
        return;
    }
    toolState = popit::kReady;
    touchBusy = 0;
}

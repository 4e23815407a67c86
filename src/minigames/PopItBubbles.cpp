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

void startPress(engine::Sprite* bubble, int& toolState, int& touchBusy) {
    kit::disarm(bubble);
    toolState = kPressing;
    touchBusy = 1;
    kit::play("Pop2.mp3");
}

void holdPressed(engine::Sprite* bubble, const std::string& pressedFile, engine::Sprite* tapEffect,
                 std::function<void()> finish) {
    bubble->setTexture(pressedFile);
    bubble->runAction(engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(kPressHold),
                                               engine::CallFunc::create(std::move(finish))));
    tapEffect->setPosition(bubble->getPosition());
}

void PopParticleStart(engine::Sprite* tapEffect) {
    if (!tapEffect) return;
    engine::Animation* ring = engine::Animation::create(kTapFrames, 0.1f);
    tapEffect->runAction(engine::Sequence::create(engine::Show::create(), engine::Animate::create(ring),
                                                  engine::Hide::create()));
}

void prefetchPress(int count, const std::function<std::string(int)>& pressedFile) {
    auto& textures = engine::TextureCache::instance();
    for (int n = 1; n <= count; ++n)
        textures.prefetch(pressedFile(n));
    for (const std::string& frame : kTapFrames)
        textures.prefetch(frame);
}

bool finishPress(int& toolState, int& touchBusy, int& poppedCount, int bubbleCount) {
    if (poppedCount >= bubbleCount) {
        toolState = kFinished;
        poppedCount = 0;
        return true;
    }
    toolState = kReady;
    touchBusy = 0;
    return false;
}

} // namespace popit

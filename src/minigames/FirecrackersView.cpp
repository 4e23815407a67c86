#include "minigames/FirecrackersView.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/texture.h"

#include <algorithm>
#include <string>

namespace {

// Far outside the display: emitters and the timer sprite wait here until they are needed.
const engine::Vec2 kParked = {10000, 10000};

// The phone's display, in layer points: the firework sky a fuse can be lit on.
constexpr float kDisplayLeft = 163, kDisplayRight = 604, kDisplayBottom = 251, kDisplayTop = 811;

// The edges count as inside, so a touch at exactly (163, 251) can light the fuse.
bool onDisplay(engine::Vec2 p) {
    return p.x >= kDisplayLeft && p.x <= kDisplayRight && p.y >= kDisplayBottom && p.y <= kDisplayTop;
}

// The phone's pictures, 1 to 10, shown in turn by the picture button.
std::string pictureFile(int k) {
    return "FCV_ScreenBg" + std::to_string(k) + ".png";
}
// Wraps round after the last picture: 9 gives 10, and 10 gives 1.
int nextPicture(int k) {
    return k >= 10 ? 1 : k + 1;
}

// A channel of the burst colour from a platform random number: never darker than `floor`.
float channel(float floor) {
    // Maps 0 to the floor and the largest 32-bit value to 1; halfway with a floor of 0.1 gives
    // about 0.55. The division is done in double because a float can't hold all 32 bits.
    return float(floor + (1.0 - floor) * double(engine::platformRandom()) / 4294967295.0);
}

// The three random channels stretched so the strongest reaches 1 and the weakest falls to its floor:
// a vivid firework colour, never a murky one, still in the hue the draws gave.
engine::Color4F vivid(float red, float green, float blue) {
    const float floors[3] = {0.1f, 0.2f, 0.3f};
    float c[3] = {red, green, blue};
    const float lo = std::min({red, green, blue}), hi = std::max({red, green, blue});
    if (hi - lo < 1e-3f) return {red, green, blue, 1.0f};
    for (int i = 0; i < 3; ++i)
        c[i] = floors[i] + (c[i] - lo) / (hi - lo) * (1.0f - floors[i]);
    return {c[0], c[1], c[2], 1.0f};
}

} // namespace

bool FirecrackersView::init() {
    if (!engine::Layer::init()) return false;
    startSteps();

    const engine::Size win = engine::Director::instance().getWinSize();
    const engine::Vec2 centre = {win.width / 2, win.height / 2};
    engine::Sprite::addTo(this, "KXORW_rocket_mini_game_bg.png", centre);
    engine::Sprite::addTo(this, "FCV_phone_up_Deco.png", centre);
    displayPicture = engine::Sprite::addTo(this, pictureFile(1), centre);
    engine::TextureCache::instance().prefetch(pictureFile(2));
    pictureButton = engine::Sprite::addTo(this, "FCV_Bg_Button.png", kit::designPoint(548, 227));
    kit::pulse(pictureButton);

    // Sparks flying past the display's edge are cut there, as on a real screen: the picture is the mask.
    sky = engine::ClippingNode::create(displayPicture);
    sky->setAlphaThreshold(0.5f);
    sky->setPosition(0, 0);
    addChild(sky);

    spark = engine::ParticleSystem::create("FireLineStarV4.plist");
    spark->setPosition(kParked);
    spark->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    spark->stopSystem();
    sky->addChild(spark);
    whistleTimer = engine::Sprite::addTo(this, "CloseSelected.png", kParked, 100);

    listenToTouches();
    backgroundIndex = 1;
    sparkLit = 0;
    return true;
}

bool FirecrackersView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (touchGateClosed()) return true;

    if (pictureButton->getBoundingBox().containsPoint(touchPoint)) {
        kit::play("button_touch.mp3");
        kit::play("magic_wand_success.mp3");
        backgroundIndex = nextPicture(backgroundIndex);
        displayPicture->setTexture(pictureFile(backgroundIndex));
        engine::TextureCache::instance().prefetch(pictureFile(nextPicture(backgroundIndex)));
        scheduleTouchManage(1.6f);
        touchBusy = 1;
        return true;
    }
    // The fuse lights where it last was; it jumps to the finger on the first move.
    if (onDisplay(touchPoint) && sparkLit == 0) {
        sparkLit = 1;
        spark->resetSystem();
    }
    return true;
}

void FirecrackersView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (sparkLit != 1) return;
    spark->setPosition(touchPoint);
    sparkMoved = true;
    spark->setVisible(true);
    if (whistleTimer->getNumberOfRunningActions() == 0) {
        whistleAudioId = engine::audio().play("FC_Move_Whistle.mp3", false, 1.0f);
        whistleTimer->runAction(engine::DelayTime::create(0.99f));
    }
}

void FirecrackersView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (sparkLit != 1) return;
    sparkLit = 0;
    const bool moved = sparkMoved;
    sparkMoved = false;
    spark->stopSystem();

    engine::Vec2 burstAt = touchPoint;
    if (moved) {
        whistleTimer->stopAllActions();
        engine::audio().stop(whistleAudioId);
        burstAt = spark->getPosition();
    } else {
        spark->setPosition(kParked);
        spark->setVisible(false);
    }
    kit::play("FC_Cracker_Blast_SFX.mp3");

    const float red = channel(0.1f), green = channel(0.2f), blue = channel(0.3f);
    const engine::Color4F colour = vivid(red, green, blue);
    blastRing = addBurst("BombBlast2V4.plist");
    blast = addBurst("BombBlastV4.plist");
    blast->setStartColor(colour);
    blast->setEndColor(colour);
    blast->setPosition(burstAt);
    blast->resetSystem();
    blastRing->setPosition(burstAt);
    blastRing->resetSystem();
    engine::device().vibrate(1.0);
}

// A 0.1 s burst, parked and stopped until it is placed; it leaves the layer once its sparks are gone,
// so a long session of fireworks does not pile up emitters.
engine::ParticleSystem* FirecrackersView::addBurst(const char* file) {
    engine::ParticleSystem* burst = engine::ParticleSystem::create(file);
    burst->setPosition(kParked);
    burst->setScale(1.0f);
    burst->setDuration(0.1f);
    burst->stopSystem();
    burst->setAutoRemoveOnFinish(true);
    sky->addChild(burst, 0);
    return burst;
}

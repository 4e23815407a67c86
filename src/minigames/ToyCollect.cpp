/*
 * Sends a new balloon across the sky every 0.4 s and turns a tapped one into a burst and, unless
 * it was empty, a falling toy. Each balloon gets the next tag, by which touches find it, and its
 * toy's image name, which decides what falls. pop hands the tag to IntersactCheck through
 * poppedTag while the balloon is still in the layer, and only then removes it. Balloons nobody
 * taps leave through their own actions.
 */
#include "minigames/ToyCollect.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/random.h"

#include <string>

namespace {

const engine::Vec2 kParked = {10000, 10000};

// A balloon fades out between these two design x positions: at the second, its swing keeps it clear of
// the navigation buttons down the left edge (to x 103).
constexpr float kFadeFromX = 300, kGoneAtX = 170;

// Kinds 6 and 7 carry nothing: an empty sprite under the balloon.
bool isEmptyToy(const std::string& name) {
    return name == "TCV_Toy6.png" || name == "TCV_Toy7.png";
}

// The action that takes a node out of the layer when a sequence reaches it.
engine::CallFunc* leave(engine::Node* node) {
    // The pointer is captured unretained, which works because each sequence that ends in this
    // action runs on the very node it removes.
    return engine::CallFunc::create([node] { node->removeFromParent(); });
}

} // namespace

bool ToyCollect::init() {
    if (!engine::Layer::init()) return false;
    startSteps();

    engine::Sprite::addTo(this, "TCV_bg.png", kit::designPoint(384, 512));
    engine::Sprite::addTo(this, "TCV_Charecter.png", kit::designPoint(384, 227.291f));
    engine::Sprite* blink = engine::Sprite::addTo(this, "TCV_Blink.png", kit::designPoint(384, 227.291f));
    blink->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Blink::create(1.0f, 1))));
    engine::Sprite::addTo(this, "TCV_Basket_Back.png", kit::designPoint(384, 176.582f));
    engine::Sprite* basketFront =
        engine::Sprite::addTo(this, "TCV_Basket_Up.png", kit::designPoint(384, 176.582f));
    // Lifts the basket's front above toys added to the layer later, so a caught toy sinks between
    // the back and the front.
    basketFront->setGlobalZOrder(1);
    // Never drawn: IntersactCheck uses only its bounding box, stretched upwards and downwards so
    // that a balloon's x mostly decides a catch.
    catchZone = engine::Sprite::addTo(this, "CloseNormal.png", kit::designPoint(384, 550.365f));
    catchZone->setScaleY(20);
    catchZone->setVisible(false);

    listenToTouches();
    schedule([this](float dt) { random_Balloon_come(dt); }, "random_Balloon_come", 0.4f);
    return true;
}

void ToyCollect::random_Balloon_come(float) {
    // Raised before use, so the first balloon has tag 1, where the search in onTouchBegan ends.
    // Tags are not reused.
    balloonCount += 1;
    toyCount += 1;
    const int colour = int(engine::platformRandom() % 4) + 1;
    const float y = float(engine::randomInt(576, 798));
    engine::Sprite* balloon = engine::Sprite::addTo(this, "TCV_Ballon" + std::to_string(colour) + ".png",
                                                    kit::designPoint(1000, y));
    balloon->setScale(1.0f);
    balloon->setTag(balloonCount);
    const engine::Size size = balloon->getContentSize();

    engine::Sprite::addTo(balloon, "TCV_Rope_Toy.png", {size.width / 2 + 10, size.height / 2 - 100});
    const int kind = int(engine::platformRandom() % 7) + 1;
    const std::string toyName = "TCV_Toy" + std::to_string(kind) + ".png";
    // Kinds 6 and 7 get a sprite without an image but are still named, since the name is how pop
    // and IntersactCheck recognise an empty balloon.
    engine::Sprite* toy = kind <= 5 ? engine::Sprite::create(toyName) : engine::Sprite::create();
    toy->setName(toyName);
    balloon->setName(toyName);
    toy->setPosition(size.width / 2 + 10, size.height / 2 - 130);
    toy->setScale(1.0f);
    balloon->addChild(toy, 0, toyCount);

    balloon->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateTo::create(0.5f, -10), engine::RotateTo::create(0.5f, 0),
                                 engine::RotateTo::create(0.5f, 10), engine::RotateTo::create(0.5f, 0))));
    const float flight = float(engine::randomInt(4, 5));
    const engine::Vec2 end = {kit::designX(-1000), balloon->getPositionY() * kit::designScaleY()};
    // Past the left edge it is gone for good.
    balloon->runAction(engine::Sequence::create(engine::MoveTo::create(flight, end), leave(balloon)));
    // Before that it fades away on its way into the navigation buttons' column, and leaves there.
    const float speed = (balloon->getPositionX() - end.x) / flight;
    // In design units, a 4 s flight from 1000 to -1000 moves 500 a second: the fade starts after
    // (1000 - 300) / 500 = 1.4 s and lasts (300 - 170) / 500 = 0.26 s. The balloon therefore
    // leaves after 1.66 s, well before the flight itself would end.
    const float fadeFrom = kit::designX(kFadeFromX), fadeTo = kit::designX(kGoneAtX);
    balloon->runAction(
        engine::Sequence::create(engine::DelayTime::create((balloon->getPositionX() - fadeFrom) / speed),
                                 engine::FadeOut::create((fadeFrom - fadeTo) / speed), leave(balloon)));
}

bool ToyCollect::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    // Newest first, because later balloons are drawn over earlier ones and the tap should take the
    // one on top. Tags of balloons already gone give null and are skipped; the break keeps it to
    // one pop per tap.
    for (int tag = balloonCount; tag >= 1; --tag) {
        engine::Node* balloon = getChildByTag(tag);
        if (balloon && balloon->getBoundingBox().containsPoint(touchPoint) && balloon->isVisible()) {
            pop(balloon);
            break;
        }
    }
    return true;
}

void ToyCollect::pop(engine::Node* balloon) {
    kit::play("balloon_pop.mp3");
    poppedTag = balloon->getTag();
    // Has to come before the balloon is parked and removed below: the check looks it up by tag and
    // reads its position, box and toy.
    IntersactCheck(0);
    kit::play("button_touch.mp3");
    if (isEmptyToy(balloon->getName())) engine::device().vibrate(1.0);

    popBurst = engine::ParticleSystem::create("DWQ_ballon_par_v4.plist");
    popBurst->setPosition(balloon->getPosition());
    popBurst->setScale(1.0f);
    popBurst->setDuration(0.3f);
    popBurst->setAutoRemoveOnFinish(true);
    addChild(popBurst.get());
    scheduleOnce([this](float dt) { ParticleStopMethod(dt); }, "ParticleStopMethod", 0.5f);

    // Ends the flight and fade sequences too, so neither tries to remove the balloon a second
    // time.
    balloon->stopAllActions();
    balloon->setVisible(false);
    balloon->setPosition(kParked);
    // Its toy has been let go: nothing is left to keep.
    balloon->removeFromParent();
}

void ToyCollect::IntersactCheck(float) {
    engine::Node* balloon = getChildByTag(poppedTag);
    if (!balloon || isEmptyToy(balloon->getName())) return;

    // The toy lets go where it hung on its string: from the balloon's middle it would jump up first.
    engine::Vec2 from = balloon->getPosition();
    // The toy's position is relative to the swaying balloon, so it goes through world space to
    // become a point in the layer.
    if (engine::Node* toy = balloon->getChildByName(balloon->getName()))
        from = convertToNodeSpace(balloon->convertToWorldSpace(toy->getPosition()));
    // A fresh sprite in the layer, as the hanging toy goes away with its balloon. A later pop may
    // overwrite fallingToy, but leave keeps its own copy of the pointer.
    fallingToy = engine::Sprite::addTo(this, balloon->getName(), from);
    // Any overlap of the two boxes counts as a catch; the balloon's centre need not be inside the
    // strip.
    if (catchZone->getBoundingBox().intersectsRect(balloon->getBoundingBox()) && kit::isArmed(balloon)) {
        kit::disarm(balloon);
        fallingToy->runAction(
            engine::Sequence::create(engine::Spawn::create(engine::MoveTo::create(1.0f, {382, 167}),
                                                           engine::ScaleTo::create(1.0f, 0.5f)),
                                     engine::Hide::create(), leave(fallingToy)));
    } else {
        // A relative move, so the toy drops straight down from where it hung.
        fallingToy->runAction(engine::Sequence::create(engine::MoveBy::create(1.0f, {0, -1200}),
                                                       engine::Hide::create(), leave(fallingToy)));
    }
}

void ToyCollect::ParticleStopMethod(float) {
    // After quick pops this reaches the latest burst; earlier ones end by their own 0.3 s
    // duration.
    if (popBurst) popBurst->stopSystem();
}

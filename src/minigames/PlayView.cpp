// PlayView: level 8, the drums, the kitty's drum play (the game's own name; docs/glossary.md).
#include "minigames/PlayView.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/random.h"

#include <string>

namespace {

// The tilt in degrees of a waiting paw; strike swings it to 0 and back.
constexpr float kPawRest = 10;
// These index the second dimension of the targets table in onTouchBegan, so they must stay 0 and
// 1.
constexpr int kLeft = 0, kRight = 1;

engine::Sprite* addChildSprite(engine::Node* parent, const char* file, float x, float y) {
    return engine::Sprite::addTo(parent, file, kit::designPoint(x, y));
}

// A held item rides on its paw but draws over the stage.
engine::Sprite* addHeld(engine::Node* paw, const char* file, float x, float y) {
    engine::Sprite* item = addChildSprite(paw, file, x, y);
    item->setGlobalZOrder(1);
    return item;
}

engine::Sprite* addStanding(engine::Node* parent, const char* file, float x, float y) {
    engine::Sprite* item = addChildSprite(parent, file, x, y);
    // Anchored at the bottom middle, so y is where the item stands, and the tilt or squeeze in
    // strike keeps that edge in place.
    item->setAnchorPoint({0.5f, 0});
    return item;
}

// The little squeeze a tapped drum or board gives.
engine::Sequence* squeeze() {
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.2f, 1.0f));
}

} // namespace

bool PlayView::init() {
    if (!engine::Layer::init()) return false;
    // The panel is added before the sprites below but stays above them through its z-order of 200.
    startSteps();

    addChildSprite(this, "phone_bg_Zorp.png", 384, 512);
    addChildSprite(this, "XQ_Mobile.png", 382.589f, 510.589f);
    addChildSprite(this, "PlayView_bg.png", 384, 487.849f);
    tapEffect = addChildSprite(this, "Touch_ani_01.png", 57000.571053f, 377.856293f);
    tapEffect->setScale(2.5f);
    tapEffect->setVisible(false);
    kitty = addChildSprite(this, "PlayView_Kitty.png", 378.968f, 537.546f);
    engine::Sprite* blink = addChildSprite(this, "PlayView_Kitty_blink.png", 378, 537);
    blink->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Blink::create(1.0f, 1))));

    leftPaw = engine::Sprite::create("PlayView_Kitty_hand1.png");
    leftPaw->setPosition(kit::designPoint(131.648895f, 57.981018f));
    // The bottom right corner is the pivot of the rotation, so the paw swings from there in
    // strike.
    leftPaw->setAnchorPoint({1, 0});
    kitty->addChild(leftPaw, kitty->getLocalZOrder() - 1); // behind the kitty
    rightPaw = engine::Sprite::create("PlayView_Kitty_hand2.png");
    rightPaw->setPosition(kit::designPoint(249.408844f, 13.45932f));
    rightPaw->setAnchorPoint({1, 0});
    rightPaw->setGlobalZOrder(2);
    kitty->addChild(rightPaw);
    leftStick = addHeld(leftPaw, "PlayView_Drum_In_Stick.png", 0, 13);
    rightStick = addHeld(rightPaw, "PlayView_Drum_In_Stick.png", 0, 13);

    // Sets count from 1 and the array from 0: set 2 has the button setButtons[1] and the picture
    // PlayView_b2.png.
    const float buttonX[3] = {243.423f, 384.608f, 520.925f};
    for (int k = 1; k <= 3; ++k)
        setButtons[k - 1] = addChildSprite(this, ("PlayView_b" + std::to_string(k) + ".png").c_str(),
                                           buttonX[k - 1], 770.84f);

    drumTable = addChildSprite(this, "PlayView_Drum_In_Table.png", 275.585f, 367.448f);
    leftDrum = addChildSprite(this, "PlayView_Drum_use.png", 261.081f, 219.179f);
    rightDrum = addChildSprite(this, "PlayView_Drum_use.png", 448.028f, 219.179f);
    leftHeldToy = addHeld(leftPaw, "PlayView_Hand_Toy_Kitty.png", 0, 66);
    rightHeldToy = addHeld(rightPaw, "PlayView_Hand_Toy_Kitty.png", -10, 79);
    leftToy = addStanding(this, "PlayView_Hand_Toy_Use.png", 269.139f, 134.819f);
    rightToy = addStanding(this, "PlayView_Hand_Toy_Use.png", 478.519f, 134.819f);
    leftBoard = addStanding(this, "PlayView_Hand_For_Play.png", 289.228f, 133.611f);
    rightBoard = addStanding(this, "PlayView_Hand_For_Play.png", 476.284f, 133.611f);
    musicNotes = engine::ParticleSystem::create("MusicNodeV4.plist");
    musicNotes->setPosition(10000, 10000);
    musicNotes->stopSystem();
    addChild(musicNotes);

    // HideAll dereferences the items of all three sets, so it can run only after they have been
    // created.
    HideAll();
    leftPaw->setRotation(kPawRest);
    rightPaw->setRotation(kPawRest);
    // No set is chosen at the start, so taps on the stage strike nothing until a button is tapped.
    selectedSet = 0;
    listenToTouches();
    return true;
}

void PlayView::HideAll() {
    // An item that selectSet shows must be in this list too, or it stays on screen when another
    // set is chosen.
    for (engine::Node* node : {leftHeldToy, leftToy, leftStick, leftDrum, leftBoard, rightHeldToy, rightToy,
                               rightStick, rightDrum, rightBoard, drumTable})
        node->setVisible(false);
}

bool PlayView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    // With the default arguments only touchBusy decides. The touch is still claimed while the gate
    // is closed.
    if (touchGateClosed()) return true;

    // The button of the chosen set has opacity 250, so isArmed fails for it and tapping it again
    // does not restart the set.
    for (int k = 1; k <= 3; ++k)
        if (kit::isArmed(setButtons[k - 1]) && setButtons[k - 1]->getBoundingBox().containsPoint(touchPoint))
            selectSet(k);

    // Row 0 is a filler that lets selectedSet serve as the row index: 2 gives the two drums. The
    // range check below keeps its null pointers from being used.
    engine::Sprite* targets[4][2] = {
        {nullptr, nullptr}, {leftToy, rightToy}, {leftDrum, rightDrum}, {leftBoard, rightBoard}};
    if (selectedSet < 1 || selectedSet > 3) return true;
    for (int side : {kLeft, kRight}) {
        engine::Sprite* target = targets[selectedSet][side];
        if (target->getBoundingBox().containsPoint(touchPoint)) strike(side, target);
    }
    return true;
}

void PlayView::selectSet(int k) {
    kit::play("button_touch.mp3");
    HideAll();
    // Arming comes before disarming the chosen button; the other way round, that button would be
    // armed again.
    for (engine::Sprite* button : setButtons)
        kit::arm(button);
    selectedSet = k;
    kit::disarm(setButtons[k - 1], 250);
    switch (k) {
    case 1:
        for (engine::Node* node : {leftHeldToy, leftToy, rightHeldToy, rightToy})
            node->setVisible(true);
        break;
    case 2:
        for (engine::Node* node : {leftStick, leftDrum, rightStick, rightDrum, drumTable})
            node->setVisible(true);
        break;
    default:
        leftBoard->setVisible(true);
        rightBoard->setVisible(true);
        break;
    }
    leftPaw->setRotation(kPawRest);
    rightPaw->setRotation(kPawRest);
    touchBusy = 1;
    scheduleTouchManage(0.6f);
}

void PlayView::strike(int side, engine::Sprite* target) {
    switch (selectedSet) {
    case 1:
        kit::play("Toy.mp3");
        target->runAction(engine::Sequence::create(engine::RotateTo3D::create(0.2f, {10, 0, 0}),
                                                   engine::RotateTo3D::create(0.2f, {0, 0, 0})));
        break;
    case 2: {
        static const char* const kDrums[4] = {"SnareDrumFill02.mp3", "Snare Drum.mp3", "IndianDrum.mp3",
                                              "drum.mp3"};
        kit::play("button_touch.mp3");
        kit::play("drumsticks-pro.mp3");
        // A draw of 3 gives index 2, "IndianDrum.mp3".
        kit::play(kDrums[engine::randomInt(1, 4) - 1]);
        kit::play("drum.mp3");
        target->runAction(squeeze());
        // One particle system serves both drums, so it is stopped, moved and then restarted at the
        // side just struck.
        musicNotes->stopSystem();
        musicNotes->setPosition(side == kLeft ? kit::designPoint(224, 424) : kit::designPoint(317, 376));
        musicNotes->resetSystem();
        break;
    }
    default: {
        kit::play("button_touch.mp3");
        kit::play("tap-on-wooden.mp3");
        target->runAction(squeeze());
        // The last tap's effect may still play: cut it, or it would carry on over the new spot.
        tapEffect->stopAllActions();
        // A sequence that was cut may not have reached its Hide, and the sprite would then show at
        // the new spot during the 0.2 s wait.
        tapEffect->setVisible(false);
        tapEffect->setPosition(side == kLeft ? kit::designPoint(245, 426) : kit::designPoint(364, 383));
        engine::Animation* frames = engine::Animation::create(
            {"Touch_ani_01.png", "Touch_ani_02.png", "Touch_ani_03.png", "Touch_ani_02.png"}, 0.1f);
        // The wait matches the paw's 0.2 s downswing. With four frames of 0.1 s the effect lasts
        // 0.6 s, longer than the 0.45 s gate, so the next tap can come while it still plays.
        tapEffect->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::Show::create(),
                                                      engine::Animate::create(frames),
                                                      engine::Hide::create()));
        break;
    }
    }
    engine::Sprite* paw = side == kLeft ? leftPaw : rightPaw;
    paw->runAction(engine::Sequence::create(engine::RotateTo::create(0.2f, 0),
                                            engine::RotateTo::create(0.2f, kPawRest)));
    // The paw's swing and the target's move both take 0.4 s, so a gate of 0.45 s lets them finish
    // before another strike, or before selectSet sets the paws' rotation directly.
    touchBusy = 1;
    scheduleTouchManage(0.45f);
}

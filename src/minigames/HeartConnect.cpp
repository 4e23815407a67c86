// [SECTION] Building the screen
// [SECTION] Touch start, finger move, finger lift
// [SECTION] Shape completion, burst and praise
#include "minigames/HeartConnect.h"

#include "HeartConnectShapes.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "minigames/coin_panal.h"
#include "state/Globals.h"

#include <cmath>

namespace {

// Deep violet: it shows on every pastel board, the yellow star's included.
const engine::Color4F kLineColour = {106 / 255.0f, 27 / 255.0f, 154 / 255.0f, 1.0f};
constexpr float kTrailPointSize = 10;
// A radius of 5 makes a finished segment 10 wide, the same figure as the trail's point size.
constexpr float kSegmentRadius = 5;

} // namespace

// ------------------------------------------------------------------------------ [SECTION] Building the
// screen
bool HeartConnect::init() {
    if (!engine::Layer::init()) return false;
    // Panel, banner keep-alive, analytics; the play-area button goes beside the next button.
    if (startSteps()) panel->playAreaButton->setPosition(kit::designX(181) - 20, kit::designY(955) - 90);

    // Only shapes 1..10 exist; anything else starts the cycle again.
    if (DotConnect < 1 || DotConnect > heartconnect::kShapeCount) DotConnect = 1;

    background = engine::Sprite::addTo(this, "HCV_bg.png", kit::designPoint(384, 512));
    outline = engine::Sprite::addTo(this, kit::numbered("HCV_shape_use_%d.png", DotConnect),
                                    kit::designPoint(384, 512));

    for (int i = 1; i <= kPoolSize; ++i) {
        // The whole pool is created parked and hidden; only the first dotCount dots are moved into
        // place below, so the spare ones stay out of the finger's reach.
        dots[i] = engine::Sprite::addTo(this, "MagicPV_dot.png", kit::kParked);
        dots[i]->setVisible(false);
    }
    const heartconnect::DotShape& shape = heartconnect::shapeFor(DotConnect);
    dotCount = shape.count;
    for (int i = 1; i <= dotCount; ++i) {
        // The shape table counts from 0 and the dots from 1, so dot 1 takes entry 0. The position
        // is also kept in dotPositions, which later places the stickers.
        dotPositions[i] = kit::designPoint(shape.dots[i - 1][0], shape.dots[i - 1][1]);
        dots[i]->setPosition(dotPositions[i]);
    }

    segmentLayer = engine::DrawNode::create(2);
    addChild(segmentLayer);
    trailLayer = engine::DrawNode::create(2);
    addChild(trailLayer);
    startSticker = engine::Sprite::addTo(this, "HCV_sticker.png", dotPositions[1]);
    kit::pulse(startSticker, 0.9f, 1.0f);
    penSticker = engine::Sprite::addTo(this, "HCV_sticker.png", dotPositions[1]);
    penSticker->setVisible(false);
    fingerProbe = engine::Sprite::addTo(this, "CloseNormal.png", kit::designPoint(523, 563), 1000);
    fingerProbe->setScale(1.5f);
    fingerProbe->setVisible(false);

    listenToTouches();
    // Both the first-dot test and the resume test then look at dot 2. On the first stroke the
    // first-dot test runs earlier and sets armed, which keeps the resume branch out.
    fromDot = 1;
    return true;
}

// --------------------------------------------------------------- [SECTION] Touch start, finger move, finger
// lift
bool HeartConnect::probeTouches(int i) const {
    // A null dot counts as not touched, so callers may ask for an index one past the current dot
    // without checking it first.
    engine::Sprite* target = dot(i);
    return target && fingerProbe->getBoundingBox().intersectsRect(target->getBoundingBox());
}

// The hidden target breathes between 1.1 and 0.9 of the dot's size, and so does its hit box.
void HeartConnect::startTargetPulse(int i) {
    if (engine::Sprite* target = dot(i)) {
        target->stopAllActions();
        target->setVisible(false);
        kit::pulse(target, 1.1f, 0.9f);
    }
}

bool HeartConnect::onTouchBegan(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    if (touchGateClosed()) return true;
    const engine::Vec2 p = touchPoint;
    engine::Sprite* touched = nullptr;
    // While the pen sticker is hidden, a stroke can begin only on the start sticker. Once the pen
    // is visible, only the pen, waiting at the last dot reached, can take up the line.
    if (drawState == 0 && startSticker->getBoundingBox().containsPoint(p) && !penSticker->isVisible()) {
        kit::play("Pen.mp3");
        startSticker->stopAllActions();
        startSticker->setScale(1);
        penSticker->setPosition(startSticker->getPosition());
        penSticker->setVisible(true);
        touched = startSticker;
    } else if (drawState == 0 && penSticker->getBoundingBox().containsPoint(p) && penSticker->isVisible()) {
        kit::play("Pen.mp3");
        penSticker->stopAllActions();
        penSticker->setScale(1);
        penSticker->setVisible(true);
        touched = penSticker;
    }
    if (touched) {
        fingerProbe->setPosition(touched->getPosition());
        trailLayer->clear();
        touchBusy = 1;
        // drawState is 0 between strokes, 1 during a stroke and 50 once the shape is complete; a
        // new stroke needs 0.
        drawState = 1;
    }
    return true;
}

void HeartConnect::onTouchMoved(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    const engine::Vec2 current = touchPoint;
    // The previous location is converted into the layer's space so that it can be compared with
    // touchPoint.
    const engine::Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());

    if (drawState == 1) {
        fingerProbe->setPosition(current);
        penSticker->setPosition(current);
        const float d = previous.distance(current);
        if (d > 1) {
            // Fills the gap between two touch events with points one unit apart, counted back from
            // the finger. A move of 3.5 gives 3 steps, at distances 0, 1 and 2. Moves of 1 or less
            // add nothing, which also keeps the division by d away from zero.
            const int steps = int(std::floor(d));
            for (int i = 0; i < steps; ++i)
                trailLayer->drawPoint(current + (previous - current) * (float(i) / d), kTrailPointSize,
                                      kLineColour);
        }
    }

    // First dot: the stroke reaches dot 2 for the first time.
    if (!started && !armed && probeTouches(2)) {
        started = 1;
        armed = 1;
        kit::play("Button_Drop_Sound.mp3");
        if (anchorDot == 0) {
            if (engine::Sprite* first = dot(1)) {
                first->stopAllActions();
                first->setScale(1);
                first->setVisible(false);
            }
            startTargetPulse(2);
            targetDot = 2;
            // With anchorDot equal to fromDot and targetDot at 2, the segment test below can draw
            // the line from dot 1 to dot 2 within this same move.
            anchorDot = 1;
            fromDot = 1;
        }
    }

    // Resume: a new stroke re-attaches at the last dot reached.
    if (!armed && probeTouches(fromDot + 1)) {
        armed = 1;
        kit::play("Button_Drop_Sound.mp3");
        // Holds after a lift, which sets fromDot one behind anchorDot. With dot 5 reached, fromDot
        // is 4 and anchorDot 5; touching dot 5 again makes both 5 and the target 6.
        if (anchorDot == fromDot + 1) {
            const int f = fromDot;
            if (engine::Sprite* anchor = dot(anchorDot)) anchor->stopAllActions();
            if (engine::Sprite* next = dot(f + 1)) {
                next->setScale(1);
                next->setVisible(false);
            }
            startTargetPulse(f + 2);
            fromDot = f + 1;
            targetDot = f + 2;
            anchorDot = f + 1;
        }
    }
    if (!armed) return;

    // Segment: the target is reached, so the line grows by one dot.
    engine::Sprite* from = dot(fromDot);
    // After a lift anchorDot and fromDot differ, so no segment grows until the resume has made
    // them equal. The armed check on the starting dot lets it begin one segment only.
    if (anchorDot == fromDot && from && probeTouches(targetDot) && kit::isArmed(from)) {
        // The freehand trail gives way to a straight segment between the two dot centres.
        trailLayer->clear();
        kit::play("Button_Drop_Sound.mp3");
        kit::disarm(from);
        engine::Sprite* target = dot(targetDot);
        target->stopAllActions();
        target->setScale(1);
        target->setVisible(false);
        segmentLayer->drawSegment(from->getPosition(), target->getPosition(), kSegmentRadius, kLineColour);
        // Saved before targetDot moves on, because the end test needs the dot just reached. With
        // 12 dots, reaching 11 starts the pulse on 12, and reaching 12 completes the shape.
        const int reached = targetDot;
        fromDot += 1;
        targetDot += 1;
        anchorDot = fromDot;
        if (reached < dotCount)
            startTargetPulse(targetDot);
        else
            completeShape();
    }
}

void HeartConnect::onTouchEnded(engine::Touch* touch, engine::Event*) {
    trackTouch(touch);
    // Also leaves early when the finger lifts after completeShape, whose state 50 must not be
    // reset to 0 here.
    if (drawState != 1) return;
    armed = 0;
    trailLayer->clear();
    if (targetDot < 1) {
        // The second dot was never reached: the next stroke starts on the start sticker again.
        penSticker->setVisible(false);
        penSticker->stopAllActions();
        penSticker->setPosition(dotPositions[1]);
        kit::pulse(penSticker, 0.9f, 1.0f);
        kit::pulse(startSticker, 0.9f, 1.0f);
    } else {
        penSticker->stopAllActions();
        // targetDot is the dot still to be reached, so the pen waits on the one before it: with
        // target 6, on dot 5.
        if (targetDot - 1 >= 1 && targetDot - 1 <= dotCount)
            penSticker->setPosition(dotPositions[targetDot - 1]);
        kit::pulse(penSticker, 0.9f, 1.0f);
    }
    // Derived from anchorDot, not counted down, so lifting again without having re-attached leaves
    // the same value.
    if (targetDot > 0) fromDot = anchorDot - 1;
    // Every hit box shrinks to a point until the resume gives the re-touched dot its size back.
    for (int i = 1; i <= kPoolSize; ++i) {
        dots[i]->stopAllActions();
        dots[i]->setScale(0);
        kit::arm(dots[i]);
    }
    scheduleTouchManage(0.6f);
    drawState = 0;
}

// ---------------------------------------------------------- [SECTION] Shape completion, burst and praise
void HeartConnect::completeShape() {
    anchorDot = 0;
    started = 0;
    armed = 0;
    // Stops the rest of this stroke from drawing a trail and keeps a new one from starting while
    // the finished picture is shown.
    drawState = 50;
    trailLayer->clear();
    // The joined lines go because the outline sprite switches to the finished picture just below.
    segmentLayer->clear();
    for (int i = 1; i <= dotCount; ++i) {
        dots[i]->stopAllActions();
        dots[i]->setScale(0);
        kit::arm(dots[i]);
    }
    startSticker->setVisible(false);
    penSticker->setVisible(false);
    outline->setTexture(kit::numbered("HCV_Main_shape_use_%d.png", DotConnect));
    randompart(outline->getPosition());
    // The background only carries the timer: the finished shape stays for one second before the
    // next is asked for.
    background->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                   engine::CallFunc::create([this] { nextShape(); })));
    scheduleTouchManage(3.0f);
}

void HeartConnect::nextShape() {
    const bool taken = engine::Director::instance().replaceScene([] {
        // The number moves on before createScene, since init picks the outline and dots from it.
        // Shape 10 wraps to 1.
        DotConnect = DotConnect == 10 ? 1 : DotConnect + 1;
        return HeartConnect::createScene();
    });
    // A pop-up asked for in this very frame goes first; the next shape follows once the game runs again.
    if (!taken) scheduleOnce([this](float) { nextShape(); }, "nextShape", 0);
}

void HeartConnect::randompart(engine::Vec2 position) {
    static const char* const kBursts[3] = {"clean.plist", "bag_particles.plist", "end_part.plist"};
    static const char* const kMagic[3] = {"magical_sound_1.mp3", "magical_sound_4.mp3",
                                          "magical_sound_6.mp3"};
    // One draw picks both sound and burst, so they keep fixed pairs: 2 gives index 1,
    // magical_sound_4 with bag_particles.
    const int r = engine::randomInt(1, 3);
    kit::play(kMagic[r - 1]);
    ToolCompleteParticle(position, 1, 0, kBursts[r - 1]);
}

void HeartConnect::ToolCompleteParticle(engine::Vec2 position, float scale, float delay,
                                        const std::string& particleFile) {
    // The praise is handed over as a callback together with the burst, not called here directly.
    kit::ToolCompleteParticle(this, completeBurst, position, scale, delay, particleFile,
                              [this] { Appriciation_Sound(); });
}

void HeartConnect::Appriciation_Sound() {
    kit::Appriciation_Sound(praiseCount);
}
